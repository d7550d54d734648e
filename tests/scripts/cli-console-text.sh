#!/bin/sh
# What pendrak-cli writes reaches a console as characters, not as bytes of a code page: run on a
# terminal (a console to Windows, through Wine), its output must hold each NEEDLE as the
# terminal's UTF-8. The terminal's bytes are shown escaped, for the log.
#
# Usage: cli-console-text.sh OUTPUT STATUS NEEDLE... -- COMMAND [ARGUMENT]...
set -eu

output=$1
expected=$2
shift 2
needles=
while [ "$1" != -- ]; do
  needles="$needles$1
"
  shift
done
shift
status=0
sh "$(dirname "$0")/on-terminal.sh" "$@" >"$output.typescript" || status=$?
echo "status $status; the terminal got:"
cat -v "$output.typescript"
test "$status" -eq "$expected" || { echo "expected status $expected"; exit 1; }
printf '%s' "$needles" | while IFS= read -r needle; do
  grep -Fq -- "$needle" "$output.typescript" || { echo "not on the terminal: $needle"; exit 1; }
done
