#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing. With "test", also what the tests
# need: a virtual X server, so that window captions are read as the window system shows them, man,
# which checks the manual pages, and the MIME database our .gsm type is checked against. With
# "fuzz", clang and its libFuzzer and sanitizer runtimes; with "package", what CPack needs to read
# the binaries' dependencies and lintian, which checks the package. With "windows", the MinGW-w64
# compilers, Wine and what getting Debian's Qt source needs (and a deb-src line for it, if there is
# none); "windows-app" adds NSIS, zip, the X tools that drive the program under Wine, and the fonts
# the Wine prefixes get (Wine's own Tahoma and Courier, Liberation for Courier New, Arial and Times
# New Roman; scripts/wine-prefix.sh), without which every face falls back to whatever font the
# machine has first. With "bench", the programs compared, the X tools and the libraries of the
# benchmarks' helpers. "format" installs clang-format alone.
set -euo pipefail

packages=(cmake g++ make qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core qt6-translations-l10n)
case "${1:-}" in
  test) packages+=(xvfb xauth x11-utils desktop-file-utils appstream man-db shared-mime-info) ;;
  package) packages+=(dpkg-dev file lintian) ;;
  screenshots) packages+=(xvfb xauth xdotool imagemagick) ;;
  bench) packages+=(xvfb xdotool python3 cutecom gtkterm picocom pkg-config libxcb1-dev libxcb-damage0-dev libxcb-xtest0-dev) ;;
  fuzz) packages+=(clang libclang-rt-dev) ;;
  format) packages=(clang-format) ;;
  windows) packages+=(g++-mingw-w64-x86-64 wine wine64 dpkg-dev ninja-build python3 util-linux) ;;
  windows-app) packages+=(g++-mingw-w64-x86-64 wine wine64 dpkg-dev ninja-build python3 util-linux nsis zip
    fonts-wine fonts-liberation
    xvfb xauth xdotool imagemagick) ;;
esac

if [[ "${1:-}" = windows* ]] && ! grep -rqs '^\(deb-src\|Types:.*deb-src\)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  sources_needed=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ -z "${sources_needed:-}" ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
if [ -n "${sources_needed:-}" ]; then
  # The source lines of the archives this machine already takes its packages from, for its own
  # release: the same addresses, components and keys, with "deb-src" for "deb". Either file kind
  # may be missing (Debian 12 has no sources.list, only debian.sources).
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  stanzas=$({ cat /etc/apt/sources.list.d/*.sources 2>/dev/null || true; } | awk -v release="$codename" '
    BEGIN { RS = ""; FS = "\n" }
    {
      types = ""; suites = ""; enabled = "yes"
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^Types:/) types = " " substr($i, 7) " "
        if ($i ~ /^Suites:/) suites = " " substr($i, 8) " "
        if ($i ~ /^Enabled:/) enabled = substr($i, 9)
      }
      if (types !~ /[ \t]deb[ \t]/ || suites !~ ("[ \t]" release "[ \t]") || enabled ~ /no/) next
      print "Types: deb-src"
      keep = 0
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^#/) continue
        if ($i ~ /^[ \t]/) { if (keep) print $i; continue }
        keep = $i !~ /^Types:/
        if ($i ~ /^Suites:/) print "Suites: " release
        else if (keep) print $i
      }
      print ""
    }')
  lines=$({ cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true; } | awk -v release="$codename" '
    { sub(/#.*/, "") }
    $1 == "deb" {
      n = 0; options = ""
      for (i = 2; i <= NF; i++) {
        if (n == 0 && $i ~ /^\[/) { options = options " " $i; while ($i !~ /\]$/ && i < NF) { i++; options = options " " $i }; continue }
        word[++n] = $i
      }
      if (n >= 3 && word[2] == release) {
        line = "deb-src" options " " word[1] " " release
        for (j = 3; j <= n; j++) line = line " " word[j]
        print line
      }
    }')
  if [ -z "$stanzas$lines" ]; then
    echo "no apt source for ${codename:-this release} to take Qt's source package from" >&2
    exit 1
  fi
  echo "adding the source packages of this machine's ${codename} archives to apt (for Qt's source)"
  [ -z "$stanzas" ] || printf '%s\n' "$stanzas" | $sudo tee /etc/apt/sources.list.d/pendrak-deb-src.sources >/dev/null
  [ -z "$lines" ] || printf '%s\n' "$lines" | $sudo tee /etc/apt/sources.list.d/pendrak-deb-src.list >/dev/null
fi
echo "installing: ${missing[*]}"
echo "reading the package lists (apt-get update)..."
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
# apt's own progress shows: the first install on a fresh machine takes minutes.
[ ${#missing[@]} -eq 0 ] || $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
