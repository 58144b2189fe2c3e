#!/usr/bin/env bash
# save_comparison.sh [BENCH]: the listing file's write speed beside seq and
# cp writing the same place, in one run. BENCH is the listing_bench program
# (default build/test/bench/listing_bench); the place is
# TARVELO_BENCH_FOLDER, else /dev/shm (tmpfs, so the disk is out of it).
# seq with a separator of its own is slow (minutes); SKIP_SLOW_SEQ=1 leaves
# it out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-$root/build/test/bench/listing_bench}
folder=${TARVELO_BENCH_FOLDER:-/dev/shm}
work=$(mktemp -d "$folder/tarvelo-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

# rate NAME BYTES COMMAND...: runs COMMAND once and prints its speed.
rate() {
  local name=$1 bytes=$2
  shift 2
  local start end
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  awk -v n="$name" -v b="$bytes" -v s="$start" -v e="$end" \
    'BEGIN { printf "%-28s %8.3f s %9.1f MB/s\n", n, e - s, b / (e - s) / 1e6 }'
}

TARVELO_BENCH_FOLDER=$work "$bench" --benchmark_filter='BM_Save' --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true 2>/dev/null | grep -E 'BM_Save'

rate "seq 1 100000000" 888888898 sh -c "seq 1 100000000 >'$work/seq.txt'"
if [[ -z "${SKIP_SLOW_SEQ:-}" ]]; then
  rate "seq -s '  ' 1 100000000" 988888897 sh -c "seq -s '  ' 1 100000000 >'$work/seq-s.txt'"
fi
head -c 988888898 /dev/zero >"$work/ready.txt"
rm -f "$work/seq.txt" "$work/seq-s.txt"
rate "cp of 988888898 bytes" 988888898 cp "$work/ready.txt" "$work/copy.txt"
