# Sourced by the test scripts: waits for a condition, never for a time.
#   eventually SECONDS COMMAND...  whether COMMAND comes to hold within
#                                  SECONDS, tried every tenth of a second
# A bound is how long to wait before calling it a fault, not how long the
# thing should take: on a machine whose cores are all busy a program may take
# a minute to show its window, so bounds are minutes.
eventually() {
  local end=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}
