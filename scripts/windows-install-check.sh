#!/usr/bin/env bash
# Checks the Windows installer under Wine, in a fresh prefix: a silent install (/S) puts
# pendrak-cli.exe beside pendrak.exe, leaves the user's PATH alone, and the installed pendrak-cli
# runs; with /ADDTOPATH the folder is appended to the user's PATH (HKCU\Environment) once, however
# often installed; the silent uninstall takes it off again and keeps the rest of the PATH as it was.
# Every Wine command runs in the sandbox that hides the machine's real serial ports.
#   scripts/windows-install-check.sh BUILD
set -euo pipefail
here=$(dirname "$(realpath "$0")")
sandboxed=$here/wine-sandboxed.sh
build=$(realpath "$1")
setup=$(ls "$build"/pendrak-*-setup.exe | head -n1)
check=$build/install-check
rm -rf "$check"
mkdir -p "$check/ports"
export WINEPREFIX=$check/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap '"$sandboxed" wineserver -k 2>/dev/null || true' EXIT
"$here/wine-prefix.sh" "$WINEPREFIX" "$check/ports"

installed="$WINEPREFIX/drive_c/Program Files/Pendrak"
folder='C:\Program Files\Pendrak'
# The user's own PATH before: an entry of theirs, with a variable that must stay unexpanded.
own='C:\tools;%USERPROFILE%\bin'
"$sandboxed" wine reg add 'HKCU\Environment' /v Path /t REG_EXPAND_SZ /d "$own" /f >/dev/null

user_path() {
  "$sandboxed" wine reg query 'HKCU\Environment' /v Path 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *Path *REG_[A-Z_]* *//p'
}
fail() { echo "windows-install-check: $*" >&2; exit 1; }
install() {
  "$sandboxed" wine "$setup" /S "$@"
  "$sandboxed" wineserver -w
}
uninstall() {
  "$sandboxed" wine "$installed/uninstall.exe" /S
  "$sandboxed" wineserver -w
}

install
for f in pendrak.exe pendrak-cli.exe copyright.txt uninstall.exe; do
  [ -f "$installed/$f" ] || fail "not installed: $f"
done
echo "silent install: $(cd "$installed" && ls | tr '\n' ' ')"
[ "$(user_path)" = "$own" ] || fail "the PATH changed without /ADDTOPATH: $(user_path)"
# The installed pendrak-cli runs and answers (its help, status 0).
help=$("$sandboxed" wine "$installed/pendrak-cli.exe" --help | tr -d '\r')
grep -q '^  pendrak-cli send-all ' <<<"$help" || fail "the installed pendrak-cli gave no help"
echo "installed pendrak-cli --help: status 0, $(wc -l <<<"$help") lines"
uninstall
[ ! -e "$installed/pendrak-cli.exe" ] || fail "the uninstaller left pendrak-cli.exe"

install /ADDTOPATH
install /ADDTOPATH
[ "$(user_path)" = "$own;$folder" ] || fail "after two installs with /ADDTOPATH the PATH is: $(user_path)"
echo "with /ADDTOPATH, installed twice: PATH=$(user_path)"
uninstall
[ "$(user_path)" = "$own" ] || fail "the uninstaller left the PATH as: $(user_path)"
echo "after the uninstall: PATH=$(user_path)"
