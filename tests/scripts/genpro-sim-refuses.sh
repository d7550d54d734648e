#!/bin/sh
# A wrong call of genpro-sim is an error of status 2 with a hint on standard error, and prints
# nothing on standard output, whose first line pendrak --demo takes for the port. Standard error
# is shown, for the log.
#
# Usage: genpro-sim-refuses.sh OUTPUT GENPRO_SIM [ARGUMENT]...
#   OUTPUT    the prefix of the files that catch the program's output (OUTPUT.out, OUTPUT.err)
#   ARGUMENT  the wrong call's arguments
set -eu

output=$1
program=$2
shift 2
status=0
"$program" "$@" </dev/null >"$output.out" 2>"$output.err" || status=$?
cat "$output.err"
test $status -eq 2
test ! -s "$output.out"
grep -q "^Try 'genpro-sim --help'.$" "$output.err"
