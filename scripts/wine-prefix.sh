#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests run in, once: a fresh Windows in WINEPREFIX (in the
# build tree), with COM5 and COM6 mapped to links in PORTS that tests/winepty.py points at
# pseudo-terminals. Every Wine command runs in the sandbox that hides the real serial ports.
#   scripts/wine-prefix.sh WINEPREFIX PORTS
set -euo pipefail
here=$(dirname "$(realpath "$0")")
export WINEPREFIX=$(realpath -m "$1") WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
ports=$(realpath -m "$2")
mkdir -p "$ports"
stamp=$WINEPREFIX/.pendrak-ports
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$ports" ] && exit 0

sandboxed="$here/wine-sandboxed.sh"
"$sandboxed" wineboot -i 2>&1 | grep -v "^wine: created the configuration directory" >&2 || true
[ -f "$WINEPREFIX/system.reg" ] || { echo "wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }
for n in 5 6; do
  "$sandboxed" wine reg add 'HKLM\Software\Wine\Ports' /v "COM$n" /t REG_SZ /d "$ports/com$n" /f >/dev/null
done
# The mapping is read when wineserver starts; the next Wine command starts a new one.
"$sandboxed" wineserver -k 2>/dev/null || true
"$sandboxed" wineserver -w 2>/dev/null || true
echo "$ports" >"$stamp"
