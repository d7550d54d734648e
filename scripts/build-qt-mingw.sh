#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (MinGW-w64, static) from Debian's own qt6-base source, once, into
# a cache outside the source tree, and prints the install prefix on its last line. Two sets of
# modules, each an entry of its own: "core-test" (QtCore and QtTest, for the tests of the parts
# without a window; the default) and "gui" (QtCore, QtGui, QtWidgets and QtTest with the static
# "windows" platform plugin and the Windows Vista style, for the program itself). The source is the version of the installed qt6-base-dev, so the host tools (moc, rcc) that
# the cross build and our Windows build use are of the same Qt; a new Debian version is a new
# cache entry. The cache: $PENDRAK_QT_MINGW_CACHE, else /var/cache/pendrak-qt-mingw as root,
# else ${XDG_CACHE_HOME:-~/.cache}/pendrak-qt-mingw.
#   scripts/build-qt-mingw.sh <toolchain file> [jobs] [core-test|gui]
# With PENDRAK_QT_MINGW_CHECK=1 it builds nothing: it prints the prefix if that entry is complete
# and fails otherwise.
set -euo pipefail

toolchain=$(realpath "$1")
jobs=${2:-2}
modules=${3:-core-test}
case "$modules" in
  core-test | gui) ;;
  *) echo "unknown module set: $modules (core-test or gui)" >&2; exit 2 ;;
esac

if [ -n "${PENDRAK_QT_MINGW_CACHE:-}" ]; then
  cache=$PENDRAK_QT_MINGW_CACHE
elif [ "$(id -u)" -eq 0 ]; then
  cache=/var/cache/pendrak-qt-mingw
else
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/pendrak-qt-mingw
fi

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
# What is built is part of the name: a later build with more modules lives beside this one.
entry=$cache/$version-$modules
prefix=$entry/prefix
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
if [ "${PENDRAK_QT_MINGW_CHECK:-0}" = 1 ]; then
  echo "no Qt for MinGW ($modules) in $entry" >&2
  exit 1
fi

mkdir -p "$entry"
cd "$entry"
rm -rf src build prefix

# Debian's source package, with its patches applied.
mkdir -p download
# A source fetched for another module set of the same version is used again (hard links).
if [ -z "$(ls -d download/qt6-base-*/ 2>/dev/null)" ]; then
  for other in "$cache/$version"-*/download; do
    [ "$other" != "$entry/download" ] && [ -n "$(ls -d "$other"/qt6-base-*/ 2>/dev/null)" ] || continue
    cp -al "$other"/. download/ && break
  done
fi
(cd download && [ -n "$(ls -d qt6-base-*/ 2>/dev/null)" ] ||
  apt-get source -qq "qt6-base=$version" >/dev/null 2>&1 ||
  { echo "apt-get source qt6-base=$version failed: a deb-src line for bookworm is needed" >&2; exit 1; })
ln -sfn "$(ls -d "$entry"/download/qt6-base-*/ | head -n1)" src
if [ "$modules" = gui ]; then
  # Qt 6.4.2's windows platform plugin asks the dynamic OpenGL loader in isSoftwareGl() even when
  # OpenGL is configured out, and does not compile there; the question is kept to builds with
  # OpenGL. (sed -i writes a new file: a source shared with another entry by hard links keeps its
  # own.)
  sed -i '/^static inline bool isSoftwareGl()$/,/^}$/ s/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
    src/src/plugins/platforms/windows/qwindowswindow.cpp
  # It also offers the DirectWrite font database, which QtGui compiles only with Direct2D (off
  # here): the offer is kept to builds that have it. GDI draws the text, as Qt 6.4 does by default.
  sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' \
    src/src/plugins/platforms/windows/qwindowsintegration.cpp
fi

# Only what the module set needs: no network, no databases, no D-Bus, no OpenGL or Vulkan. Static,
# so the programs need no Qt DLLs beside them, on Windows and under Wine alike. The window set
# draws with GDI and its own bundled HarfBuzz and libpng (no FreeType: Windows has its fonts); no
# tablets (Debian's source leaves out the Wintab headers).
if [ "$modules" = gui ]; then
  echo "building QtCore, QtGui, QtWidgets and QtTest for Windows in $entry (about 40-60 minutes)" >&2
  module_flags=(-DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_freetype=OFF -DFEATURE_harfbuzz=ON
    -DFEATURE_png=ON -DFEATURE_system_png=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_zlib=OFF
    -DFEATURE_accessibility=ON -DFEATURE_style_windowsvista=ON)
else
  echo "building QtCore and QtTest for Windows in $entry (about 15-25 minutes)" >&2
  module_flags=(-DFEATURE_gui=OFF -DFEATURE_widgets=OFF)
fi
cmake -S src -B build -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DBUILD_SHARED_LIBS=OFF \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  "${module_flags[@]}" \
  -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF -DFEATURE_icu=OFF -DFEATURE_sql=OFF \
  -DFEATURE_network=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
  -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
  -DFEATURE_tabletevent=OFF >build.log 2>&1 ||
  { tail -n 40 build.log >&2; exit 1; }
cmake --build build -j"$jobs" >>build.log 2>&1 || { tail -n 40 build.log >&2; exit 1; }
cmake --install build >>build.log 2>&1 || { tail -n 40 build.log >&2; exit 1; }
touch "$prefix/.complete"
# The build tree is not needed again; the source stays for a rebuild without a download.
rm -rf build
echo "$prefix"
