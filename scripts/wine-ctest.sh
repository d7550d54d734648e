#!/usr/bin/env bash
# Runs ctest in the current build folder over tests built for Windows, through Wine: inside the
# sandbox that hides the machine's real serial ports, with one wineserver and one set of Wine's
# own processes (services, devices, the desktop) for the whole run, started first and ended last.
# Started by a test, they would hold its output open after it ended (ctest waits for that), and
# what they write would land in that test's output (Debian's wineserver lists every object it
# still holds when it ends by itself); here it goes to LOG.
#   scripts/wine-ctest.sh WINEPREFIX LOG [CTEST ARGUMENTS...]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
export WINEPREFIX
WINEPREFIX=$(realpath "$1")
log=$(realpath -m "$2")
shift 2
exec "$here/wine-sandboxed.sh" bash -c '
  log=$1
  shift
  wineserver -p >"$log" 2>&1 # it stays, in the background, until it is told to end
  trap "wineserver -k 2>/dev/null; wineserver -w" EXIT
  trap "exit 130" INT TERM HUP
  wineboot >>"$log" 2>&1
  ctest "$@"
' sh "$log" "$@"
