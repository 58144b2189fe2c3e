# Sourced by the Windows end-to-end tests, after x-session.sh: Windows
# programs under Wine, in a prefix of the test's own, showing their windows
# on the X server that start_x_session started.
#
#   start_wine_session RUNNER PREFIX  makes the prefix ready and keeps a Wine
#                                     server for it until stop_wine_session;
#                                     RUNNER is the build's cmake/wine-run.sh
#   on_wine PROGRAM [ARG...]          runs a Windows program there
#   stop_wine_session                 ends the server and what still runs
#   windows_path PATH                 the name Windows programs give PATH (Z:\...)
#
# The server and Wine's helper processes are started here, with their output
# sent nowhere, so that none of them holds the test's output open; and after
# the X server, whose display they keep.

# Wine reads the names on its command line and in the file system in the
# locale's character set: UTF-8, for the Cyrillic ones.
export LC_ALL=C.UTF-8

start_wine_session() {
  WINE_RUNNER=$1 WINE_PREFIX=$2
  "$WINE_RUNNER" "$WINE_PREFIX" --start
}

on_wine() { "$WINE_RUNNER" "$WINE_PREFIX" "$@"; }

stop_wine_session() {
  [[ -n "${WINE_PREFIX:-}" ]] && "$WINE_RUNNER" "$WINE_PREFIX" --stop
  WINE_PREFIX=
}

# Wine's drive Z: is the root of the file system.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
