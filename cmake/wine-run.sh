#!/usr/bin/env bash
# wine-run.sh PREFIX PROGRAM [ARG...]: runs the Windows program PROGRAM under
# Wine in the private prefix PREFIX, and exits with the program's exit code.
# The prefix is made on first use; calls running side by side (ctest
# --parallel) wait for each other only while it is made.
#
# wine-run.sh PREFIX --start: makes the prefix ready and keeps a Wine server
# for it running until --stop, so that the programs after it start at once.
# wine-run.sh PREFIX --stop: ends that server and anything still running in
# the prefix.
# wine-run.sh PREFIX --prepare: makes the prefix ready and a server running,
# as a program's run would, and runs nothing.
#
# WINE_RUN_DPI=N: the prefix's screen has N pixels per inch (Windows'
# LogPixels; 96 when never set), for the programs run from then on.
#
# Wine's server and helper processes (services, explorer, the device
# drivers) outlive the program that starts them and keep its output open, so
# a caller reading that output (ctest) would wait seconds for each program.
# They are therefore started here, before the program, with their output
# sent nowhere.
set -euo pipefail
if [[ $# -lt 2 ]]; then
  echo "usage: $0 PREFIX PROGRAM [ARG...] | PREFIX --start | --stop | --prepare" >&2
  exit 64
fi
# Wine takes only an absolute prefix.
prefix=$(realpath -m -- "$1")
shift

export WINEPREFIX=$prefix
export WINEARCH=win32
export WINEDEBUG=-all
# No Mono or Gecko to offer to install, no menu entries or file associations
# made on this desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

fonts=$(realpath -- "$(dirname -- "$0")/wine-fonts.reg")

# Seconds a server started for one program waits for the next one.
linger=10

# Makes sure the prefix is made and a server of ours serves it. Holds a lock
# beside the prefix meanwhile, so that only one caller makes them.
prepare() {
  local persistence=$1
  mkdir -p "$prefix"
  exec {lock}>"$prefix.lock"
  flock "$lock"
  # Exit status 2: a server for the prefix runs already.
  local started=0
  # Neither the server nor the helpers may hold the lock once this is done,
  # nor keep a lower file size limit that the program was given.
  wine_service wineserver "$persistence" || started=$?
  if [[ ! -e "$prefix/.made" ]]; then
    wine_service wineboot --init
    touch "$prefix/.made"
  elif [[ $started -eq 0 ]]; then
    # A new server: the helper processes start now, not with the program.
    wine_service wineboot
  fi
  if [[ -n "${WINE_RUN_DPI:-}" && "$(cat "$prefix/.dpi" 2>/dev/null)" != "$WINE_RUN_DPI" ]]; then
    wine_service wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
      /d "$WINE_RUN_DPI" /f
    echo "$WINE_RUN_DPI" >"$prefix/.dpi"
  fi
  # The faces the programs ask for, given by font files the build installs,
  # whatever other fonts the machine has; again whenever they change.
  if [[ ! "$prefix/.fonts" -nt "$fonts" ]]; then
    wine_service wine regedit /S "Z:${fonts//\//\\}"
    touch "$prefix/.fonts"
  fi
  exec {lock}>&-
}

wine_service() {
  (
    ulimit -S -f "$(ulimit -H -f)"
    exec "$@" </dev/null >/dev/null 2>&1 {lock}>&-
  )
}

case "$1" in
  --start)
    prepare -p
    ;;
  --prepare)
    prepare "-p$linger"
    ;;
  --stop)
    if [[ -d "$prefix" ]]; then wineserver -k </dev/null >/dev/null 2>&1 || true; fi
    ;;
  *)
    prepare "-p$linger"
    exec wine "$@"
    ;;
esac
