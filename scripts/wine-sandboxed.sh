#!/bin/sh
# Runs a command (wine, wineboot, wineserver, ctest over Windows tests) in a mount namespace of
# its own in which the machine's real serial ports read as /dev/null. Every time wineserver starts
# it links COM1 to /dev/ttyS0, which may be the machine's console; no Wine program may ever reach
# it. The namespace is entered anew on every call (nesting is harmless), and a port that cannot be
# hidden stops the run before anything starts. Needs root (or a user namespace that allows mounts).
#   scripts/wine-sandboxed.sh COMMAND [ARGS...]
set -eu
exec unshare -m sh -c '
  set -eu
  mount --make-rprivate /
  for p in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM* /dev/ttyAMA* /dev/ttymxc* /dev/rfcomm*; do
    [ -e "$p" ] || continue
    mount --bind /dev/null "$p" || { echo "cannot hide $p from Wine; nothing was run" >&2; exit 1; }
  done
  exec "$@"
' sh "$@"
