#!/usr/bin/env bash
# The output area with the desktop's other programs, in a real X server:
# drags from and to another Qt program (desktop_peer), the primary selection
# through xclip, driven through xdotool as a person would. What the area
# holds is read through the clipboard (Ctrl+A, Ctrl+C).
#   desktop_input_test.sh PROGRAM PEER
set -euo pipefail
program=$(realpath "$1")
peer=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/x-session.sh"
source "$here/../support/checks.sh"

unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP QT_IM_MODULE
start_x_session
work=$(mktemp -d)
PEER_PID=
cleanup() {
  [[ -n "$PEER_PID" ]] && kill "$PEER_PID" 2>/dev/null
  [[ -n "${PROGRAM_PID:-}" ]] && kill "$PROGRAM_PID" 2>/dev/null
  stop_x_session
  rm -rf "$work"
}
trap cleanup EXIT

"$program" >"$work/program.log" 2>&1 &
PROGRAM_PID=$!
if ! WINDOW=$(wait_for_window "Тарвело"); then
  echo "the program's output:"; cat "$work/program.log"
  exit 1
fi
# The window stays where it is shown; the peer goes to the right of it.
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true

# Points of the window's client area: in the output area, at (x, y) from its
# top-left corner.
area_point() { echo "$((192 + $1)) $((32 + $2))"; }
click_area() {
  # shellcheck disable=SC2046
  xdotool mousemove --window "$WINDOW" $(area_point "$1" "$2") click "${3:-1}"
  sleep 0.2
}
key() { xdotool key --window "$WINDOW" "$@"; sleep 0.2; }

clipboard_holds() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }
primary_holds() { [[ "$(xclip -o -selection primary 2>/dev/null)" == "$1" ]]; }
# What the area holds, through the clipboard; AREA_TEXT.
read_area() {
  printf '' | xclip -selection clipboard
  eventually 180 clipboard_holds "" || true
  click_area 400 300
  key ctrl+a ctrl+c
  AREA_TEXT=""
  eventually 180 area_copied || echo "nothing came to the clipboard from the area"
}
area_copied() {
  AREA_TEXT=$(xclip -o -selection clipboard 2>/dev/null || true)
  [[ -n "$AREA_TEXT" ]]
}
area_holds() {
  read_area
  [[ "$AREA_TEXT" == "$1" ]] && return 0
  echo "the area holds $(printf '%q' "${AREA_TEXT:0:300}") (${#AREA_TEXT} characters)"
  return 1
}
# Puts text into the area in place of all it has, through the clipboard.
set_area() {
  printf '%s' "$1" | xclip -selection clipboard
  eventually 180 clipboard_holds "$1" || echo "the clipboard does not hold what xclip was given"
  click_area 400 300
  key ctrl+a ctrl+v
}

# Starts the peer in a mode; PEER is its window, at the right of the area.
start_peer() {
  : >"$work/peer.log"
  "$peer" "$@" >"$work/peer.log" 2>&1 &
  PEER_PID=$!
  PEER=$(wait_for_window "Peer") || { cat "$work/peer.log"; exit 1; }
  xdotool windowmove --sync "$PEER" 900 200 2>/dev/null || xdotool windowmove "$PEER" 900 200
  eventually 180 peer_said "shown" || echo "the peer did not say it was shown"
  sleep 0.5
}
stop_peer() {
  kill "$PEER_PID" 2>/dev/null || true
  wait "$PEER_PID" 2>/dev/null || true
  PEER_PID=
}
peer_said() { grep -qx -- "$1" "$work/peer.log"; }
peer_says() {
  eventually 180 peer_said "$1" && return 0
  echo "the peer said: $(tr '\n' '|' <"$work/peer.log")"
  return 1
}

