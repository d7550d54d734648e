#!/bin/sh
# genpro-sim --help prints the usage, with the installed program's command, and starts no modem
# (one that started would run until the test's timeout).
#
# Usage: genpro-sim-help.sh GENPRO_SIM
set -eu

out=$("$1" --help)
printf '%s\n' "$out" | grep -qx 'Usage: genpro-sim \[--follow-stdin\] \[--numeric\] \[--refuse PATTERN\]\.\.\.'
printf '%s\n' "$out" | grep -q '^  --refuse-with CODE PATTERN$'
printf '%s\n' "$out" | grep -qx '  PENDRAK_EXTRA_PORTS=/dev/pts/3 pendrak'
if printf '%s\n' "$out" | grep -q 'make run'; then
    exit 1
fi
