#!/bin/sh
# A test program run from a copy of it alone in a folder, where no genpro-sim stands beside it or
# in the build tree it came from: the window must say that its simulated modem cannot start.
#
# Usage: away-from-simulator.sh PROGRAM FOLDER [ARGUMENT]...
#   PROGRAM   the test program to copy
#   FOLDER    made anew, and the copy put there
#   ARGUMENT  handed to the copy (the test functions to run)
set -eu

program=$1
folder=$2
shift 2
rm -rf "$folder"
mkdir -p "$folder"
cp "$program" "$folder/"
exec "$folder/$(basename "$program")" "$@"
