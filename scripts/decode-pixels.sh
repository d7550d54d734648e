#!/usr/bin/env bash
# Decodes the images the program shows at start (the button glyphs of data/glyphs/png, the maker's
# logo of data/logo at the two sizes the windows show it, the 48 px window icon) into data/pixels/:
# RGBA, 8 bits a channel, rows from the top, nothing else; the name ends in the width. The program
# takes these as they are, so no image reader and none of Qt's image plugins are started to show
# the window. Run by scripts/render-glyphs.sh, and by hand after changing the icon or the logo;
# commit the files with the images (tests/test_artwork.cpp compares them).
#   scripts/decode-pixels.sh          (needs convert, Debian package imagemagick)
set -euo pipefail
data=$(cd "$(dirname "$0")/../data" && pwd)
command -v convert >/dev/null || { echo "convert missing: apt-get install imagemagick" >&2; exit 1; }
mkdir -p "$data/pixels"
decode() { convert "$1" -depth 8 "RGBA:$2"; }
for png in "$data"/glyphs/png/*.png; do
  decode "$png" "$data/pixels/$(basename "$png" .png).rgba"
done
for png in "$data"/logo/*.png; do
  decode "$png" "$data/pixels/$(basename "$png" .png).rgba"
done
decode "$data/icons/hicolor/48x48/apps/org.pendrak.Pendrak.png" "$data/pixels/window-icon-48.rgba"
