#!/usr/bin/env bash
# makefile-build.sh SOURCE WORK: builds the program alone as packagers and
# IDEs do, with CMake's default generator (Unix Makefiles) and no preset,
# installs it under a prefix, and checks what was installed: what a custom
# command, an output's folder or an install rule takes for granted under
# Ninja shows here.
set -euo pipefail
source_dir=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
# No preset, no generator, no build type: as "cmake -S . -B build" has it.
cmake -S "$source_dir" -B "$work/build" -G "Unix Makefiles" \
  -DTARVELO_TESTS=OFF -DTARVELO_BENCH=OFF >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log"; exit 1; }
grep -q '^CMAKE_GENERATOR:INTERNAL=Unix Makefiles$' "$work/build/CMakeCache.txt" ||
  { echo "the build is not a Makefile build"; exit 1; }
cmake --build "$work/build" --parallel "$(nproc)" >"$work/build.log" 2>&1 ||
  { tail -n 40 "$work/build.log"; exit 1; }
cmake --install "$work/build" --prefix "$work/stage" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; exit 1; }
program="$work/stage/bin/tarvelo"
[[ -x "$program" ]] || { echo "no $program after the install:"; cat "$work/install.log"; exit 1; }
for file in share/applications share/metainfo share/icons/hicolor/scalable/apps share/man/man1; do
  [[ -n "$(ls -A "$work/stage/$file" 2>/dev/null)" ]] || { echo "nothing in $file"; exit 1; }
done
# Every library the installed program needs is found.
if ldd "$program" | grep -q 'not found'; then ldd "$program"; exit 1; fi
echo "built with Unix Makefiles and installed: $program"
