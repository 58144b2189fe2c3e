#!/usr/bin/env bash
# with-file-size-limit.sh BYTES EMULATOR PREFIX PROGRAM [ARG...]: runs the
# Windows program PROGRAM through EMULATOR (cmake/wine-run.sh) with the files
# it writes limited to BYTES (a multiple of 1024), so that a write past the
# limit fails as on a full disk, and tells it the limit in
# TARVELO_FILE_SIZE_LIMIT. Wine's server and helpers keep no limit.
set -euo pipefail
bytes=$1 emulator=$2 prefix=$3
shift 3
"$emulator" "$prefix" --prepare
# Ignored, the signal no longer ends the writer: the write fails instead.
trap '' XFSZ
ulimit -S -f $((bytes / 1024))
export TARVELO_FILE_SIZE_LIMIT=$bytes
exec "$emulator" "$prefix" "$@"
