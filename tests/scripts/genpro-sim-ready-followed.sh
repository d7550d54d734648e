#!/bin/sh
# Started as pendrak --demo starts it (--follow-stdin), genpro-sim names its port on standard
# output and gives no advice on standard error; an empty standard input ends it once ready.
#
# Usage: genpro-sim-ready-followed.sh GENPRO_SIM ERRORS
#   ERRORS  the file that catches the simulator's standard error
set -eu

program=$1
errors=$2
port=$("$program" --follow-stdin </dev/null 2>"$errors")
cat "$errors"
test "$(cat "$errors")" = "genpro-sim: GenPro25e ready on $port"
test "${port#/dev/pts/}" != "$port"
