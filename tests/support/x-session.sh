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
#   windows_titled NAME N    waits up to 10 s for N visible windows titled NAME
#   window_gone ID           waits up to 10 s for the window to leave the screen

start_x_session() {
  local fd_file
  fd_file=$(mktemp)
  # -displayfd picks a free display number without races between tests.
  Xvfb -displayfd 3 -screen 0 "${X_SCREEN:-1280x1024x24}" -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  X_SERVER_PID=$!
  local i
  for ((i = 0; i < 100; i++)); do
    [[ -s "$fd_file" ]] && break
    sleep 0.1
  done
  [[ -s "$fd_file" ]] || { echo "Xvfb did not start" >&2; return 1; }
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
  XDG_CONFIG_HOME="$X_CONFIG_HOME" openbox >/dev/null 2>&1 &
  WINDOW_MANAGER_PID=$!
  # The window manager is up once it owns the screen's WM selection.
  for ((i = 0; i < 100; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "openbox did not start" >&2
  return 1
}

stop_x_session() {
  [[ -n "${WINDOW_MANAGER_PID:-}" ]] && kill "$WINDOW_MANAGER_PID" 2>/dev/null
  [[ -n "${X_SERVER_PID:-}" ]] && kill "$X_SERVER_PID" 2>/dev/null
  [[ -n "${X_CONFIG_HOME:-}" ]] && rm -rf "$X_CONFIG_HOME"
  WINDOW_MANAGER_PID= X_SERVER_PID= X_CONFIG_HOME=
}

wait_for_window() {
  local name=$1 seconds=${2:-20} id i
  for ((i = 0; i < seconds * 10; i++)); do
    id=$( (xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null || true) | head -n 1)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window titled '$name' appeared within ${seconds}s" >&2
  return 1
}

wait_for_exit() {
  local pid=$1 seconds=${2:-20} i
  for ((i = 0; i < seconds * 10; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      EXIT_CODE=0
      wait "$pid" || EXIT_CODE=$?
      return 0
    fi
    sleep 0.1
  done
  echo "process $pid did not end within ${seconds}s" >&2
  kill "$pid" 2>/dev/null
  return 1
}

# A window that goes while xdotool looks at it makes it fail, so a failed
# look counts as no answer and is tried again.
visible_windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }

windows_titled() {
  local i count
  for ((i = 0; i < 100; i++)); do
    count=$(visible_windows "^$1\$" | wc -l)
    [[ "$count" -eq "$2" ]] && return 0
    sleep 0.1
  done
  echo "$count windows titled $1"
  return 1
}

window_gone() {
  local i
  for ((i = 0; i < 100; i++)); do
    visible_windows '.' | grep -qx "$1" || return 0
    sleep 0.1
  done
  echo "window $1 is still there"
  return 1
}
