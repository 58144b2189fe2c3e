#!/usr/bin/env bash
# The real program in a real X server, driven from outside as a person would:
# mouse clicks and key presses through xdotool, results read from the screen
# (window titles and places) and from the files it saves.
#   program_test.sh PROGRAM [main PAINT_PROBE]
#                                        every part but the full range; with
#                                        PAINT_PROBE, the repaints during a
#                                        slow save measured beside a baseline
#   program_test.sh PROGRAM full-range CURSOR_PROBE
#                                        the full 32-bit range, listed (with
#                                        the wait cursor, read by
#                                        CURSOR_PROBE) and saved
#   program_test.sh PROGRAM high-dpi     at 192 pixels per inch, with Qt
#                                        scaling the fonts alone
#   program_test.sh PROGRAM scaled       with Qt scaling everything twice, on
#                                        a screen too small for the window at
#                                        twice its place
set -euo pipefail
program=$(realpath "$1")
part=${2:-main}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/x-session.sh"
source "$here/../support/checks.sh"
# Room for a window twice its size at twice its place.
[[ "$part" == high-dpi ]] && export X_SCREEN=2560x1600x24
# A work area of 1600x940: the window, 1356x776 at twice its place, would
# reach past its right and bottom edges.
[[ "$part" == scaled ]] && export X_SCREEN=1600x1000x24 X_TASKBAR=60

# Qt's own save dialog, as on a desktop that offers none; desktop_dialog_test.sh
# drives GTK's.
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP
start_x_session
work=$(mktemp -d)
# Qt's save dialog keeps its sizes and folders in the user's settings; a
# folder of this run's own, so that no other run's dialog decides this one's,
# and outside the folder the saves go to, whose files are checked.
export XDG_CONFIG_HOME
XDG_CONFIG_HOME=$(mktemp -d)
cleanup() { stop_x_session; rm -rf "$work" "$XDG_CONFIG_HOME"; }
trap cleanup EXIT
cd "$work"  # the save dialog opens in the current folder

start_program() {
  "$program" >"$work/program.log" 2>&1 &
  PROGRAM_PID=$!
  if ! WINDOW=$(wait_for_window "Тарвело" 60); then
    echo "the program's output:"; cat "$work/program.log"
    echo "visible windows:"; visible_windows '.' | while read -r w; do xdotool getwindowname "$w"; done
    exit 1
  fi
  xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
  sleep 0.3
}

# Clicks at a point of the window's client area, given for 96 pixels per
# inch: times scale at another resolution.
scale=1
click() {
  xdotool mousemove --window "$WINDOW" "$(($1 * scale))" "$(($2 * scale))" click 1
  sleep 0.2
}
type_text() { xdotool type --delay 30 -- "$1"; sleep 0.2; }
key() { xdotool key "$@"; sleep 0.3; }

click_from() { click 30 42; }
click_to() { click 120 42; }
press_start() { click 88 76; }
press_save() { click 88 116; }
press_exit() { click 88 148; }

# Presses «Сними» and waits for the save dialog; DIALOG is its window.
# What is typed next goes to the dialog once it has the keyboard.
open_save_dialog() {
  local before
  before=$(visible_windows '.' | sort)
  press_save
  DIALOG=""
  new_window_focused() {
    DIALOG=$(comm -13 <(echo "$before") <(visible_windows '.' | sort) | head -n 1)
    [[ -n "$DIALOG" && "$(xdotool getwindowfocus 2>/dev/null)" == "$DIALOG" ]]
  }
  eventually "$X_WAIT" new_window_focused && { sleep 0.5; return 0; }
  if [[ -n "$DIALOG" ]]; then
    echo "the save dialog $DIALOG did not take the keyboard within ${X_WAIT}s"
  else
    echo "no save dialog appeared within ${X_WAIT}s"
  fi
  return 1
}

# Saves through the real dialog under the name given.
save_as() {
  open_save_dialog
  type_text "$1"
  key Return
  sleep 0.5
}

