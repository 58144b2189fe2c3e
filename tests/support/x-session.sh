# Sourced by the end-to-end tests: a real X server (Xvfb) with a small window
# manager (openbox), so that windows get frames, a close box and Alt+F4.
#
#   start_x_session          sets DISPLAY; stops itself when the shell exits;
#                            X_SCREEN, if set, is its screen (1280x1024x24);
#                            X_TASKBAR, if set, the pixels at the screen's
#                            bottom that windows leave free, as for a taskbar
#                            (the work area ends above them)
#   wait_for_window NAME [S] prints the id of the visible window titled NAME
#   wait_for_exit PID [S]    waits for PID (a child of this shell) to end and
#                            sets EXIT_CODE; call it directly, not in $(...)
#   visible_windows PATTERN  the ids of the visible windows whose title matches
#   windows_titled NAME N    waits for N visible windows titled NAME
#   window_gone ID           waits for the window to leave the screen
#
# Each wait is for its condition, up to S seconds or else X_WAIT, bounds for
# a machine whose every core is busy (waits.sh); one that ends without it
# says what did not come.
source "$(dirname "${BASH_SOURCE[0]}")/waits.sh"
X_WAIT=180

start_x_session() {
  local fd_file
  fd_file=$(mktemp)
  # -displayfd picks a free display number without races between tests.
  # Each server's and window manager's words are kept, to tell why one ended.
  X_SESSION_LOGS=$(mktemp -d)
  Xvfb -displayfd 3 -screen 0 "${X_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$fd_file" \
    >"$X_SESSION_LOGS/Xvfb.log" 2>&1 &
  X_SERVER_PID=$!
  # Xvfb writes the display's number once it takes connections.
  eventually "$X_WAIT" started_or_ended "$X_SERVER_PID" test -s "$fd_file"
  if [[ ! -s "$fd_file" ]]; then
    x_session_not_started "$X_SERVER_PID" "Xvfb" "named its display"
    return 1
  fi
  export DISPLAY=":$(head -n 1 "$fd_file")"
  rm -f "$fd_file"
  trap stop_x_session EXIT

  X_CONFIG_HOME=$(mktemp -d)
  if [[ -n "${X_TASKBAR:-}" ]]; then
    # openbox's margins: the screen's work area (_NET_WORKAREA) without them.
    mkdir -p "$X_CONFIG_HOME/openbox"
    sed "/<margins>/,/<\/margins>/ s|<bottom>[0-9]*</bottom>|<bottom>$X_TASKBAR</bottom>|" \
      /etc/xdg/openbox/rc.xml >"$X_CONFIG_HOME/openbox/rc.xml"
  fi
  XDG_CONFIG_HOME="$X_CONFIG_HOME" openbox >"$X_SESSION_LOGS/openbox.log" 2>&1 &
  WINDOW_MANAGER_PID=$!
  eventually "$X_WAIT" started_or_ended "$WINDOW_MANAGER_PID" window_manager_up
  window_manager_up && return 0
  x_session_not_started "$WINDOW_MANAGER_PID" "openbox" "taken the screen"
  return 1
}

# The window manager is up once it owns the screen's WM selection.
# With a taskbar's room, once it has also set the work area that leaves it.
window_manager_up() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || return 1
  [[ -z "${X_TASKBAR:-}" ]] || xprop -root _NET_WORKAREA 2>/dev/null | grep -q ' = [0-9]'
}

# started_or_ended PID COMMAND...: whether COMMAND holds, or PID has ended
# and never will make it hold.
started_or_ended() { "${@:2}" || ! kill -0 "$1" 2>/dev/null; }

# x_session_not_started PID NAME WHAT: says why NAME has not WHAT.
x_session_not_started() {
  if kill -0 "$1" 2>/dev/null; then
    echo "$2 did not start: it has not $3 within ${X_WAIT}s" >&2
  else
    echo "$2 did not start: it ended before it had $3" >&2
  fi
  if [[ -s "$X_SESSION_LOGS/$2.log" ]]; then
    echo "what $2 said:" >&2
    tail -n 20 "$X_SESSION_LOGS/$2.log" | sed 's/^/  /' >&2
  fi
}

stop_x_session() {
  [[ -n "${WINDOW_MANAGER_PID:-}" ]] && kill "$WINDOW_MANAGER_PID" 2>/dev/null
  [[ -n "${X_SERVER_PID:-}" ]] && kill "$X_SERVER_PID" 2>/dev/null
  [[ -n "${X_CONFIG_HOME:-}" ]] && rm -rf "$X_CONFIG_HOME"
  [[ -n "${X_SESSION_LOGS:-}" ]] && rm -rf "$X_SESSION_LOGS"
  WINDOW_MANAGER_PID= X_SERVER_PID= X_CONFIG_HOME= X_SESSION_LOGS=
}

# A window that goes while xdotool looks at it makes it fail, so a failed
# look counts as no answer and is tried again.
visible_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }

# Sets WINDOW_FOUND to the first visible window titled NAME.
window_titled() {
  WINDOW_FOUND=$(visible_windows "^$1\$" | head -n 1)
  [[ -n "$WINDOW_FOUND" ]]
}
window_count_is() {
  WINDOW_COUNT=$(visible_windows "^$1\$" | wc -l)
  [[ "$WINDOW_COUNT" -eq "$2" ]]
}
window_on_screen() { visible_windows '.' | grep -qx "$1"; }
process_ended() { ! kill -0 "$1" 2>/dev/null; }

wait_for_window() {
  local name=$1 seconds=${2:-$X_WAIT}
  if eventually "$seconds" window_titled "$name"; then
    echo "$WINDOW_FOUND"
    return 0
  fi
  echo "no window titled '$name' appeared within ${seconds}s" >&2
  return 1
}

wait_for_exit() {
  local pid=$1 seconds=${2:-$X_WAIT}
  if eventually "$seconds" process_ended "$pid"; then
    EXIT_CODE=0
    wait "$pid" || EXIT_CODE=$?
    return 0
  fi
  echo "process $pid did not end within ${seconds}s" >&2
  kill "$pid" 2>/dev/null
  return 1
}

windows_titled() {
  eventually "$X_WAIT" window_count_is "$1" "$2" && return 0
  echo "$WINDOW_COUNT windows titled $1 after ${X_WAIT}s, not $2"
  return 1
}

window_gone() {
  eventually "$X_WAIT" eval "! window_on_screen $1" && return 0
  echo "window $1 is still there after ${X_WAIT}s"
  return 1
}
