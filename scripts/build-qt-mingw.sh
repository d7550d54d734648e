#!/usr/bin/env bash
# Builds QtCore and QtTest for 64-bit Windows (MinGW-w64, static) from Debian's own qt6-base
# source, once, into a cache outside the source tree, and prints the install prefix on its last
# line. The source is the version of the installed qt6-base-dev, so the host tools (moc, rcc) that
# the cross build and our Windows build use are of the same Qt; a new Debian version is a new
# cache entry. The cache: $PENDRAK_QT_MINGW_CACHE, else /var/cache/pendrak-qt-mingw as root,
# else ${XDG_CACHE_HOME:-~/.cache}/pendrak-qt-mingw.
#   scripts/build-qt-mingw.sh <toolchain file> [jobs]
set -euo pipefail

toolchain=$(realpath "$1")
jobs=${2:-2}

if [ -n "${PENDRAK_QT_MINGW_CACHE:-}" ]; then
  cache=$PENDRAK_QT_MINGW_CACHE
elif [ "$(id -u)" -eq 0 ]; then
  cache=/var/cache/pendrak-qt-mingw
else
  cache=${XDG_CACHE_HOME:-$HOME/.cache}/pendrak-qt-mingw
fi

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
# What is built is part of the name: a later build with more modules lives beside this one.
entry=$cache/$version-core-test
prefix=$entry/prefix
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$entry"
cd "$entry"
rm -rf src build prefix

# Debian's source package, with its patches applied.
mkdir -p download
(cd download && [ -n "$(ls -d qt6-base-*/ 2>/dev/null)" ] ||
  apt-get source -qq "qt6-base=$version" >/dev/null 2>&1 ||
  { echo "apt-get source qt6-base=$version failed: a deb-src line for bookworm is needed" >&2; exit 1; })
ln -sfn "$(ls -d "$entry"/download/qt6-base-*/ | head -n1)" src

echo "building QtCore and QtTest for Windows in $entry (about 15-25 minutes)" >&2
# Only what QtCore and QtTest need: no GUI, no network, no databases, no D-Bus. Static, so the
# test programs need no Qt DLLs beside them under Wine.
cmake -S src -B build -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DBUILD_SHARED_LIBS=OFF \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_gui=OFF -DFEATURE_widgets=OFF \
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
