# Sourced by the end-to-end tests: named checks, counted.
#   check DESCRIPTION COMMAND...   runs COMMAND, prints ok or FAILED
#   eventually SECONDS COMMAND...  whether COMMAND comes to hold within
#                                  SECONDS (a save that takes its time;
#                                  waits.sh)
#   lines_are FILE WORDS           whether FILE's lines, each followed by a
#                                  space, read WORDS; else says what they read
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


lines_are() {
  local said
  said=$(tr '\n' ' ' <"$1" 2>/dev/null || true)
  [[ "$said" == "$2" ]] && return 0
  echo "$(basename "$1") reads '$said', not '$2'"
  return 1
}
