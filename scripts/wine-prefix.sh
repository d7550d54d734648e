#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests run in, once: a fresh Windows in WINEPREFIX (in the
# build tree), with COM5 and COM6 mapped to links in PORTS that tests/tools/winepty.py points at
# pseudo-terminals, Wine's own fonts in its Fonts folder, ClearType, and windows that need no window
# manager.
# Every Wine command runs in the sandbox that hides the real serial ports.
#   scripts/wine-prefix.sh WINEPREFIX PORTS
set -euo pipefail
here=$(dirname "$(realpath "$0")")
export WINEPREFIX=$(realpath -m "$1") WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
ports=$(realpath -m "$2")
mkdir -p "$ports"
# What this script sets up; a prefix made by an earlier version of it is set up again.
stamp=$WINEPREFIX/.pendrak-ports
setup="$ports fonts cleartype unmanaged"
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$setup" ] && exit 0

sandboxed="$here/wine-sandboxed.sh"
"$sandboxed" wineboot -i 2>&1 | grep -v "^wine: created the configuration directory" >&2 || true
[ -f "$WINEPREFIX/system.reg" ] || { echo "wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }
for n in 5 6; do
  "$sandboxed" wine reg add 'HKLM\Software\Wine\Ports' /v "COM$n" /t REG_SZ /d "$ports/com$n" /f >/dev/null
done

# Wine's own fonts (Tahoma, which "MS Shell Dlg" stands for, Courier, MS Sans Serif, Marlett for the
# caption buttons), as Debian's fonts-wine installs them. Debian's Wine 8.0 looks for them at
# Z:\usr\share\wine\..\fonts, a path with ".." that it refuses to open (c0000033), and so loads none;
# those in C:\windows\Fonts it loads. Without them every face falls back to the first one Wine
# knows, DejaVu Math TeX Gyre, whose line is nearly four times its size, and line fields draw their
# text outside themselves. (The build of the parts without a window needs none: no fonts-wine there.)
# Wine's own package leaves the folder there, empty, where fonts-wine is not installed.
wine_fonts=/usr/share/wine/fonts
if compgen -G "$wine_fonts/*" >/dev/null; then
  cp "$wine_fonts"/* "$WINEPREFIX/drive_c/windows/Fonts/"
fi
# Windows' core fonts, as the Liberation fonts match them metric for metric: text then takes the
# room it takes on Windows.
for face in "Courier New=Liberation Mono" "Arial=Liberation Sans" "Times New Roman=Liberation Serif"; do
  "$sandboxed" wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${face%%=*}" /t REG_SZ /d "${face#*=}" /f >/dev/null
done
# ClearType, which Windows has on by default. Without it Qt cuts each glyph it draws to the box that
# GetGlyphOutline reports, and Wine's box is a column off the ink it draws (Liberation Mono's "L"
# at 10 px: box x 1..5, ink x 0..4), so stems at a glyph's edge are lost; for ClearType Qt draws
# each glyph with a margin around it.
"$sandboxed" wine reg add 'HKCU\Control Panel\Desktop' /v FontSmoothingType /t REG_DWORD /d 2 /f >/dev/null
# No window manager runs under Xvfb, and a window Wine leaves to one waits two seconds for it each
# time it is hidden (wait_for_withdrawn_state times out): Wine places its windows itself.
"$sandboxed" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null
# The mapping is read when wineserver starts; the next Wine command starts a new one.
"$sandboxed" wineserver -k 2>/dev/null || true
"$sandboxed" wineserver -w 2>/dev/null || true
echo "$setup" >"$stamp"
