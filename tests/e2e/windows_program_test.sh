#!/usr/bin/env bash
# The real Windows program under Wine, in a real X server, driven from outside
# as a person would: mouse clicks and key presses through xdotool; what the
# window shows is read from the Windows side by a probe program running in the
# same Wine prefix, and the saved files from the disk.
#   windows_program_test.sh RUNNER PREFIX TARVELO.EXE WINDOW_PROBE.EXE [DPI|full-range]
# RUNNER is the build's cmake/wine-run.sh, PREFIX the test's own Wine prefix.
# Prints the program's start-up time and the time «Почни» takes on 1..10^6.
# With DPI (pixels per inch) other than 96, the prefix's screen has that
# resolution, and only the window's place, size and controls are checked,
# with a listing, and the end. With full-range, only what a screen reader
# reads of the full 32-bit range.
set -euo pipefail
runner=$(realpath "$1")
prefix=$2
program=$(realpath "$3")
probe_exe=$(realpath "$4")
part=main dpi=96
if [[ "${5:-}" == full-range ]]; then part=full-range; else dpi=${5:-96}; fi
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/x-session.sh"
source "$here/../support/wine-session.sh"
source "$here/../support/checks.sh"

# A length given for 96 pixels per inch at the screen's resolution, rounded
# as Windows' MulDiv rounds.
scaled() { echo $((($1 * dpi + 48) / 96)); }
if ((dpi != 96)); then
  export WINE_RUN_DPI=$dpi
  # A laptop's screen with a taskbar below: at 144 dpi the window, at its
  # scaled place, would reach under the taskbar.
  export X_SCREEN=1366x768x24 X_TASKBAR=60
fi

start_x_session
# Cyrillic letters for xdotool to type, in the second group.
setxkbmap -layout us,ru
work=$(mktemp -d)
cleanup() { stop_wine_session; stop_x_session; rm -rf "$work"; }
trap cleanup EXIT
start_wine_session "$runner" "$prefix"
cd "$work"  # the save dialog opens in the current folder

now_ms() { date +%s%3N; }

probe() { on_wine "$probe_exe" --program "$(basename "$program")" "$@"; }

start_program() {
  local started
  started=$(now_ms)
  on_wine "$program" >"$work/program.log" 2>&1 &
  PROGRAM_PID=$!
  if ! WINDOW=$(wait_for_window "Тарвело" 60); then
    echo "the program's output:"; cat "$work/program.log"
    exit 1
  fi
  START_UP_MS=$(($(now_ms) - started))
  xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
  sleep 0.3
  probe layout >"$work/layout.txt"
}

