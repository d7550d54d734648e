#!/bin/sh
# Run from anywhere but the build tree (here a copy of it alone in a folder), genpro-sim's ready
# line names the installed Pendrak to start. The line is read from a pipe as soon as it is
# written; then the simulator is ended.
#
# Usage: genpro-sim-ready-installed.sh GENPRO_SIM FOLDER
#   FOLDER  made anew: the copy, its output and the pipe of its standard error
set -eu

program=$1
folder=$2
rm -rf "$folder"
mkdir -p "$folder"
cp "$program" "$folder/genpro-sim"
mkfifo "$folder/err"
"$folder/genpro-sim" GenPro24e </dev/null >"$folder/out" 2>"$folder/err" &
simulator=$!
trap 'kill "$simulator" 2>/dev/null || :' EXIT
line=
IFS= read -r line <"$folder/err" || :
kill "$simulator" || :
port=$(head -n 1 "$folder/out")
printf '%s\n' "$line"
test "${port#/dev/pts/}" != "$port"
test "$line" = "genpro-sim: GenPro24e ready on $port. Start Pendrak with: PENDRAK_EXTRA_PORTS=$port pendrak"
