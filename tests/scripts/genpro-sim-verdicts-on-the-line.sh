#!/bin/sh
# genpro-sim's options reach the modem on the line: with numbers, a refusal of each kind, a line
# left unanswered, the rest carried out. The port is the simulator's pseudo-terminal, raw from the
# start; the answer is read up to its expected length, with a deadline, and shown escaped (od -c).
#
# Usage: genpro-sim-verdicts-on-the-line.sh GENPRO_SIM FOLDER
#   FOLDER  made anew: the simulator's output, the pipe of its standard error, the bytes sent,
#           expected and received
set -eu

program=$1
folder=$2
rm -rf "$folder"
mkdir -p "$folder"
mkfifo "$folder/err"
"$program" --numeric --refuse-with '+CME ERROR: 10' 'AT+EGIDT=*' --silent 'AT+CFUN=1' --refuse 'AT+EGPHN=3*' \
    GenPro24e </dev/null >"$folder/out" 2>"$folder/err" &
simulator=$!
trap 'kill "$simulator" 2>/dev/null || :' EXIT
# Once it has said it is ready, its port is on its standard output.
IFS= read -r _ <"$folder/err" || :
port=$(head -n 1 "$folder/out")
test "${port#/dev/pts/}" != "$port"
printf 'AT+EGIDT=0,"x"\rAT+CFUN=1\rAT+EGPHN=3,"1",1\rATI\rATV1\rAT\r' >"$folder/sent"
printf 'AT+EGIDT=0,"x"\r+CME ERROR: 10\rAT+CFUN=1\rAT+EGPHN=3,"1",1\r4\rATI\rerco&gener GenPro24e\r\nRevision: 3.10\r\n0\r' >"$folder/expected"
printf 'ATV1\r\r\nOK\r\nAT\r\r\nOK\r\n' >>"$folder/expected"
exec 3<>"$port"
cat "$folder/sent" >&3
timeout 5 head -c "$(wc -c <"$folder/expected")" <&3 >"$folder/got" || :
exec 3<&-
kill "$simulator" || :
od -c "$folder/got"
cmp "$folder/expected" "$folder/got"