# field N [FILE]: field N (from 1) of the layout line of a control, CONTROL
# being CLASS#N as the probe takes it; from the last layout read.
control_line() {  # control_line CLASS#N [LAYOUT]
  local class=${1%#*} index=${1##*#}
  awk -F'\t' -v class="$class" -v index_="$index" \
    '$1 == "control" && tolower($2) == tolower(class) && ++seen == index_ { print; exit }' \
    "${2:-$work/layout.txt}"
}
control_field() { control_line "$1" | cut -f "$2"; }

# Clicks the middle of a control, at the place the probe reads. The X window
# of a Wine window is its client area, in the screen's pixels; the probe
# reads places as the program sees them. The two differ where Wine scales
# the window to the screen: Wine 10 does, as Windows does, when the system's
# DPI (LogPixels) is not the screen's, and Xvfb's screen has 96 dpi.
move_to_control() {
  local line x y client screen
  line=$(control_line "$1")
  [[ -n "$line" ]] || { echo "no control $1 in the window"; return 1; }
  x=$(($(cut -f 4 <<<"$line") + $(cut -f 6 <<<"$line") / 2))
  y=$(($(cut -f 5 <<<"$line") + $(cut -f 7 <<<"$line") / 2))
  client=$(awk -F'\t' '$1 == "client" { print $2; exit }' "$work/layout.txt")
  screen=$(xwininfo -id "$WINDOW" | awk '/Width:/ { print $NF }')
  if [[ -n "$client" && -n "$screen" && "$client" -gt 0 && "$screen" != "$client" ]]; then
    x=$((x * screen / client)) y=$((y * screen / client))
  fi
  xdotool mousemove --window "$WINDOW" "$x" "$y"
}
click_control() {
  move_to_control "$1" || return 1
  xdotool click 1
  sleep 0.3
}
type_text() { xdotool type --delay 40 -- "$1"; sleep 0.3; }
key() { xdotool key "$@"; sleep 0.4; }

# Replaces a field's text: a click, the whole line selected, the new text.
# Keys that come before the window has the keyboard again (after a dialog)
# are lost: the field is read back, and typed into again until it holds TEXT.
fill() {  # fill CONTROL TEXT
  local attempt
  for ((attempt = 0; attempt < 3; attempt++)); do
    click_control "$1"
    key End shift+Home
    type_text "$2"
    [[ "$(probe text "$1")" == "$2" ]] && return 0
    xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
  done
  echo "$1 holds '$(probe text "$1")', not '$2'"
  return 1
}

from=Edit#1 to=Edit#2 area=TarveloOutputArea#1
start_button=Button#1 save_button=Button#2 exit_button=Button#3

# A listing as the program writes it, made here: each number and two spaces.
listing() { seq "$1" "$2" | awk '{ printf "%s  ", $0 }'; }

text_is() {  # text_is CONTROL EXPECTED
  local text
  text=$(probe text "$1") || { echo "the probe cannot read $1"; return 1; }
  [[ "$text" == "$2" ]] || { echo "$1 holds '$text'"; return 1; }
}
area_ends_with() {  # the output area's last characters, read in any length
  local text
  text=$(probe tail "${#1}") || { echo "the probe cannot read the output area"; return 1; }
  [[ "$text" == "$1" ]] || { echo "the output area ends with '$text'"; return 1; }
}
area_length_is() {
  local length
  length=$(probe area | awk -F'\t' '$1 == "length" { print $2 }')
  [[ "$length" == "$1" ]] || { echo "the output area holds $length characters"; return 1; }
}
# The program writes the file once the dialog has gone: up to 10 s for it.
file_holds() {
  local i
  for ((i = 0; i < 50; i++)); do
    [[ -f "$1" && "$(cat "$1")" == "$2" && $(stat -c %s "$1") -eq ${#2} ]] && return 0
    sleep 0.2
  done
  [[ -f "$1" ]] || { echo "no file $1; beside it:"; ls -A "$(dirname "$1")"; return 1; }
  echo "$1 holds '$(head -c 200 "$1")'"
  return 1
}

# --- What a screen reader reads ------------------------------------------------
# Through MSAA (the probe's msaa) and the edit messages (its edit), as Windows
# screen readers read an edit control.
field_of() {  # field_of NAME FILE: the rest of the line that starts with NAME
  awk -F'\t' -v name="$1" '$1 == name { sub(/^[^\t]*\t/, ""); print; exit }' "$2"
}
msaa_is() {  # msaa_is CONTROL FIELD EXPECTED
  local got
  probe msaa "$1" >"$work/msaa.txt" || { echo "no MSAA object for $1"; return 1; }
  got=$(field_of "$2" "$work/msaa.txt")
  [[ "$got" == "$3" ]] || { echo "$1's $2 is '$got'"; return 1; }
}
not_read_only() {
  probe msaa "$area" >"$work/msaa.txt"
  ! grep -q 'read-only' <<<"$(field_of state "$work/msaa.txt")" ||
    { echo "its state is $(field_of state "$work/msaa.txt")"; return 1; }
}
# start_watching FILE PROBE-ARGUMENT...: starts the probe in the background
# (WATCHER), its output in FILE, and waits until it says it is watching: a
# Wine process may take many seconds to start on a busy machine. FILE is
# emptied first, here: the background job's own redirection may come after
# the first look at it, which would find an earlier probe's words.
start_watching() {
  local file=$1 started=$SECONDS code=0
  shift
  : >"$file"
  probe "$@" >"$file" &
  WATCHER=$!
  watching_or_ended() { grep -q watching "$file" || ! kill -0 "$WATCHER" 2>/dev/null; }
  eventually "$X_WAIT" watching_or_ended
  grep -q watching "$file" && return 0
  if kill -0 "$WATCHER" 2>/dev/null; then
    kill "$WATCHER" 2>/dev/null || true
    wait "$WATCHER" 2>/dev/null || true
    echo "the probe did not start listening in $((SECONDS - started)) s"
  else
    wait "$WATCHER" || code=$?
    echo "the probe ended with exit code $code after $((SECONDS - started)) s, before it listened: $(cat "$file")"
  fi
  return 1
}
# keys_then_event KIND KEYS...: presses keys in the output area and waits
# for the event of KIND (the probe's wait-event: caret for
# EVENT_OBJECT_LOCATIONCHANGE of OBJID_CARET, selection for
# EVENT_OBJECT_TEXTSELECTIONCHANGED), as a screen reader waits for it before
# it reads; then reads the edit messages into $work/edit.txt.
keys_then_event() {
  local kind=$1 seen=0
  shift
  start_watching "$work/event.txt" wait-event "$kind" "$area" $((X_WAIT * 1000)) || return 1
  key "$@"
  wait "$WATCHER" || seen=$?
  probe edit "$area" >"$work/edit.txt"
  [[ $seen -eq 0 ]] || { echo "no $kind event after $*"; return 1; }
}
keys_then_caret_event() { keys_then_event caret "$@"; }
edit_field() { field_of "$1" "$work/edit.txt"; }
# The caret's line as the edit messages give it is TEXT, the text at its
# offsets in the view; EM_GETLINE gives its beginning (Wine hands over 20
# units from another process), and the system caret stands at the caret's
# character (EM_CHARFROMPOS at GetGUIThreadInfo's caret).
caret_line_is() {  # caret_line_is TEXT
  local text got caret
  text=$(edit_field caret-line-text)
  got=$(edit_field caret-line-got)
  caret=$(edit_field selection | cut -f 2)
  [[ -n "$1" && "$text" == "$1" ]] || { echo "the caret's line reads '$text'"; return 1; }
  [[ -n "$got" && "$text" == "$got"* ]] || { echo "EM_GETLINE gives '$got'"; return 1; }
  [[ "$(edit_field char-at-caret)" == "$caret" ]] ||
    { echo "the system caret is at character $(edit_field char-at-caret), the caret at $caret"; return 1; }
}
line_start() { edit_field caret-line-start; }
line_end() { echo $(($(edit_field caret-line-start) + $(edit_field caret-line-length))); }
# After Shift+End the selection runs from where the caret was to the end of
# its line.
selection_to_line_end() {  # selection_to_line_end FROM
  local selection start end
  selection=$(edit_field selection)
  start=$(cut -f 1 <<<"$selection") end=$(cut -f 2 <<<"$selection")
  ((start == $1 && end > start && end <= $(line_end) && end >= $(line_end) - 2)) ||
    { echo "the selection is $selection, the line ends at $(line_end)"; return 1; }
}

if [[ "$part" == main ]]; then
# --- Place, size and controls, as Windows has them ----------------------------
echo "tarvelo.exe: $(stat -c %s "$program") bytes as built"
start_program
echo "start-up under Wine: $START_UP_MS ms (from the start to the window on screen)"
window_is() {
  local line
  line=$(awk -F'\t' '$1 == "window"' "$work/layout.txt" | cut -f 3-6 | tr '\t' ' ')
  [[ "$line" == "$1" ]] || { echo "the window's outer rect is $line"; return 1; }
}
# in_work_area START LENGTH WORK-START WORK-LENGTH: START, moved back just
# far enough for the span to end inside the work area's, and never before it.
in_work_area() {
  local start=$1
  ((start + $2 > $3 + $4)) && start=$(($3 + $4 - $2))
  ((start < $3)) && start=$3
  echo "$start"
}
read -r work_left work_top work_width work_height < <(awk -F'\t' '$1 == "work-area" {
  print $2, $3, $4, $5 }' "$work/layout.txt")
echo "the screen's work area: ${work_width}x$work_height at $work_left,$work_top"
check "the window's outer top-left corner is at 192,107, its outer size 678x388 (at $dpi dpi: scaled, and moved no farther than into the work area)" \
  window_is "$(in_work_area "$(scaled 192)" "$(scaled 678)" "$work_left" "$work_width") $(
    in_work_area "$(scaled 107)" "$(scaled 388)" "$work_top" "$work_height") $(scaled 678) $(scaled 388)"
# WS_HSCROLL and WS_VSCROLL: the window's own bars, for a client area smaller
# than its controls.
no_scroll_bars() {
  local style
  style=$(awk -F'\t' '$1 == "window"' "$work/layout.txt" | cut -f 8)
  (((0x${style:-0} & 0x300000) == 0)) || { echo "its style is $style"; return 1; }
}
check "it shows no scroll bar of its own" no_scroll_bars

# control_is CONTROL "LEFT TOP WIDTH HEIGHT" TEXT: place and size in the
# client area, text, enabled and visible. A label sizes itself to its text in
# the font it gets, so only its place is given ("LEFT TOP").
control_is() {
  local line place
  line=$(control_line "$1")
  [[ -n "$line" ]] || { echo "no control $1"; return 1; }
  place=$(cut -f 4-7 <<<"$line" | tr '\t' ' ')
  [[ "$place" == "$2"* ]] || { echo "$1 is at $place"; return 1; }
  [[ "$(cut -f 8-9 <<<"$line")" == "enabled"$'\t'"visible" ]] ||
    { echo "$1 is $(cut -f 8-9 <<<"$line")"; return 1; }
  [[ "$(cut -f 11- <<<"$line")" == "$3" ]] || { echo "$1 shows '$(cut -f 11- <<<"$line")'"; return 1; }
}
# A field's height follows the window's font, "MS Sans Serif" of 8 points
# (11 pixels at 96 pixels per inch): a line of it and 8 pixels, scaled with
# the rest; 21 at 96 dpi where a line is 13.
font=$(probe font "MS Sans Serif" $(((8 * dpi + 36) / 72)))
field_height=$(($(cut -f 2 <<<"$font") + $(scaled 8)))
echo "the window's font here: $(cut -f 1 <<<"$font"), $(cut -f 2 <<<"$font") px a line"
while IFS='|' read -r control place text; do
  read -r -a lengths <<<"$place"
  at=""
  for length in "${lengths[@]}"; do at+="${at:+ }$(scaled "$length")"; done
  [[ "$control" != Edit* ]] || at="${at% *} $field_height"
  check "$control at $place showing '$text' (at $dpi dpi: at $at)" control_is "$control" "$at" "$text"
done <<EOF
Static#1|24 16|Од
Static#2|112 16|До
TarveloOutputArea#1|192 32 473 313|
Edit#1|16 32 49 21|
Edit#2|104 32 57 21|
Button#1|16 64 145 25|Почни
Button#2|16 104 145 25|Сними
Button#3|16 136 145 25|Излез
EOF
check "eight controls, no more" test "$(grep -c '^control' "$work/layout.txt")" -eq 8
# Nothing cut: every control lies inside the client area, and no field
# covers its label.
inside_client() {
  local width height
  read -r width height < <(awk -F'\t' '$1 == "client" { print $2, $3 }' "$work/layout.txt")
  awk -F'\t' -v w="$width" -v h="$height" '$1 == "control" && ($4 + $6 > w || $5 + $7 > h) {
    print $2 " reaches past the client area " w "x" h; bad = 1 } END { exit bad }' "$work/layout.txt"
}
check "every control lies inside the client area" inside_client
label_clear_of() {  # label_clear_of LABEL FIELD
  local label_bottom field_top
  label_bottom=$(($(control_field "$1" 5) + $(control_field "$1" 7)))
  field_top=$(control_field "$2" 5)
  ((label_bottom <= field_top)) || { echo "$1 ends at $label_bottom, $2 starts at $field_top"; return 1; }
}
check "Од stands clear above its field" label_clear_of Static#1 "$from"
check "До stands clear above its field" label_clear_of Static#2 "$to"
focused_is() {
  probe layout >"$work/now.txt"
  local focused
  focused=$(awk -F'\t' '$1 == "control" && $10 == "focused" { print $2 }' "$work/now.txt")
  [[ "$(control_line "$1" "$work/now.txt" | cut -f 10)" == focused ]] ||
    { echo "the focus is on '${focused:-nothing}'"; return 1; }
}
check "the focus starts in the output area" focused_is "$area"

# --- Bounds typed, «Почни» clicked ----------------------------------------------
check "Од takes 1" fill "$from" 1
check "До takes 10" fill "$to" 10
click_control "$start_button"
check "«Почни» lists 1..10 into the output area" area_ends_with "$(listing 1 10)"
check "which holds nothing else" area_length_is "$(listing 1 10 | wc -c)"
check "WM_GETTEXT gives the same text" text_is "$area" "$(listing 1 10)"

if ((dpi != 96)); then
  # dialog_in_work_area box|dialog: that dialog of the program comes up and
  # its outer rect lies inside the screen's work area.
  dialog_in_work_area() {
    local i
    for ((i = 0; i < 100; i++)); do
      probe layout "$1" >"$work/$1.txt" 2>/dev/null && break
      sleep 0.2
    done
    [[ -s "$work/$1.txt" ]] || { echo "no $1 came up"; return 1; }
    awk -F'\t' '$1 == "window" { l = $3; t = $4; w = $5; h = $6 }
      $1 == "work-area" { L = $2; T = $3; W = $4; H = $5 }
      END { if (l < L || t < T || l + w > L + W || t + h > T + H) {
        print "its outer rect is " w "x" h " at " l "," t ", the work area " W "x" H " at " L "," T
        exit 1 } }' "$work/$1.txt"
  }
  dialog_gone() {  # dialog_gone box|dialog
    local i
    for ((i = 0; i < 100; i++)); do
      probe layout "$1" >/dev/null 2>&1 || return 0
      sleep 0.2
    done
    echo "the $1 is still there"
    return 1
  }
  click_control "$save_button"
  check "the save dialog lies inside the work area" dialog_in_work_area dialog
  key Escape
  check "and goes on Esc" dialog_gone dialog
  xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
  sleep 0.5
  check "Од takes abc" fill "$from" abc
  click_control "$start_button"
  check "the error box lies inside the work area" dialog_in_work_area box
  key Return
  check "and goes on Enter" dialog_gone box
  xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
  key alt+F4
  wait_for_exit "$PROGRAM_PID"
  check "Alt+F4 ends the program with exit code 0" test "$EXIT_CODE" -eq 0
  echo "$passes passed, $failures failed"
  [[ $failures -eq 0 ]]
  exit
fi

# --- A screen reader: the names, then «Почни», Ctrl+End, Up, Shift+End ----------
check "MSAA names the field Од «Од»" msaa_is "$from" name Од
check "and the field До «До»" msaa_is "$to" name До
check "and the output area «Резултат»" msaa_is "$area" name Резултат
check "an editable text" msaa_is "$area" role $'42\ttext'
check "never read-only" not_read_only
check "До takes 100" fill "$to" 100
click_control "$start_button"
check "«Почни» lists 1..100" area_ends_with "$(listing 1 100)"
check "whose MSAA value is the listing" msaa_is "$area" value "$(listing 1 100)"
short=$(listing 1 100)
click_control "$area"
check "Ctrl+End in the output area: the caret's event" keys_then_caret_event ctrl+End
check "the caret at the end (EM_GETSEL)" test "$(edit_field selection)" == $'392\t392'
check "the caret's line is the last, the listing's end" test "$(line_end)" -eq 392
check "and reads as the listing has it" \
  caret_line_is "${short:$(line_start):$(($(line_end) - $(line_start)))}"
last_start=$(line_start)
check "Up: the caret's event" keys_then_caret_event Up
check "the caret's line is the one before" test "$(line_end)" -eq "$last_start"
check "and reads as the listing has it" \
  caret_line_is "${short:$(line_start):$(($(line_end) - $(line_start)))}"
up_caret=$(edit_field selection | cut -f 2)
check "Shift+End: the caret's event" keys_then_caret_event shift+End
check "the selection runs to the end of that line" selection_to_line_end "$up_caret"
selected=$(edit_field selection)
echo "Shift+End selects '${short:$(cut -f 1 <<<"$selected"):$(($(cut -f 2 <<<"$selected") - $(cut -f 1 <<<"$selected")))}'"
check "and the area has the focus for MSAA" \
  grep -q focused <<<"$(probe msaa "$area" | awk -F'\t' '$1 == "state"')"
check "Shift+Left: the selection's event" keys_then_event selection shift+Left
check "the selection one character shorter" \
  test "$(edit_field selection)" == "$(cut -f 1 <<<"$selected")"$'\t'"$(($(cut -f 2 <<<"$selected") - 1))"

# --- The keyboard: Tab to «Почни», Space and Enter press it -----------------------
check "До takes 3" fill "$to" 3
key Tab
check "Tab from До goes to «Почни»" focused_is "$start_button"
key space
check "Space on «Почни» lists 1..3" text_is "$area" "$(listing 1 3)"
check "До takes 4" fill "$to" 4
key Tab Return
check "Enter on «Почни» lists 1..4" text_is "$area" "$(listing 1 4)"
check "До takes 5" fill "$to" 5
key Return
check "Enter in a field presses nothing" text_is "$area" "$(listing 1 4)"

# --- A bad bound: the error box, then the program goes on --------------------------
check "Од takes abc" fill "$from" abc
click_control "$start_button"
box_says() {
  local i
  for ((i = 0; i < 50; i++)); do
    probe layout box >"$work/box.txt" 2>/dev/null && break
    sleep 0.2
  done
  [[ -s "$work/box.txt" ]] || { echo "no message box"; return 1; }
  awk -F'\t' '$1 == "control" && $2 == "Static" { print $11 }' "$work/box.txt" | grep -qxF "$1" ||
    { echo "the box says:"; cat "$work/box.txt"; return 1; }
}
check "an invalid bound shows the error box titled Тарвело with the message and its period" \
  box_says "'abc' is not a valid integer value."
check "the box has one button, OK" \
  test "$(awk -F'\t' '$1 == "control" && $2 == "Button" { print $11 }' "$work/box.txt")" == OK
main_window_is() {
  local state
  state=$(probe layout | awk -F'\t' '$1 == "window" { print $7 }')
  [[ "$state" == "$1" ]] || { echo "the main window is $state"; return 1; }
}
check "the main window is disabled while the box is up" main_window_is disabled
key Return
check "Enter dismisses the box" windows_titled Тарвело 1
check "and the main window is enabled again" main_window_is enabled
check "the output area kept the cleared text" text_is "$area" ""
check "Од takes 2" fill "$from" 2
click_control "$start_button"
check "the program still answers" text_is "$area" "$(listing 2 5)"

# --- Saving through the real dialog ------------------------------------------------
# Presses «Сними» and waits for the save dialog; DIALOG is its X window.
open_save_dialog() {
  local before i
  before=$(visible_windows '.' | sort)
  click_control "$save_button"
  DIALOG=""
  for ((i = 0; i < 100; i++)); do
    DIALOG=$(comm -13 <(echo "$before") <(visible_windows '.' | sort) | head -n 1)
    [[ -n "$DIALOG" ]] && break
    sleep 0.1
  done
  [[ -n "$DIALOG" ]] || { echo "no save dialog appeared"; return 1; }
  xdotool windowactivate --sync "$DIALOG" 2>/dev/null || true
  sleep 0.8
}
# The text of the control that has the focus in the save dialog, with the
# probe's \\ for a backslash undone.
dialog_name_field() {
  probe layout dialog | awk -F'\t' '$1 == "control" && $10 == "focused" { print $11 }' |
    sed 's/\\\\/\\/g'
}
save_as() {  # save_as NAME: typed into the dialog's name field, then Enter
  local attempt
  open_save_dialog
  # Keys that come before the field has the keyboard are lost: the field is
  # read back, and typed into again until it holds the name.
  for ((attempt = 0; attempt < 3; attempt++)); do
    key End shift+Home
    type_text "$1"
    [[ "$(dialog_name_field)" == "$1" ]] && break
  done
  check "the dialog's name field holds $1" test "$(dialog_name_field)" == "$1"
  key Return
  check "the dialog goes" window_gone "$DIALOG"
  xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
  sleep 0.5
}

open_save_dialog
probe layout dialog >"$work/dialog.txt" || true
check "the save dialog is the program's" test -s "$work/dialog.txt"
# Its file type box (cmb1, 0x470) shows the form's one filter, named with
# its pattern as the Linux dialog names it.
file_type_is() {
  local shown
  shown=$(awk -F'\t' '$1 == "control" && $3 == 1136 { print $11 }' "$work/dialog.txt")
  [[ "$shown" == "$1" ]] || { echo "the file type box shows '$shown'"; return 1; }
}
check "it offers the file type Text (*.txt)" file_type_is "Text (*.txt)"
resizable() {
  local style
  style=$(awk -F'\t' '$1 == "window" { print $8 }' "$work/dialog.txt")
  (((0x${style:-0} & 0x40000) != 0)) || { echo "its style is $style"; return 1; }  # WS_THICKFRAME
}
check "and can be resized" resizable
before=$(ls -A "$work")
key Escape
check "Esc cancels the dialog" window_gone "$DIALOG"
check "and nothing is written" test "$(ls -A "$work")" == "$before"

save_as numbers
check "a name typed in the dialog's folder gets .txt: numbers.txt holds the listing" \
  file_holds "$work/numbers.txt" "$(listing 2 5)"
check "Од takes 1" fill "$from" 1
click_control "$start_button"
save_as numbers.txt
check "numbers.txt typed writes numbers.txt.txt" file_holds "$work/numbers.txt.txt" "$(listing 1 5)"
check "and leaves numbers.txt as it was" file_holds "$work/numbers.txt" "$(listing 2 5)"
mkdir "$work/Броеви"
save_as "$(windows_path "$work/Броеви/листа")"
check "a full name in a Cyrillic folder: Броеви/листа.txt holds the listing" \
  file_holds "$work/Броеви/листа.txt" "$(listing 1 5)"

# --- 1..10^6: how long «Почни» takes, and the whole listing saved --------------------
check "До takes 1000000" fill "$to" 1000000
watched=0
start_watching "$work/seen.txt" wait-tail "1000000  " 300000 || watched=1
clicked=$(now_ms)
click_control "$start_button"
((watched != 0)) || wait "$WATCHER" || watched=$?
check "the probe sees the last number" test "$watched" -eq 0
seen=$(awk -F'\t' '$1 == "seen" { print $2 }' "$work/seen.txt")
[[ -n "$seen" ]] && echo "«Почни» on 1..1000000 under Wine: $((seen - clicked)) ms (from the click to the last number seen)"
check "the output area holds the whole listing" area_length_is "$(listing 1 1000000 | wc -c)"
# The dialog opens where the last name it gave lies: in Броеви.
save_as big
listing 1 1000000 >"$work/expected-big.txt"
file_is() {  # file_is FILE EXPECTED-FILE, within 10 s
  local i
  for ((i = 0; i < 50; i++)); do
    cmp -s "$1" "$2" && return 0
    sleep 0.2
  done
  echo "$1: $(stat -c %s "$1" 2>&1)"
  return 1
}
check "and saves it whole, in the dialog's last folder" \
  file_is "$work/Броеви/big.txt" "$work/expected-big.txt"

# --- Alt+F4 ends it with exit code 0 ---------------------------------------------------
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
key alt+F4
wait_for_exit "$PROGRAM_PID"
check "Alt+F4 ends the program with exit code 0" test "$EXIT_CODE" -eq 0

# --- So does «Излез» -----------------------------------------------------------------------
start_program
echo "start-up under Wine, a second time: $START_UP_MS ms"
click_control "$exit_button"
wait_for_exit "$PROGRAM_PID"
check "«Излез» ends the program with exit code 0" test "$EXIT_CODE" -eq 0
check "and its window is gone" probe wait-gone 5000

fi

# --- What a screen reader reads of the full range: the view around the caret ------
if [[ "$part" == full-range ]]; then
  start_program
  check "Од takes -2147483648" fill "$from" -2147483648
  check "До takes 2147483647" fill "$to" 2147483647
  watched=0
  start_watching "$work/seen.txt" wait-tail "2147483647  " 600000 || watched=1
  # The cursor the X server shows, as the user sees it, by a probe of the
  # Linux side: the pointer rests on «Почни» with the cursor it shows there,
  # and the listing's wait cursor comes and goes, the window answering a
  # ping only once it has gone.
  cursor_probe=""
  # Built with the host's compiler, whichever is installed: a bare system
  # may have clang alone, which installs no c++.
  host_cxx=$(command -v c++ || command -v g++ || command -v clang++ || true)
  [[ -n "$host_cxx" ]] || echo "no C++ compiler for the host to build the cursor probe" >"$work/cc.log"
  if [[ -n "$host_cxx" ]] &&
    "$host_cxx" -O1 -o "$work/cursor_probe" "$here/cursor_probe.cpp" -lX11 -lXfixes 2>"$work/cc.log"; then
    move_to_control "$start_button"
    sleep 0.5
    "$work/cursor_probe" 120 900 "$WINDOW" >"$work/cursor.txt" 2>&1 &
    cursor_probe=$!
    eventually "$X_WAIT" grep -qx ready "$work/cursor.txt" || echo "the cursor probe did not start"
  else
    cat "$work/cc.log"
  fi
  clicked=$(now_ms)
  click_control "$start_button"
  ((watched != 0)) || wait "$WATCHER" || watched=$?
  check "«Почни» lists the full range" test "$watched" -eq 0
  [[ -n "$cursor_probe" ]] && { wait "$cursor_probe" || true; }
  check "the wait cursor shows while it lists, and goes when it is done" \
    lines_are "$work/cursor.txt" "ready changed back answered "
  seen=$(field_of seen "$work/seen.txt")
  [[ -n "$seen" ]] && echo "«Почни» on the full range under Wine: $((seen - clicked)) ms"
  check "of 51,464,868,989 characters" area_length_is 51464868989
  click_control "$area"
  check "Ctrl+End: the caret's event" keys_then_caret_event ctrl+End
  view=$(edit_field length)
  check "the messages read a view of 101 lines around the caret" \
    test "$(edit_field line-count)" -eq 101
  check "at most 2^31 units long" test "$view" -lt 2147483648
  check "the caret at its end (EM_GETSEL)" test "$(edit_field selection)" == "$view"$'\t'"$view"
  check "the caret's line is the view's last" test "$(line_end)" -eq "$view"
  last_length=$(($(line_end) - $(line_start)))
  tail_text=$(probe tail "$last_length")
  check "and reads as the text ends, in the last number" caret_line_is "$tail_text"
  check "which is 2147483647" test "${tail_text: -12}" == "2147483647  "
  check "the MSAA value is the view" test "$(probe msaa "$area" | field_of value /dev/stdin)" == \
    "$(probe text "$area")"
  last_start=$(line_start)
  check "Up: the caret's event" keys_then_caret_event Up
  check "the caret's line is the one before" test "$(line_end)" -eq "$last_start"
  up_length=$(($(line_end) - $(line_start)))
  two=$(probe tail $((up_length + last_length)))
  check "and reads as the text has it" caret_line_is "${two:0:$up_length}"
  up_caret=$(edit_field selection | cut -f 2)
  check "Shift+End: the caret's event" keys_then_caret_event shift+End
  check "the selection runs to the end of that line" selection_to_line_end "$up_caret"
  xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
  key alt+F4
  wait_for_exit "$PROGRAM_PID" 60
  check "Alt+F4 ends the program with exit code 0" test "$EXIT_CODE" -eq 0
fi

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
