#!/usr/bin/env bash
# Renders the button glyphs (data/glyphs/*.svg) to PNGs at 1x and 2x, and those to the plain pixels
# the program carries in its resources (scripts/decode-pixels.sh). Run by hand after changing a
# glyph and commit the PNGs and the pixels with it: the build does not render them, so it needs no
# SVG library.
#   scripts/render-glyphs.sh          (needs rsvg-convert, Debian package librsvg2-bin, and convert)
set -euo pipefail
dir=$(cd "$(dirname "$0")/../data/glyphs" && pwd)
command -v rsvg-convert >/dev/null || { echo "rsvg-convert missing: apt-get install librsvg2-bin" >&2; exit 1; }
for svg in "$dir"/*.svg; do
  name=$(basename "$svg" .svg)
  # The info button shows its glyph at 22 px, every other button at the style's 16 px.
  size=16
  [ "$name" = info ] && size=22
  for scale in 1 2; do
    out="$dir/png/$name-$((size * scale)).png"
    rsvg-convert -w $((size * scale)) -h $((size * scale)) -o "$out" "$svg"
  done
done
"$(dirname "$0")/decode-pixels.sh"
