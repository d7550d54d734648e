#!/usr/bin/env bash
# The Windows installer and the plain zip, from the program built by make windows in BUILD:
#   BUILD/pendrak-VERSION-setup.exe   (NSIS, data/windows/pendrak.nsi)
#   BUILD/pendrak-VERSION-windows-x64.zip   (pendrak.exe, pendrak-cli.exe and copyright.txt, for
#   those who cannot install)
# The executables are stripped of its debugging records on the way; the build's own copy keeps them.
#   scripts/windows-package.sh BUILD
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source_dir=$(dirname "$here")
build=$(realpath "$1")

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build/CMakeCache.txt" >&2; exit 1; }
exe=$build/app/pendrak.exe
cli=$build/cli/pendrak-cli.exe
for f in "$exe" "$cli"; do
  [ -f "$f" ] || { echo "$f is missing: make windows builds it" >&2; exit 1; }
done

stage=$build/package
rm -rf "$stage"
mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/pendrak.exe" "$exe"
x86_64-w64-mingw32-strip -o "$stage/pendrak-cli.exe" "$cli"
cp "$build/app/generated/pendrak.ico" "$stage/pendrak.ico"
# Windows' editors want CR LF.
sed 's/$/\r/' "$source_dir/data/copyright" >"$stage/copyright.txt"

setup=$build/pendrak-$version-setup.exe
zip=$build/pendrak-$version-windows-x64.zip
rm -f "$setup" "$zip"
makensis -V2 -DVERSION="$version" -DFILEVERSION="$version.0" -DSTAGE="$stage" -DOUTFILE="$setup" \
  "$source_dir/data/windows/pendrak.nsi"
(cd "$stage" && zip -q -X "$zip" pendrak.exe pendrak-cli.exe copyright.txt)
ls -l "$setup" "$zip" | awk '{ print $5, $NF }'