# The client area's place and size as the X server has it, and the frame
# the window manager put around it.
read_geometry() {
  X=$(xwininfo -id "$WINDOW" | awk '/Absolute upper-left X/ {print $NF}')
  Y=$(xwininfo -id "$WINDOW" | awk '/Absolute upper-left Y/ {print $NF}')
  WIDTH=$(xwininfo -id "$WINDOW" | awk '/Width:/ {print $NF}')
  HEIGHT=$(xwininfo -id "$WINDOW" | awk '/Height:/ {print $NF}')
  read -r LEFT RIGHT TOP BOTTOM < <(xprop -id "$WINDOW" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
}

# The window manager hands the focus to the error box once it is up.
box_has_the_focus() {
  local box
  box=$(visible_windows '^Тарвело$' | grep -vx "$WINDOW" | head -n 1)
  box_focused() { [[ -n "$box" && "$(xdotool getwindowfocus 2>/dev/null)" == "$box" ]]; }
  eventually "$X_WAIT" box_focused && return 0
  echo "the focus is on $(xdotool getwindowfocus 2>/dev/null), not on the box $box"
  return 1
}

window_frame_at() {  # the outer top-left corner, frame included
  read_geometry
  local at="$((X - LEFT)),$((Y - TOP))"
  [[ "$at" == "$1" ]] || { echo "frame at $at"; return 1; }
}

window_outer_size() {
  read_geometry
  local size="$((WIDTH + LEFT + RIGHT))x$((HEIGHT + TOP + BOTTOM))"
  [[ "$size" == "$1" ]] || { echo "outer size $size"; return 1; }
}

file_holds() { [[ -f "$1" && "$(cat "$1")" == "$2" && $(stat -c %s "$1") -eq ${#2} ]]; }
# Whether a save comes to write FILE with TEXT within a minute; if not, what
# it holds, or which files the folder has instead.
saved_file_holds() {
  eventually 60 file_holds "$1" "$2" && return 0
  if [[ -f "$1" ]]; then
    echo "$1 holds $(printf '%q' "$(head -c 200 "$1")")"
  else
    echo "no $1; its folder has: $(ls -A "$(dirname "$1")" | tr '\n' ' ')"
  fi
  return 1
}

if [[ "$part" == main ]]; then
# --- A listing, saved -------------------------------------------------------
start_program
check "the window appears at its place" window_frame_at 192,107
check "the window has its outer size" window_outer_size 678x388
click_from; type_text 1
click_to; type_text 5
press_start
save_as numbers
check "numbers.txt holds the 15 bytes of the listing" \
  saved_file_holds "$work/numbers.txt" "1  2  3  4  5  "

# --- A bad bound: the error box, then the program goes on ----------------------
click_from; key ctrl+a; type_text abc
press_start
check "the error box comes up over the window" windows_titled Тарвело 2
check "and takes the keyboard" box_has_the_focus
key Return
check "Enter dismisses it" windows_titled Тарвело 1
click_from; key ctrl+a; type_text 2
press_start
save_as again
check "the program still answers" saved_file_holds "$work/again.txt" "2  3  4  5  "

# --- A wide listing, saved whole ---------------------------------------------
click_from; key ctrl+a; type_text 1
click_to; key ctrl+a; type_text 10000000
press_start
save_as wide
file_size_is() { [[ -f "$1" && $(stat -c %s "$1") -eq $2 ]]; }
check "the listing 1..10^7 saves as its 88,888,897 bytes" \
  eventually 120 file_size_is "$work/wide.txt" 88888897
check "and ends with the last number" test "$(tail -c 10 "$work/wide.txt")" == "10000000  "

# --- Accents: the caret steps over a letter with its accents whole -------------
# "e" with an acute and a circumflex, then "x", pasted; End, Left, Left and
# "^" put the "^" before the accented letter, never inside it.
hex_of() { od -An -tx1 "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
file_bytes_are() { [[ -f "$1" && "$(hex_of "$1")" == "$2" ]]; }
# Whether a save comes to write FILE with the bytes HEX within a minute.
saved_bytes_are() {  # saved_bytes_are FILE "HEX BYTES"
  eventually 60 file_bytes_are "$1" "$2" && return 0
  if [[ -f "$1" ]]; then echo "$1 holds $(hex_of "$1")"; else echo "no $1"; fi
  return 1
}
clipboard_holds() { [[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }
paste_into_area() {
  printf '%s' "$1" | xclip -selection clipboard
  # xclip takes the clipboard in a process of its own, after it has returned.
  eventually "$X_WAIT" clipboard_holds "$1" || echo "the clipboard does not hold what xclip was given"
  click 300 100
  key ctrl+a Delete ctrl+v
}
paste_into_area $'e\xcc\x81\xcc\x82x'
key End Left Left
type_text '^'
save_as accents
check "End, Left, Left and ^ put the ^ before the accented e" \
  saved_bytes_are "$work/accents.txt" "5e 65 cc 81 cc 82 78"
paste_into_area $'e\xcc\x81\xcc\x82x'
key Home Right
type_text '^'
save_as accents-right
check "Home, Right and ^ put it after the e with its accents" \
  saved_bytes_are "$work/accents-right.txt" "65 cc 81 cc 82 5e 78"

# --- At the limit, a paste takes no part of a character --------------------------
# 255 characters, then "e" with an acute: the "e" alone would fit, and is
# left out with its accent.
paste_into_area "$(printf 'a%.0s' {1..255})"
printf '%s' $'e\xcc\x81' | xclip -selection clipboard
eventually "$X_WAIT" clipboard_holds $'e\xcc\x81' || echo "the clipboard does not hold what xclip was given"
key ctrl+End ctrl+v
save_as limit
check "a pasted accented letter that does not fit whole is left out" \
  saved_file_holds "$work/limit.txt" "$(printf 'a%.0s' {1..255})"

# --- Alt with a letter types nothing in a field ----------------------------------
click_from; key ctrl+a; type_text 3
click_to; key ctrl+a; type_text 4
key alt+p
press_start
save_as alt
check "Alt+P in «До» typed nothing: the listing 3..4" saved_file_holds "$work/alt.txt" "3  4  "

# --- The Menu key and Shift+F10 open one context menu, below the caret ----------
# The program's windows on the screen besides the main one: its menus.
menus_open() {
  [[ $(xdotool search --onlyvisible --classname tarvelo 2>/dev/null | grep -cvx "$WINDOW") -eq $1 ]]
}
paste_into_area "12 34"
key End
for menu_key in Menu shift+F10; do
  key "$menu_key"
  check "$menu_key opens the output area's menu" eventually "$X_WAIT" menus_open 1
  key Escape
  check "and Esc closes it" eventually "$X_WAIT" menus_open 0
done

# --- Destinations outside: pipes and a sticky folder ------------------------------
# The error box is up over the window, for a failed save.
box_is_up() { [[ $(visible_windows '^Тарвело$' | wc -l) -eq 2 ]]; }
box_is_gone() { [[ $(visible_windows '^Тарвело$' | wc -l) -eq 1 ]]; }
list_range() {
  click_from; key ctrl+a; type_text "$1"
  click_to; key ctrl+a; type_text "$2"
  press_start
}
# 1..100000: 688,895 bytes, far more than a pipe holds.
list_range 1 100000
mkfifo "$work/p.txt"
head -c 1000 "$work/p.txt" >/dev/null &
save_as p
check "a pipe whose reader leaves after 1,000 bytes fails the save: the error box" \
  eventually 120 box_is_up
check "and the program goes on (no SIGPIPE)" kill -0 "$PROGRAM_PID"
key Return
check "the box goes" eventually 60 box_is_gone
save_as kept
check "and the area kept its text: it saves whole" eventually 120 file_size_is "$work/kept.txt" 688895

# Read 64 KiB every 0.2 s: some 7 s for 1..300000.
list_range 1 300000
mkfifo "$work/slow.txt"
slow_reader() {
  local got total=0
  while got=$(dd bs=65536 count=1 iflag=fullblock status=none | wc -c) && ((got > 0)); do
    total=$((total + got))
    sleep 0.2
  done
  echo "$total" >"$work/slow.count"
}
# How soon the window repaints what another window uncovers: idle, and
# stopped (SIGSTOP) for a second, which shows what the measure sees of a
# window that does not paint.
paint_probe=${3:-}
if [[ -n "$paint_probe" ]]; then
  "$paint_probe" 50 "$WINDOW" >"$work/paint-idle.txt" || true
  "$paint_probe" 5 "$WINDOW" >"$work/paint-stopped.txt" &
  probe=$!
  kill -STOP "$PROGRAM_PID"; sleep 1; kill -CONT "$PROGRAM_PID"
  wait "$probe" || true
fi
slow_reader <"$work/slow.txt" &
slow=$!
progress_is_up() { [[ $(visible_windows '^Тарвело$' | wc -l) -eq 2 ]]; }
if [[ -n "$paint_probe" ]]; then
  # Watched from the moment the save dialog has gone, with the progress
  # dialog from when it shows.
  open_save_dialog
  type_text slow
  key Return
  dialog_gone() { ! visible_windows '.' | grep -qx "$DIALOG"; }
  eventually "$X_WAIT" dialog_gone || echo "the save dialog did not go within ${X_WAIT}s"
  "$paint_probe" --follow "$work/slow.count" "$WINDOW" >"$work/paint-saving.txt" &
  probe=$!
  check "a save into a pipe read slowly shows its progress" eventually 60 progress_is_up
  wait "$probe" || true
  echo "repaints of what another window uncovers (main window $WINDOW, then its dialogs):"
  sed 's/^/  idle:                      /' "$work/paint-idle.txt"
  sed 's/^/  stopped for 1 s (SIGSTOP): /' "$work/paint-stopped.txt"
  sed 's/^/  during the slow save:      /' "$work/paint-saving.txt"
  check "the window and the progress dialog repainted during the slow save" \
    test "$(grep -c ': [1-9][0-9]* repaints' "$work/paint-saving.txt")" -eq 2
else
  save_as slow
  check "a save into a pipe read slowly shows its progress" eventually 60 progress_is_up
fi
wait "$slow" || true
check "the reader gets the whole listing, 2,288,895 bytes" test "$(cat "$work/slow.count")" -eq 2288895
check "and the progress goes once it is written" eventually 60 box_is_gone

# A sticky folder anyone may write to, as /tmp: a link and a file another
# user (nobody) planted there for the saver, root, are not followed.
if [[ $(id -u) -eq 0 ]]; then
  mkdir "$work/shared" && chmod 1777 "$work/shared"
  printf 'my notes\n' >"$work/notes.txt"
  ln -s "$work/notes.txt" "$work/shared/numbers.txt"
  chown -h 65534:65534 "$work/shared/numbers.txt"
  save_as "$work/shared/numbers"
  check "a save through a link another user planted in a sticky folder fails" \
    eventually 120 box_is_up
  key Return
  eventually 60 box_is_gone || true
  check "and the file it pointed to is as it was" test "$(cat "$work/notes.txt")" == "my notes"
  rm "$work/shared/numbers.txt"
  printf 'planted' >"$work/shared/numbers.txt"
  chmod 0666 "$work/shared/numbers.txt"
  chown 65534:65534 "$work/shared/numbers.txt"
  save_as "$work/shared/numbers"
  check "so does a save into a file another user planted there" eventually 120 box_is_up
  key Return
  eventually 60 box_is_gone || true
  check "which is as it was" test "$(cat "$work/shared/numbers.txt")" == "planted"
fi


# --- Alt+F4 ends it with exit code 0 -------------------------------------------
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
key alt+F4
wait_for_exit "$PROGRAM_PID"
check "Alt+F4 ends the program with exit code 0" test "$EXIT_CODE" -eq 0

# --- So does "Излез" ------------------------------------------------------------
start_program
press_exit
wait_for_exit "$PROGRAM_PID"
check "Излез ends the program with exit code 0" test "$EXIT_CODE" -eq 0

# --- So does the end of the desktop session (SIGTERM, as on log-out) -------------
start_program
kill -TERM "$PROGRAM_PID"
wait_for_exit "$PROGRAM_PID"
check "the end of the session ends the program with exit code 0" test "$EXIT_CODE" -eq 0

# --- And so it does while the save dialog is open --------------------------------
start_program
open_save_dialog
kill -TERM "$PROGRAM_PID"
wait_for_exit "$PROGRAM_PID"
check "SIGTERM with the save dialog open ends the program with exit code 0" \
  test "$EXIT_CODE" -eq 0

# --- And while a save waits on a pipe nobody drains ---------------------------------
start_program
list_range 1 1000000
mkfifo "$work/stuck.txt"
sleep infinity <"$work/stuck.txt" &
stuck=$!
save_as stuck
check "a save into a pipe nobody drains shows its progress" eventually 60 progress_is_up
started=$SECONDS
kill -TERM "$PROGRAM_PID"
wait_for_exit "$PROGRAM_PID" 120
echo "SIGTERM during the stuck save ended the program after $((SECONDS - started)) s"
check "SIGTERM then still ends the program with exit code 0" test "$EXIT_CODE" -eq 0
kill "$stuck" 2>/dev/null || true

# --- The save dialog in /proc, as root: no file there holds it up --------------------
# Root may read /proc/kmsg, where a read waits for the next kernel message; the
# dialog reads no file it lists.
if [[ $(id -u) -eq 0 ]]; then
  start_program
  open_save_dialog
  type_text /proc/version
  sleep 3
  key Escape  # the name completer's list
  key Escape
  check "the save dialog in /proc still takes Esc" window_gone "$DIALOG"
  xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
  key alt+F4
  wait_for_exit "$PROGRAM_PID"
  check "and the program still ends with exit code 0" test "$EXIT_CODE" -eq 0
fi

fi

# --- At 192 pixels per inch: the window and its controls scaled with the font --
# QT_FONT_DPI makes Qt's fonts twice as many pixels, and with its own scaling
# off nothing else grows: the program scales its layout, given for 96.
if [[ "$part" == high-dpi ]]; then
  export QT_FONT_DPI=192 QT_ENABLE_HIGHDPI_SCALING=0
  start_program
  check "at 192 dpi the window appears at twice its place" window_frame_at 384,214
  check "and has twice its outer size" window_outer_size 1356x776
  # The controls where twice their places put them.
  scale=2
  click_from; type_text 1
  click_to; type_text 5
  press_start
  save_as scaled
  check "its fields and buttons work there: scaled.txt holds the listing" \
    saved_file_holds "$work/scaled.txt" "1  2  3  4  5  "
  xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
  key alt+F4
  wait_for_exit "$PROGRAM_PID"
  check "and it ends with exit code 0" test "$EXIT_CODE" -eq 0
fi

# --- Scaled twice on a small screen: the window and its dialogs in the work area --
if [[ "$part" == scaled ]]; then
  export QT_SCALE_FACTOR=2
  read -r work_left work_top work_width work_height < <(xprop -root _NET_WORKAREA |
    sed 's/.*= //; s/,//g' | cut -d ' ' -f 1-4)
  # in_work_area ID: the window's frame lies inside the screen's work area.
  in_work_area() {
    local x y width height left right top bottom
    x=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print $NF}')
    y=$(xwininfo -id "$1" | awk '/Absolute upper-left Y/ {print $NF}')
    width=$(xwininfo -id "$1" | awk '/Width:/ {print $NF}')
    height=$(xwininfo -id "$1" | awk '/Height:/ {print $NF}')
    read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    local frame_left=$((x - left)) frame_top=$((y - top))
    local frame_right=$((x + width + right)) frame_bottom=$((y + height + bottom))
    # Qt places in its own pixels, each two of the screen's: a frame edge of
    # an odd width may round one screen pixel past the place Qt gave it.
    local rounding=1
    if ((frame_left < work_left - rounding || frame_top < work_top - rounding ||
      frame_right > work_left + work_width + rounding ||
      frame_bottom > work_top + work_height + rounding)); then
      echo "its frame spans $frame_left,$frame_top to $frame_right,$frame_bottom;" \
        "the work area $work_left,$work_top to $((work_left + work_width)),$((work_top + work_height))"
      return 1
    fi
  }
  # A dialog is placed once it has its frame, and may grow after it shows.
  settles_in_work_area() {
    eventually 60 in_work_area_quietly "$1" || { in_work_area "$1"; return 1; }
  }
  in_work_area_quietly() { in_work_area "$1" >/dev/null; }
  start_program
  check "the window lies inside the work area" in_work_area "$WINDOW"
  # Qt rounds the frame's pixels, halved, to whole ones of its own.
  outer_size_near() {
    read_geometry
    local width=$((WIDTH + LEFT + RIGHT)) height=$((HEIGHT + TOP + BOTTOM))
    ((width >= $1 - 2 && width <= $1 && height >= $2 - 2 && height <= $2)) ||
      { echo "outer size ${width}x$height"; return 1; }
  }
  check "with twice its outer size, 1356x776 (Qt's rounding of the frame aside)" \
    outer_size_near 1356 776
  scale=2
  open_save_dialog
  # Once placed: it may grow to show its columns after it shows.
  check "the save dialog lies inside the work area" settles_in_work_area "$DIALOG"
  key Escape
  check "and closes on Esc" window_gone "$DIALOG"
  xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
  # Empty bounds: the error box.
  press_start
  check "«Почни» with empty bounds shows the error box" windows_titled Тарвело 2
  box=$(visible_windows '^Тарвело$' | grep -vx "$WINDOW" | head -n 1)
  check "which lies inside the work area" settles_in_work_area "$box"
  xdotool windowactivate --sync "$box" 2>/dev/null || true
  key Return
  check "and goes on Enter" windows_titled Тарвело 1
  xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
  key alt+F4
  wait_for_exit "$PROGRAM_PID"
  check "and the program ends with exit code 0" test "$EXIT_CODE" -eq 0
fi

# --- The full 32-bit range: its last line on screen, and a save stopped --------
if [[ "$part" == full-range ]]; then
  # 51 GB would fill the disk if stopping failed: the program may write 2 GiB.
  ulimit -S -f 4194304
  start_program
  ulimit -S -f unlimited 2>/dev/null || true
  click_from; type_text -2147483648
  click_to; type_text 2147483647
  printf '' | xclip -selection clipboard
  # The pointer rests on «Почни» with the cursor it shows there; the probe
  # then sees the listing's wait cursor come and go, and the window answer
  # a ping only once it has gone.
  xdotool mousemove --window "$WINDOW" 88 76
  sleep 0.5
  "$3" 120 600 "$WINDOW" >"$work/cursor.txt" 2>&1 &
  cursor_probe=$!
  eventually 60 grep -qx ready "$work/cursor.txt" || echo "the cursor probe did not start"
  press_start
  wait "$cursor_probe" || true
  check "the wait cursor shows while the program lists, and goes when it is done" \
    lines_are "$work/cursor.txt" "ready changed back answered "
  # The window takes these once the listing is done: the last line, copied.
  # Listing 2^32 numbers took over five minutes on a busy machine.
  click 300 100
  key ctrl+End shift+Home ctrl+c
  last_line=""
  for ((i = 0; i < 1200; i++)); do
    last_line=$(xclip -o -selection clipboard 2>/dev/null || true)
    [[ -n "$last_line" ]] && break
    sleep 0.5
  done
  check "Ctrl+End shows the last line, ending in the last number" \
    test "${last_line: -12}" == "2147483647  "

  printf 'OLD\n' >"$work/big.txt"
  before=$(ls -A "$work")
  save_as big
  check "a long save shows its progress" windows_titled Тарвело 2
  progress=$(visible_windows '^Тарвело$' | grep -vx "$WINDOW" | head -n 1)
  xdotool windowactivate --sync "$progress" 2>/dev/null || true
  key Escape
  check "Esc stops it and the progress goes" windows_titled Тарвело 1
  check "the old file is as it was" test "$(cat "$work/big.txt")" == "OLD"
  check "and nothing is left beside it" test "$(ls -A "$work")" == "$before"
  # Alt+F4 until the program ends: the save winds down after its window has
  # gone, and a close that comes before it has returned does nothing, as
  # during any save; a user presses again.
  closed_by_alt_f4() {
    xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
    xdotool key alt+F4
    eventually 10 process_ended "$PROGRAM_PID"
  }
  eventually "$X_WAIT" closed_by_alt_f4 || true
  wait_for_exit "$PROGRAM_PID"
  check "the program then ends with exit code 0" test "$EXIT_CODE" -eq 0
fi


if [[ "$part" == main ]]; then
# --- Without a display: one line, exit code 1, no core dump ---------------------
set +e
DISPLAY= WAYLAND_DISPLAY= "$program" 2>"$work/no-display.txt"
code=$?
set -e
check "without a display the program exits with code 1" test "$code" -eq 1
check "and says why on standard error" grep -q "Application Error: EPlatformError" "$work/no-display.txt"
check "naming both variables it looked for" \
  grep -qx "Application Error: EPlatformError: No display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set." "$work/no-display.txt"

# no_display NAME EXPECTED VAR=VALUE...: the program, with only these display
# settings, exits with code 1 and says EXPECTED in one line, Qt's advice to
# reinstall left out.
no_display() {
  local name=$1 expected=$2 code
  shift 2
  set +e
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" 2>"$work/no-display.txt"
  code=$?
  set -e
  check "$name: exit code 1" test "$code" -eq 1
  check "$name: one line on standard error" test "$(grep -c . "$work/no-display.txt")" -eq 1
  check "$name: says '$expected'" grep -qF "Application Error: EPlatformError: $expected" "$work/no-display.txt"
  check "$name: without Qt's advice" bash -c "! grep -q Reinstalling '$work/no-display.txt'"
}
no_display "Wayland asked for, none named" \
  "No display to show the window on: QT_QPA_PLATFORM asks for wayland, and WAYLAND_DISPLAY is not set." \
  QT_QPA_PLATFORM=wayland
# A display number that no X server has.
unused=99
while [[ -e /tmp/.X11-unix/X$unused || -e /tmp/.X$unused-lock ]]; do unused=$((unused + 1)); done
no_display "a display without a server" \
  "Cannot show the window: the X display \":$unused\" (DISPLAY) cannot be opened: no X server answers there." \
  DISPLAY=":$unused"
no_display "a platform that is not installed" \
  "Cannot show the window: Qt's platform \"nosuch\" is not installed." \
  QT_QPA_PLATFORM=nosuch DISPLAY=":$unused"

fi

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
