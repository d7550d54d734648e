#!/usr/bin/env bash
# Tries the Windows installer under Wine as a technician would use it: a fresh Wine prefix, the
# setup run silently (/S), the installed pendrak.exe started under a virtual X server with COM5
# played by the simulated modem (genpro-sim, built for Linux), COM5 connected, "Set Identity" and
# a command of the expert mode sent, the window shown in German; screenshots into OUT_DIR
# (windows-*.png); then a silent uninstall, which must leave the user's settings. Prints what the
# simulator received through COM5. Every Wine command runs in the sandbox that hides the
# machine's real serial ports (scripts/wine-sandboxed.sh); the program lists only COM5.
#   scripts/windows-try.sh BUILD GENPRO_SIM OUT_DIR
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source_dir=$(dirname "$here")
sandboxed=$here/wine-sandboxed.sh

if [ "${1:-}" != --session ]; then
  build=$(realpath "$1")
  sim=$(realpath "$2")
  out=$(realpath -m "$3")
  setup=$(ls "$build"/pendrak-*-setup.exe | head -n1)
  try=$build/try
  rm -rf "$try"
  mkdir -p "$try/ports" "$out"
  export WINEPREFIX=$try/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

  # A virtual X server on a free display, told by the server itself.
  exec 3<>"$try/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xserver=$!
  cleanup() {
    "$sandboxed" wineserver -k 2>/dev/null || true
    kill "$xserver" 2>/dev/null || true
  }
  trap cleanup EXIT
  for _ in $(seq 100); do [ -s "$try/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$try/display")"

  started=$(date +%s)
  "$here/wine-prefix.sh" "$WINEPREFIX" "$try/ports"
  # Wine draws the windows' frames and captions itself: there is no window manager here.
  "$sandboxed" wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null
  echo "fresh Wine prefix: $(($(date +%s) - started)) s"

  started=$(date +%s)
  "$sandboxed" wine "$setup" /S
  "$sandboxed" wineserver -w
  echo "silent install of $(basename "$setup"): $(($(date +%s) - started)) s"
  installed="$WINEPREFIX/drive_c/Program Files/Pendrak"
  shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Pendrak.lnk"
  uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pendrak'
  for f in "$installed/pendrak.exe" "$installed/uninstall.exe" "$installed/copyright.txt" "$shortcut"; do
    [ -f "$f" ] || { echo "not installed: $f" >&2; exit 1; }
  done
  echo "installed: $(cd "$installed" && ls | tr '\n' ' ')"
  echo "Start menu: ${shortcut#"$WINEPREFIX/"}"
  "$sandboxed" wine reg query "$uninstall_key" | tr -d '\r' | grep -E 'DisplayName|DisplayVersion|DisplayIcon|UninstallString'

  # The session runs while tests/tools/winepty.py plays COM5 with the simulator, keeping what it receives.
  python3 "$source_dir/tests/tools/winepty.py" "$try/ports" --tap "$try/com5-received" --modem "$sim" --follow-stdin \
    -- "$0" --session "$out" "$try"

  echo "the simulator received through COM5 (as C escapes):"
  python3 -c 'import sys; print(repr(open(sys.argv[1], "rb").read())[2:-1])' "$try/com5-received"

  # A silent uninstall: the program's files, Start-menu entry and uninstall entry go, the user's
  # settings stay.
  settings="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/pendrak"
  [ -d "$settings" ] || { echo "the program made no settings folder at $settings" >&2; exit 1; }
  "$sandboxed" wine "$installed/uninstall.exe" /S
  "$sandboxed" wineserver -w
  [ ! -e "$installed/pendrak.exe" ] && [ ! -e "$shortcut" ] || { echo "the uninstaller left the program" >&2; exit 1; }
  ! "$sandboxed" wine reg query "$uninstall_key" >/dev/null 2>&1 || { echo "the uninstall entry stayed" >&2; exit 1; }
  [ -d "$settings" ] || { echo "the uninstaller took the user's settings" >&2; exit 1; }
  echo "silent uninstall: program, Start-menu entry and uninstall entry gone; settings kept: $(ls "$settings" | tr '\n' ' ')"
  exit 0
fi

# The session, with COM5 played.
out=$2
try=$3
export LANG=en_US.UTF-8 LC_ALL= LANGUAGE= PENDRAK_SCAN_PORTS=0 PENDRAK_EXTRA_PORTS=COM5
started=$(date +%s)
"$sandboxed" wine 'C:\Program Files\Pendrak\pendrak.exe' >"$try/pendrak.log" 2>&1 &
app=$!
win=$(xdotool search --sync --name '^ZADEze$' | head -n1)

# Clicks go to a window's client area, which Wine's frame surrounds: borders alike left, right and
# below, the caption above. frame WINDOW CLIENT_WIDTH CLIENT_HEIGHT sets the offsets for click.
frame() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  border=$(((WIDTH - $2) / 2))
  caption=$((HEIGHT - $3 - border))
}
click() { xdotool mousemove --window "$1" $(($2 + border)) $(($3 + caption)) click 1; sleep "${4:-0.7}"; }
# Waits until a window's picture stops changing (two captures alike, 0.2 s apart; 10 s at most):
# Wine repaints a window in pieces, and a shot must not catch it halfway.
settled() {
  import -window "$1" rgb:"$try/settled-a"
  for _ in $(seq 50); do
    sleep 0.2
    import -window "$1" rgb:"$try/settled-b"
    cmp -s "$try/settled-a" "$try/settled-b" && return 0
    mv "$try/settled-b" "$try/settled-a"
  done
  echo "window $1 still changing after 10 s" >&2
}
shot() { settled "$1"; import -window "$1" -define png:exclude-chunks=date,time "$out/$2"; echo "$out/$2"; }

settled "$win"
echo "pendrak.exe shows its window: $(($(date +%s) - started)) s"
frame "$win" 546 419
click "$win" 90 143 1.5               # Connect (COM5, the only port, is selected)
click "$win" 152 347                  # Set Identity
dialog=$(xdotool search --sync --name '^Input$' | head -n1)
settled "$dialog"
frame "$dialog" 259 98
click "$dialog" 136 44 0.3            # the identity field
xdotool type --delay 60 "Lager Nord 7"
shot "$dialog" windows-identity-dialog.png
click "$dialog" 80 76 2               # OK sends it
frame "$win" 546 419
shot "$win" windows-simple-mode.png

click "$win" 426 56                   # Expert Mode
click "$win" 255 226                  # the parameter list, by its arrow
xdotool type --delay 40 "Check dest"
xdotool key Return
sleep 0.7
click "$win" 194 386 2                # Send to Modem
shot "$win" windows-expert-mode.png

click "$win" 426 56                   # back to the simple mode
click "$win" 354 27 1.5               # the German flag
shot "$win" windows-german.png

# Closed as a user closes it: taskkill without /F asks its window to close (WM_CLOSE).
"$sandboxed" wine taskkill /IM pendrak.exe >/dev/null 2>&1 || true
for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then
  echo "pendrak.exe did not end when asked to close" >&2
  "$sandboxed" wineserver -k || true
fi
"$sandboxed" wineserver -w
