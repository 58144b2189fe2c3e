#!/usr/bin/env bash
# The save dialog where the desktop offers its own: the real program with
# Qt's GTK platform theme (qt6-gtk-platformtheme), as on GNOME or XFCE, in a
# real X server, driven through xdotool. «Сними» shows GTK's file chooser,
# and the results are those of Qt's own dialog: the name as typed plus
# ".txt", quotes and all, in the current folder; an existing file replaced
# without a question; the confirmed name kept for the next time, and kept by
# a cancel.
#   desktop_dialog_test.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/x-session.sh"
source "$here/../support/checks.sh"

start_x_session
work=$(mktemp -d)
pid=
cleanup() {
  if [[ -n "$pid" ]]; then kill "$pid" 2>/dev/null || true; fi
  stop_x_session
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/folder" "$work/home"
cd "$work/folder"  # the dialog opens in the current folder

export QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=gtk3
# In sanitizer builds, without the leak check: Qt's GTK theme leaks the names
# GTK's chooser returns, and GLib its start-up tables, where no frame pointer
# lets a suppression tell them from others (the slow unwinder that could makes
# GTK too slow to drive). The other tests check the program's own leaks, with
# Qt's dialog; AddressSanitizer and UBSan stay on here.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
# GTK reads its settings over the session bus: one of its own, as on a desktop.
dbus-run-session -- "$program" >"$work/program.log" 2>&1 &
pid=$!
WINDOW=$(wait_for_window Тарвело)
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
sleep 0.3

click() { xdotool mousemove --window "$WINDOW" "$1" "$2" click 1; sleep 0.2; }
type_text() { xdotool type --delay 30 -- "$1"; sleep 0.2; }
key() { xdotool key "$@"; sleep 0.3; }

# GTK's chooser is known by its window role.
choosers() {
  local id
  for id in $(xdotool search --onlyvisible --class . 2>/dev/null || true); do
    xprop -id "$id" WM_WINDOW_ROLE 2>/dev/null | grep -q '"GtkFileChooserDialog"' && echo "$id"
  done
  return 0
}
# Presses «Сними» and waits for GTK's chooser to have the keyboard, so that
# what is typed next goes to it. The waits are X_WAIT long (x-session.sh).
chooser=
chooser_focused() {
  chooser=$(choosers | head -n 1)
  [[ -n "$chooser" && "$(xdotool getwindowfocus 2>/dev/null)" == "$chooser" ]]
}
open_chooser() {
  click 88 116
  eventually "$X_WAIT" chooser_focused && { sleep 0.5; return 0; }
  if [[ -n "$chooser" ]]; then
    echo "GTK's file chooser did not take the keyboard within ${X_WAIT}s"
  else
    echo "GTK's file chooser did not appear within ${X_WAIT}s"
  fi
  return 1
}
no_chooser() { [[ -z "$(choosers)" ]]; }
chooser_gone() {
  eventually "$X_WAIT" no_chooser && return 0
  echo "the chooser is still there after ${X_WAIT}s"
  return 1
}
# Whether FILE comes to hold exactly TEXT; if not, what it holds.
file_holds() { [[ -f "$1" && "$(cat "$1")" == "$2" && $(stat -c %s "$1") -eq ${#2} ]]; }
holds() {
  eventually "$X_WAIT" file_holds "$1" "$2" && return 0
  if [[ -f "$1" ]]; then echo "$1 holds $(printf '%q' "$(head -c 200 "$1")")"; else echo "no $1"; fi
  return 1
}
list() {  # list FROM TO: a listing in the output area
  click 30 42; key ctrl+a; type_text "$1"
  click 120 42; key ctrl+a; type_text "$2"
  click 88 76
}

# A window's middle and its rectangle on the screen, as xwininfo reads them.
window_box() {  # window_box ID: LEFT TOP WIDTH HEIGHT
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}
titled() { [[ "$(xdotool getwindowname "$1" 2>/dev/null)" == "$2" ]] || {
  echo "its title is '$(xdotool getwindowname "$1" 2>/dev/null)'"; return 1; }; }
transient_for() {
  local owner
  owner=$(xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | awk '{ print $NF }')
  [[ -n "$owner" && $((owner)) -eq $(($2)) ]] || { echo "it is transient for '$owner'"; return 1; }
}
# The chooser's middle lies over the window, where the window manager puts
# a window's dialog.
over_the_window() {
  local cx cy cw ch wx wy ww wh
  read -r cx cy cw ch < <(window_box "$1")
  read -r wx wy ww wh < <(window_box "$2")
  local mx=$((cx + cw / 2)) my=$((cy + ch / 2))
  ((mx >= wx && mx < wx + ww && my >= wy && my < wy + wh)) || {
    echo "the chooser is at ${cx},${cy} ${cw}x${ch}, the window at ${wx},${wy} ${ww}x${wh}"
    return 1
  }
}

list 1 3
# The window not active when «Сними» is clicked, as when the user comes back
# to it from another one: the click both activates it and presses the button.
root=$(xwininfo -root | awk '/Window id:/ { print $4 }')
xdotool windowfocus --sync "$root" 2>/dev/null || true
sleep 0.5
check "«Сними» shows GTK's file chooser" open_chooser
chooser=$(choosers | head -n 1)
check "titled as Qt's own save dialog is" titled "$chooser" "Save As"
check "a dialog of the program's window" transient_for "$chooser" "$WINDOW"
check "placed over the window" over_the_window "$chooser" "$WINDOW"
type_text numbers
key Return
check "the chooser closes on Enter" chooser_gone
check "the listing is saved as numbers.txt in the current folder" holds numbers.txt "1  2  3  "

open_chooser
key ctrl+a
type_text 'a"b'
key Return
chooser_gone
check "a name with quotes is one name, taken as typed" holds 'a"b.txt' "1  2  3  "

# The name typed is a file that exists: replaced with no question, which
# would keep the chooser open.
echo old >exists
list 4 5
open_chooser
# GTK selects the kept name once the chooser is up; a loaded machine may let
# the typing come first, so the name is selected whole here.
key ctrl+a
type_text exists
key Return
check "an existing name asks no question" chooser_gone
check "and the listing is saved" holds exists.txt "4  5  "

# The chooser starts from the kept name: Enter alone saves there again.
list 6 7
open_chooser
key Return
chooser_gone
check "the next chooser starts from the kept name" holds exists.txt "6  7  "

# A cancel keeps the name, and saves nothing.
list 8 9
open_chooser
key Escape
check "Esc closes the chooser" chooser_gone
check "and saves nothing" holds exists.txt "6  7  "
open_chooser
key Return
chooser_gone
check "the name is kept after a cancel" holds exists.txt "8  9  "

written=$(ls -A | LC_ALL=C sort | tr '\n' ' ')
check "no other file was written: $written" test "$written" == 'a"b.txt exists exists.txt numbers.txt '
[[ "$(cat exists)" == old ]] || { echo "FAILED: the file named 'exists' changed"; failures=$((failures + 1)); }

xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
key alt+F4
if wait_for_exit "$pid"; then
  pid=
  check "the program ends with exit code 0" test "$EXIT_CODE" -eq 0
else
  check "the program ends after Alt+F4" false
fi
echo "$passes passed, $failures failed"
if ((failures > 0)); then
  echo "--- program output" >&2
  cat "$work/program.log" >&2
fi
[[ $failures -eq 0 ]]
