#!/bin/sh
# Ctrl+C ends pendrak-cli as on Linux: while it waits for the modem's answer (the modem does not
# answer the line), Ctrl+C pressed in its console ends the run with status 130; the summary is
# printed and says the port is closed, and the record ends with the run interrupted. The console is
# a terminal's (script(1)): Wine sends console events only within a console it shows on one.
#
# Usage: cli-ctrl-c.sh OUTPUT PORT CLI CTRLC [ARGUMENT]...
#   CLI    pendrak-cli.exe, which the helper starts in its console
#   CTRLC  the helper that presses Ctrl+C (ctrlc_windows.exe), with what runs it (wine)
set -eu

output=$1
port=$2
cli=$3
shift 3
rm -f "$output.log"
status=0
sh "$(dirname "$0")/on-terminal.sh" "$@" "$output.log" "AT+CSQ" "$cli" send --port "$port" --type 25e --timeout 60 \
  --log "$output.log" AT+CSQ >"$output.typescript" || status=$?
echo "status $status; the terminal got:"
cat -v "$output.typescript"
echo "record:"
cat -v "$output.log"
test "$status" -eq 130
grep -q "0 accepted, 0 refused, 1 not answered" "$output.typescript"
grep -q "interrupted; the port is closed" "$output.typescript"
tail -n 1 "$output.log" | grep -q "interrupted$"
