#!/bin/sh
# genpro-sim's ready line names the Pendrak to start: the build tree's when the simulator runs
# from the build tree, the installed one when it runs from anywhere else (here a copy of it alone in
# a folder). The line is read from a pipe as soon as it is written; then the simulator is ended.
#
# Usage: genpro-sim-ready.sh GENPRO_SIM FOLDER [PENDRAK]
#   FOLDER   made anew: the simulator's output and the pipe of its standard error
#   PENDRAK  the build tree's pendrak, which the line must name; without it the simulator runs
#            as a copy in FOLDER, as a GenPro24e, and the line must name the installed "pendrak"
set -eu

program=$1
folder=$2
rm -rf "$folder"
mkdir -p "$folder"
if [ $# -ge 3 ]; then
    model=GenPro25e
    start=$(realpath "$3")
    set -- "$program"
else
    cp "$program" "$folder/genpro-sim"
    model=GenPro24e
    start=pendrak
    set -- "$folder/genpro-sim" GenPro24e
fi
mkfifo "$folder/err"
"$@" </dev/null >"$folder/out" 2>"$folder/err" &
simulator=$!
trap 'kill "$simulator" 2>/dev/null || :' EXIT
line=
IFS= read -r line <"$folder/err" || :
kill "$simulator" || :
port=$(head -n 1 "$folder/out")
printf '%s\n' "$line"
test "${port#/dev/pts/}" != "$port"
test "$line" = "genpro-sim: $model ready on $port. Start Pendrak with: PENDRAK_EXTRA_PORTS=$port $start"
