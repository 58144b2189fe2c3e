#!/usr/bin/env bash
# instructions_per_number.sh [BUILD_DIR]: the instructions per number that
# callgrind counts for ListRange into a MemoryArea and into the window's own
# area, and for the decade generator writing the same listing, over
# 1..10^6: figures that the load on a shared machine does not change, beside
# the times of listing_bench and window_bench, which it does. BUILD_DIR is
# build/test unless given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/test}
numbers=1000000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# count BENCH FILTER FUNCTION: the instructions executed inside FUNCTION
# while BENCH runs the benchmarks FILTER names, once each.
count() {
  valgrind --tool=callgrind --callgrind-out-file="$work/out" --toggle-collect="$3" \
    "$1" --benchmark_filter="$2" --benchmark_min_time=0 >/dev/null 2>"$work/log" \
    || { cat "$work/log" >&2; exit 1; }
  sed -n 's/^==[0-9]*== Collected : //p' "$work/log" | tail -n 1
}

report() {
  awk -v name="$1" -v count="$2" -v n="$numbers" \
    'BEGIN { printf "%-40s %6.2f instructions per number\n", name, count / n }'
}

report "ListRange into a MemoryArea" \
  "$(count "$build/bench/listing_bench" "BM_ListRange/1/$numbers\$" \
    'void listing::ListRange<listing::MemoryArea>*')"
report "ListRange into the window's area" \
  "$(QT_QPA_PLATFORM=offscreen count "$build/bench/window_bench" \
    "BM_ListIntoWindow/1/$numbers\$" 'void listing::ListRange<components::TRichEdit>*')"
report "decade generator (WriteRun, 1 MiB)" \
  "$(count "$build/bench/listing_bench" "BM_DecadeGenerator/1/$numbers\$" 'listing::WriteRun*')"
