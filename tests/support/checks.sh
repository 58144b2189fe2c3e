# Sourced by the end-to-end tests: named checks, counted.
#   check DESCRIPTION COMMAND...   runs COMMAND, prints ok or FAILED
#   eventually SECONDS COMMAND...  whether COMMAND comes to hold within
#                                  SECONDS (a save that takes its time;
#                                  waits.sh)
source "$(dirname "${BASH_SOURCE[0]}")/waits.sh"
passes=0 failures=0
check() {
  if "${@:2}"; then
    echo "ok: $1"
    passes=$((passes + 1))
  else
    echo "FAILED: $1"
    failures=$((failures + 1))
  fi
}

