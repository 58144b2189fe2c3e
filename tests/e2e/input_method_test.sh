#!/usr/bin/env bash
# The output area under a real input method: IBus with its Hangul engine, as
# Qt's ibus input context speaks to it, in a real X server, typed through
# xdotool. The same keys go to a Qt text field (desktop_peer field), and the
# area must end as the field does. What the area holds is read through the
# clipboard (Ctrl+A, Ctrl+C); what it draws from the screen.
#   input_method_test.sh PROGRAM PEER
set -euo pipefail
program=$(realpath "$1")
peer=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/x-session.sh"
source "$here/../support/checks.sh"

for tool in ibus-daemon ibus dbus-run-session import; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done
if [[ -z "${INPUT_METHOD_SESSION:-}" ]]; then
  # IBus speaks D-Bus: a session bus of the test's own.
  export INPUT_METHOD_SESSION=1
  exec dbus-run-session -- bash "$0" "$@"
fi

unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP
start_x_session
work=$(mktemp -d)
PIDS=()
cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  ibus exit >/dev/null 2>&1 || true
  stop_x_session
  rm -rf "$work"
}
trap cleanup EXIT
# IBus keeps its settings and its bus's address under the home folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
mkdir -p "$HOME"
ibus-daemon --panel=disable --daemonize --replace >"$work/ibus.log" 2>&1
ibus_up() { ibus address 2>/dev/null | grep -q unix; }
eventually 180 ibus_up || { echo "ibus-daemon did not start:"; cat "$work/ibus.log"; exit 1; }
ibus list-engine 2>/dev/null | grep -qw hangul || { echo "SKIP: IBus has no Hangul engine (ibus-hangul)"; exit 0; }
engine_is() { [[ "$(ibus engine 2>/dev/null)" == "$1" ]]; }
# Sets the engine for every window (IBus's global engine), waiting for it.
use_engine() {
  local i
  for ((i = 0; i < 180; i++)); do
    ibus engine "$1" >/dev/null 2>&1 && engine_is "$1" && return 0
    sleep 1
  done
  echo "IBus did not take the engine $1"
  return 1
}
use_engine hangul
export QT_IM_MODULE=ibus

# Starts a program and waits for its window; WINDOW.
start() {
  local title=$1
  shift
  "$@" >"$work/$title.log" 2>&1 &
  PIDS+=($!)
  WINDOW=$(wait_for_window "$title") || { cat "$work/$title.log"; exit 1; }
  xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
}
click_at() { xdotool mousemove --window "$WINDOW" "$1" "$2" click 1; sleep 0.3; }
type_latin() {
  use_engine xkb:us::eng
  xdotool type --delay 80 -- "$1"
  sleep 0.3
}
# Hangul from its Latin keys (two-set layout): the engine starts in Latin,
# and the Hangul key turns it to Hangul.
type_hangul() {
  use_engine hangul
  sleep 0.5
  xdotool key Hangul
  sleep 0.5
  xdotool type --delay 150 -- "$1"
  sleep 0.5
}
# The pixels of a rectangle of the window: x y width height.
pixels() { import -window "$WINDOW" -crop "$3x$4+$1+$2" +repage rgb:- 2>/dev/null | md5sum; }

# --- The baseline: a Qt text field under the same keys --------------------------
start Peer "$peer" field
click_at 100 20
type_latin abcdef
xdotool key Home
type_hangul gksrm
click_at 290 20  # after "f"
xdotool key space
sleep 0.5
use_engine xkb:us::eng
# The space typed last ends the field's text once it has come.
field_done() { grep "^text: " "$work/Peer.log" | tail -n 1 | grep -q ' $'; }
eventually 180 field_done || echo "the Qt field's text did not come to end with the space typed"
field_text=$(grep "^text: " "$work/Peer.log" | tail -n 1 | sed 's/^text: //')
echo "the Qt field ends with $(printf '%q' "$field_text")"
kill "${PIDS[-1]}" 2>/dev/null || true

# --- The output area --------------------------------------------------------------
start Тарвело "$program"
# The output area's client area starts at (192, 32) in the window; its
# first line's text at 4 pixels in.
click_at 400 300
type_latin abcdef
xdotool key Home
sleep 0.3
# What the line shows right of the caret, before and while composing.
before=$(pixels 200 36 150 12)
type_hangul gk  # ㅎ, ㅏ: "하" composed, nothing committed yet
composition_drawn() { [[ "$(pixels 200 36 150 12)" != "$before" ]]; }
check "the composition is drawn at the caret, moving the line's text on" \
  eventually 180 composition_drawn
xdotool type --delay 150 -- srm  # "한" committed, "그" composing
sleep 0.5
click_at $((192 + 4 + 300)) 40  # after "f"
xdotool key space
sleep 0.5
use_engine xkb:us::eng
read_area() {
  printf '' | xclip -selection clipboard
  click_at 400 300
  xdotool key ctrl+a ctrl+c
  AREA_TEXT=""
  eventually 180 area_copied || echo "nothing came to the clipboard from the area"
}
area_copied() {
  AREA_TEXT=$(xclip -o -selection clipboard 2>/dev/null || true)
  [[ -n "$AREA_TEXT" ]]
}
area_ends_as_the_field() {
  read_area
  [[ -n "$field_text" && "$AREA_TEXT" == "$field_text" ]] && return 0
  echo "the area holds $(printf '%q' "$AREA_TEXT"), the field $(printf '%q' "$field_text")"
  return 1
}
check "a click commits the composition where it began, as the Qt field does" \
  area_ends_as_the_field

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
