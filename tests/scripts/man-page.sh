#!/bin/sh
# A manual page as lintian reads it: no warning from man or groff, and a whatis line that names the
# program.
#
# Usage: man-page.sh PAGE PROGRAM
set -eu

status=0
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$1" 2>&1 >/dev/null) || status=$?
printf '%s\n' "$warnings"
if [ "$status" -ne 0 ] || [ -n "$warnings" ]; then
    exit 1
fi
if ! lexgrog "$1" | grep -q "\"$2 - "; then
    lexgrog "$1" || true
    exit 1
fi
