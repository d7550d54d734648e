#!/bin/sh
# Runs pendrak-cli (or any command) once and checks how it ended: its exit status, and a line of its
# output (standard output and standard error together) that PATTERN (an extended regular
# expression) matches. Both streams are shown, escaped, for the log. Standard input is INPUT's
# bytes when INPUT is not "-", else /dev/null.
#
# Usage: cli-status.sh OUTPUT STATUS PATTERN INPUT COMMAND [ARGUMENT]...
#   OUTPUT  the prefix of the files that catch the command's output (OUTPUT.out, OUTPUT.err)
set -eu

output=$1
expected=$2
pattern=$3
input=$4
shift 4
status=0
if [ "$input" = - ]; then
  "$@" </dev/null >"$output.out" 2>"$output.err" || status=$?
else
  printf '%s\n' "$input" | "$@" >"$output.out" 2>"$output.err" || status=$?
fi
echo "status $status; standard output:"
cat -v "$output.out"
echo "standard error:"
cat -v "$output.err"
test "$status" -eq "$expected" || { echo "expected status $expected"; exit 1; }
cat "$output.out" "$output.err" | tr -d '\r' | grep -Eq -- "$pattern" || { echo "no line matches: $pattern"; exit 1; }
