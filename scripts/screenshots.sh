#!/usr/bin/env bash
# Takes the README's screenshots from the running program: a virtual X server, the tool with its
# simulated modem (no system port touched), real clicks and typing with xdotool.
#   scripts/screenshots.sh BUILD_DIR OUT_DIR
# SHOT_SCALE=2 takes them with Qt's scale factor 2 (a high-density screen); the clicks are scaled.
# Three runs of the tool: the first start without a port (the box, then the simulator it offers,
# after Autoset); pendrak --demo (a phone number, the free line, the expert mode); and a simulator
# that refuses the third phone number, for Send All of a loaded file in English and German.
set -euo pipefail
build=$(cd "$1" && pwd)
out=$2
mkdir -p "$out"
work=$(mktemp -d)
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${sim:-}" ] && kill "$sim" 2>/dev/null || true
  [ -n "${xserver:-}" ] && kill "$xserver" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number, told by the server itself.
exec 3<> "$work/display"
scale=${SHOT_SCALE:-1}
Xvfb -displayfd 3 -screen 0 $((1024 * scale))x$((768 * scale))x24 -nolisten tcp >/dev/null 2>&1 &
xserver=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"

# The settings and what the program remembers (the last folder) stay in the scratch folder.
export LANG=en_US.UTF-8 LC_ALL= LANGUAGE= XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" \
  PENDRAK_SCAN_PORTS=0 QT_QPA_PLATFORM=xcb
[ "$scale" = 1 ] || export QT_SCALE_FACTOR="$scale"
unset PENDRAK_EXTRA_PORTS

click() { xdotool mousemove --window "$1" $(($2 * scale)) $(($3 * scale)) click 1; sleep "${4:-0.5}"; }
shot() { import -window "$1" "$out/$2"; echo "$out/$2"; }

# The tool with the given arguments; $win is its main window once it is mapped.
start_tool() {
  "$build/app/pendrak" "$@" >/dev/null 2>&1 &
  app=$!
}
main_window() {
  win=$(xdotool search --sync --onlyvisible --name '^ZADEze' | head -n1)
  sleep 1
}
stop_tool() {
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=
}

# Polls once a second, at most $1 times, until the command after it succeeds.
wait_until() {
  local tries=$1
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 1
  done
  echo "screenshots: gave up waiting for: $*" >&2
  return 1
}

# What the window shows, read from a fresh capture: how many pixels of a rectangle (WxH+X+Y)
# an fx expression picks.
capture() { import -window "$win" "$work/probe.png"; }
pixels() { convert "$work/probe.png" -crop "$1" +repage -fx "$2" -format '%[fx:round(mean*w*h)]' info:; }
# WxH+X+Y at the scale the screenshots are taken at.
region() { echo "$(($1 * scale))x$(($2 * scale))+$(($3 * scale))+$(($4 * scale))"; }
answer_text=$(region 215 135 290 218)   # the text of the answer display
autoset_label=$(region 150 16 70 211)   # the caption of "Autoset base parameters"
red='(r-g>0.3 && r-b>0.3) ? 1 : 0'
refusal_band='(r>0.95 && r-g>0.06 && r-g<0.14 && abs(g-b)<0.04) ? 1 : 0'
dark='(r<0.25 && g<0.25 && b<0.25) ? 1 : 0'

# A sequence has ended when its buttons take clicks again (their captions turn black).
sequence_ended() { capture && [ "$(pixels "$autoset_label" "$dark")" -gt 50 ]; }
# The summary of a run with a refused line ends in that line, in red. The modem's refusal is
# marked on a pale red band where it arrives, long before the run ends; by the summary it has
# scrolled out of view.
refusal_summary_shown() {
  capture && [ "$(pixels "$answer_text" "$red")" -gt 100 ] && [ "$(pixels "$answer_text" "$refusal_band")" -lt 1000 ]
}

# 1. The first start on a machine without a serial port: the box, and the window its offer opens,
# after Autoset and its summary.
start_tool
box=$(xdotool search --sync --onlyvisible --name '^QUARVEL$' | head -n1)
sleep 1
shot "$box" first-start-no-port.png
click "$box" 230 60 0                 # Try with a simulated modem
main_window
click "$win" 144 219 2                # Autoset base parameters
wait_until 60 sequence_ended
sleep 1.5                             # the summary follows the last answer
shot "$win" first-start-simulated.png
stop_tool

# 2. pendrak --demo: a phone number, the free line, the expert mode.
start_tool --demo
main_window
click "$win" 82 135 1                 # Connect
click "$win" 144 259                  # Set phone numbers
dialog=$(xdotool search --sync --onlyvisible --name '^Input$' | head -n1)
click "$dialog" 120 84 0.3            # the number field
xdotool key Home
xdotool type --delay 40 "01712345678"
sleep 0.5
shot "$dialog" phone-dialog.png
click "$dialog" 64 116 1.5            # Send
shot "$win" simple-mode.png

click "$win" 400 374 0.3              # the free line below the answers
xdotool key ctrl+l                    # Clear the answers
xdotool type --delay 40 "AT+CSQ"
xdotool key Return
sleep 1.5
shot "$win" free-line.png

click "$win" 416 56                   # Expert Mode
click "$win" 248 218                  # the parameter list, by its arrow
xdotool type --delay 30 "Check dest"
xdotool key Return
sleep 0.5
click "$win" 186 378 1.5              # Send to Modem
shot "$win" expert-mode.png
stop_tool

# 3. Send All of a loaded file to a modem that refuses the third phone number, in English and then
# in German.
printf '%s\r\n' '---GSM-Modem Configurator---' '+49 171 2345601' '+49 171 2345602' '+49 171 2345603' '' '' \
  'Burglary alarm' 'Fire alarm' 'Power failure' 'Site North 12' '---End---' > "$work/site.gsm"
"$build/tools/genpro-sim" --refuse-with '+CME ERROR: 21' 'AT+EGPHN=3*' > "$work/sim.out" 2>/dev/null < /dev/null &
sim=$!
for _ in $(seq 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
port=$(head -n1 "$work/sim.out")
PENDRAK_EXTRA_PORTS=$port start_tool
main_window
click "$win" 345 163                  # Load
dialog=$(xdotool search --sync --onlyvisible --name '^Open$' | head -n1)
sleep 0.5
xdotool type --delay 20 "$work/site.gsm"   # into the file name field, which has the focus
xdotool key Return
wait_until 10 eval '! xdotool search --onlyvisible --name "^Open\$" >/dev/null'
# The file name's completion list outlives the dialog here and takes the next click: a click on
# the product name closes it, so that the next one reaches its button.
click "$win" 260 41
click "$win" 82 135 1                 # Connect
click "$win" 193 99 2                 # Send All
wait_until 90 refusal_summary_shown
sleep 1
shot "$win" send-all-refused.png

click "$win" 354 27                   # the German flag
xdotool key ctrl+l                    # Clear the answers
click "$win" 193 99 2                 # Send All
wait_until 90 refusal_summary_shown
sleep 1
shot "$win" send-all-refused-de.png
stop_tool
