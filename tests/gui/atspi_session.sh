#!/usr/bin/env bash
# atspi_session.sh TEST: runs a window test where Qt's AT-SPI bridge works:
# on a real X display (Xvfb), with a session bus and an accessibility bus of
# its own, and the bridge switched on as a screen reader would have it.
set -euo pipefail
test_program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
if [[ -z "${TARVELO_SESSION_BUS:-}" ]]; then
  # The accessibility bus's socket goes into the runtime folder.
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
  TARVELO_SESSION_BUS=1 dbus-run-session -- bash "$0" "$@"
  exit
fi
source "$here/../support/x-session.sh"
start_x_session
# The accessibility bus, which a desktop session starts: Qt's bridge waits
# for it to appear.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
  >/dev/null
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$test_program"
