# Sourced by the end-to-end tests: named checks, counted.
#   check DESCRIPTION COMMAND...   runs COMMAND, prints ok or FAILED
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