# A drag by the mouse, from a point to a point on the screen, in steps, as a
# hand moves; after the first steps, COMMAND..., if given, is waited for (the
# source saying its drag has begun).
drag_on_screen() {
  local x0=$1 y0=$2 x1=$3 y1=$4 i
  shift 4
  xdotool mousemove "$x0" "$y0"; sleep 0.3
  xdotool mousedown 1; sleep 0.3
  for ((i = 1; i <= 3; i++)); do
    xdotool mousemove "$((x0 + (x1 - x0) * i / 20))" "$((y0 + (y1 - y0) * i / 20))"
    sleep 0.1
  done
  if [[ $# -gt 0 ]] && ! eventually 180 "$@"; then
    echo "the drag did not begin: $*"
  fi
  for ((i = 4; i <= 20; i++)); do
    xdotool mousemove "$((x0 + (x1 - x0) * i / 20))" "$((y0 + (y1 - y0) * i / 20))"
    sleep 0.1
  done
  sleep 0.5
  xdotool mousemove "$x1" "$y1"; sleep 0.5
  xdotool mouseup 1; sleep 0.5
}
window_origin() {  # ORIGIN_X, ORIGIN_Y: the client area's top-left on screen
  ORIGIN_X=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $NF}')
  ORIGIN_Y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $NF}')
}
# From the peer's middle to a point of the area.
drag_from_peer_to_area() {
  window_origin "$PEER"; local px=$((ORIGIN_X + 150)) py=$((ORIGIN_Y + 100))
  window_origin "$WINDOW"
  drag_on_screen "$px" "$py" "$((ORIGIN_X + 192 + $1))" "$((ORIGIN_Y + 32 + $2))" \
    peer_said dragging
}

x200=$(printf 'x%.0s' {1..200})

# --- A drop cut at the limit is a copy: the source keeps its text --------------
set_area "$x200"
check "the area holds 200 characters" area_holds "$x200"
start_peer source-text 100
drag_from_peer_to_area 300 250
check "the peer is told its 100 characters were copied, not moved" peer_says "result: copy"
# Where they land depends on the font's widths; how many does not.
area_holds_counts() {
  read_area
  local xs=${AREA_TEXT//[^x]/} ys=${AREA_TEXT//[^y]/}
  [[ ${#xs} -eq $1 && ${#ys} -eq $2 && ${#AREA_TEXT} -eq $(($1 + $2)) ]] && return 0
  echo "the area holds ${#xs} x, ${#ys} y in ${#AREA_TEXT} characters"
  return 1
}
check "56 of them are taken" area_holds_counts 200 56
stop_peer

# --- A drop with no text is refused, and the source told so --------------------
set_area "12"
start_peer source-uri
drag_from_peer_to_area 300 250
check "a file's link alone is refused" peer_says "result: none"
check "and the area keeps its text" area_holds "12"
stop_peer

# --- The primary selection -----------------------------------------------------
set_area "abc def"
printf 'PRIM' | xclip -selection primary
eventually 180 primary_holds PRIM || echo "the primary selection does not hold what xclip was given"
# Line 1's start is 4 pixels in; the middle click lands before "abc".
click_area 2 8 2
check "a middle click pastes the primary selection where clicked" area_holds "PRIMabc def"
key ctrl+a
check "Ctrl+A makes the text the primary selection" eventually 180 primary_holds "PRIMabc def"
click_area 400 300
key ctrl+Home shift+End
check "Shift+End makes the selection the primary selection" eventually 180 primary_holds "PRIMabc def"
set_area "abc def"
window_origin "$WINDOW"
# A mouse drag over "abc" from the line's start.
xdotool mousemove "$((ORIGIN_X + 192 + 2))" "$((ORIGIN_Y + 32 + 8))" mousedown 1
sleep 0.3
xdotool mousemove "$((ORIGIN_X + 192 + 60))" "$((ORIGIN_Y + 32 + 8))"; sleep 0.3
xdotool mousemove "$((ORIGIN_X + 192 + 400))" "$((ORIGIN_Y + 32 + 8))"; sleep 0.3
xdotool mouseup 1; sleep 0.3
check "a mouse drag makes the selection the primary selection" eventually 180 primary_holds "abc def"
# Past the limit a middle click takes what fits, as typing does.
set_area "$x200"
printf '%s' "$(printf 'z%.0s' {1..100})" | xclip -selection primary
eventually 180 primary_holds "$(printf 'z%.0s' {1..100})" || true
click_area 2 8 2
check "a middle click at the limit takes what fits" area_holds "$(printf 'z%.0s' {1..56})$x200"

# --- The selection dragged out -------------------------------------------------
set_area "hello world"
start_peer target
window_origin "$WINDOW"
# Double click on "hello", then drag it from its middle to the peer.
xdotool mousemove "$((ORIGIN_X + 192 + 14))" "$((ORIGIN_Y + 32 + 8))" click --repeat 2 1
sleep 0.5
wx=$((ORIGIN_X + 192 + 14)) wy=$((ORIGIN_Y + 32 + 8))
window_origin "$PEER"
drag_on_screen "$wx" "$wy" "$((ORIGIN_X + 150))" "$((ORIGIN_Y + 100))"
check "the selection dragged to another program arrives there, moved" peer_says "dropped: move hello"
check "and leaves the area" area_holds " world"
stop_peer

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
