#!/bin/sh
# Run from the build tree, genpro-sim's ready line names the build tree's Pendrak to start. The
# line is read from a pipe as soon as it is written; then the simulator is ended.
#
# Usage: genpro-sim-ready-build-tree.sh GENPRO_SIM PENDRAK FOLDER
#   PENDRAK  the build tree's pendrak, which the line must name
#   FOLDER   made anew: the simulator's output and the pipe of its standard error
set -eu

program=$1
pendrak=$2
folder=$3
rm -rf "$folder"
mkdir -p "$folder"
mkfifo "$folder/err"
"$program" </dev/null >"$folder/out" 2>"$folder/err" &
simulator=$!
trap 'kill "$simulator" 2>/dev/null || :' EXIT
line=
IFS= read -r line <"$folder/err" || :
kill "$simulator" || :
port=$(head -n 1 "$folder/out")
printf '%s\n' "$line"
test "${port#/dev/pts/}" != "$port"
test "$line" = "genpro-sim: GenPro25e ready on $port. Start Pendrak with: PENDRAK_EXTRA_PORTS=$port $(realpath "$pendrak")"
