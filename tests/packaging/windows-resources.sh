#!/usr/bin/env bash
# windows-resources.sh WINDRES CPP SCRIPT.rc FILE.ico CHECKER
# Compiles the program's resource script the way a Windows build does and has
# CHECKER read the compiled resources back.
set -euo pipefail
windres=$1 cpp=$2 script=$3 ico=$4 checker=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The script names its icon without a folder, as it does in the CMake build.
"$windres" --preprocessor="$cpp" --include-dir="$(dirname "$script")" \
  --input="$script" --input-format=rc --output="$work/tarvelo.res" --output-format=res
"$checker" "$work/tarvelo.res" "$ico"
