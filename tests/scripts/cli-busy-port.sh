#!/bin/sh
# A port another program holds open cannot be used: while one pendrak-cli waits on the modem (which
# does not answer the line), a second one on the same port ends at once with status 2 and says
# the port is in use; the first then ends as it would have (status 1: not answered).
#
# Usage: cli-busy-port.sh OUTPUT PORT COMMAND [ARGUMENT]...
#   COMMAND  pendrak-cli, with what runs it (wine); the arguments name the port and the type
set -eu

output=$1
port=$2
shift 2
rm -f "$output.log"
"$@" send --port "$port" --type 25e --timeout 20 --log "$output.log" AT+CSQ </dev/null \
  >"$output.first.out" 2>"$output.first.err" &
first=$!
# The first holds the port once its record names the line sent.
waited=0
until grep -q 'AT+CSQ' "$output.log" 2>/dev/null; do
  kill -0 "$first" 2>/dev/null || { echo "the first pendrak-cli ended early"; cat -v "$output.first.err"; exit 1; }
  waited=$((waited + 1))
  [ "$waited" -lt 600 ] || { echo "the first pendrak-cli never sent"; kill "$first"; exit 1; }
  sleep 0.1
done
status=0
"$@" send --port "$port" --type 25e AT </dev/null >"$output.out" 2>"$output.err" || status=$?
echo "second: status $status"
cat -v "$output.out" "$output.err"
first_status=0
wait "$first" || first_status=$?
echo "first: status $first_status"
cat -v "$output.first.out" "$output.first.err"
test "$status" -eq 2
grep -Eiq 'in use|busy|another' "$output.err"
test "$first_status" -eq 1
