#!/usr/bin/env bash
# Takes the README's screenshots from the running program: a virtual X server, the tool with its
# simulated modem (pendrak --demo, no system port touched), real clicks and typing with xdotool.
#   scripts/screenshots.sh BUILD_DIR OUT_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
mkdir -p "$out"
work=$(mktemp -d)
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${xserver:-}" ] && kill "$xserver" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number, told by the server itself.
exec 3<> "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xserver=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

export LANG=en_US.UTF-8 LC_ALL= LANGUAGE= XDG_CONFIG_HOME="$work/config" PENDRAK_SCAN_PORTS=0 QT_QPA_PLATFORM=xcb
"$build/app/pendrak" --demo >/dev/null 2>&1 &
app=$!
win=$(xdotool search --sync --name '^ZADEze$' | head -n1)
sleep 1
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep "${4:-0.5}"; }
shot() { import -window "$1" "$out/$2"; echo "$out/$2"; }

click "$win" 82 135 1                 # Connect
click "$win" 144 259                  # Set phone numbers
dialog=$(xdotool search --sync --name '^Input$' | head -n1)
click "$dialog" 120 84 0.3            # the number field
xdotool key Home
xdotool type --delay 40 "01712345678"
sleep 0.5
shot "$dialog" phone-dialog.png
click "$dialog" 64 116 1.5            # Send
shot "$win" simple-mode.png

click "$win" 416 56                   # Expert Mode
click "$win" 248 218                  # the parameter list, by its arrow
xdotool type --delay 30 "Check dest"
xdotool key Return
sleep 0.5
click "$win" 186 378 1.5              # Send to Modem
shot "$win" expert-mode.png
