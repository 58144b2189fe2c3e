#!/usr/bin/env bash
# windows-packages.sh CPACK BUILD_DIR RUNNER PREFIX WINDOW_PROBE.exe
#
# Makes the Windows zip and installer from the Windows build tree and checks
# them: what the zip holds; then, in a fresh Wine prefix, that the installer
# run silently (/S) puts the program into Program Files\Tarvelo, registers
# its uninstaller where "Apps" / "Programs and Features" look, and adds a
# Start menu entry that starts the program; and that the uninstaller run
# silently takes all of it away again. RUNNER is the build's cmake/wine-run.sh.
set -euo pipefail
cpack=$1 build=$2 runner=$(realpath "$3") prefix=$4 probe_exe=$(realpath "$5")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/x-session.sh"
source "$here/../support/wine-session.sh"
source "$here/../support/checks.sh"

# The X server first: it sets a trap of its own, which cleanup replaces.
start_x_session  # for the program that the Start menu entry starts
work=$(mktemp -d)
cleanup() { stop_wine_session; stop_x_session; rm -rf "$work"; }
trap cleanup EXIT

# --- Made by CPack -------------------------------------------------------------
if ! "$cpack" --config "$build/CPackConfig.cmake" -G "ZIP;NSIS" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
name=tarvelo-0.0.1-win32
zip="$work/out/$name.zip" installer="$work/out/$name.exe"
check "CPack makes $name.zip" test -f "$zip"
check "and $name.exe" test -f "$installer"

# --- The zip ---------------------------------------------------------------------
zip_lists() { [[ "$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')" == "$1" ]] || unzip -Z1 "$zip"; }
check "the zip holds the program, the read-me and the licence in one folder" \
  zip_lists "$name/LICENSE.txt $name/README.txt $name/tarvelo.exe "
unzip -q "$zip" -d "$work/unzipped"
unpacked="$work/unzipped/$name"
# Read from the PE header itself (file's wording differs between releases):
# machine 0x14c (i386), optional header 0x10b (PE32), subsystem 2 (GUI).
pe_kind() {
  local offset
  offset=$(od -An -t u4 -j 60 -N 4 "$1" | tr -d ' ')
  [[ "$(od -An -c -j "$offset" -N 2 "$1" | tr -d ' ')" == PE ]] || return 1
  printf '%s %s %s\n' "$(od -An -t x2 -j $((offset + 4)) -N 2 "$1" | tr -d ' ')" \
    "$(od -An -t x2 -j $((offset + 24)) -N 2 "$1" | tr -d ' ')" \
    "$(od -An -t u2 -j $((offset + 92)) -N 2 "$1" | tr -d ' ')"
}
check "tarvelo.exe is a 32-bit Windows GUI program" \
  test "$(pe_kind "$unpacked/tarvelo.exe" 2>/dev/null)" == "014c 010b 2"
# Notepad before Windows 10 needs them.
crlf_only() { [[ $(grep -c $'\r$' "$1") -eq $(wc -l <"$1") && $(wc -l <"$1") -gt 0 ]]; }
check "README.txt has CRLF line ends" crlf_only "$unpacked/README.txt"
check "LICENSE.txt too" crlf_only "$unpacked/LICENSE.txt"
check "LICENSE.txt is the licence" cmp -s <(tr -d '\r' <"$unpacked/LICENSE.txt") "$here/../../LICENSE"
echo "tarvelo.exe in the packages: $(stat -c %s "$unpacked/tarvelo.exe") bytes"

# --- Installed silently, in a prefix of its own ------------------------------------
# A server left by a run that was stopped would outlive its prefix.
[[ -d "$prefix" ]] && "$runner" "$prefix" --stop
rm -rf "$prefix" "$prefix.lock"
start_wine_session "$runner" "$prefix"
folder="$prefix/drive_c/Program Files/Tarvelo"
code=0
on_wine "$installer" /S >"$work/install.log" 2>&1 || code=$?
check "the installer, silent, exits with 0" test "$code" -eq 0
installed() {
  local file
  for file in tarvelo.exe README.txt LICENSE.txt Uninstall.exe; do
    [[ -f "$folder/$file" ]] || { echo "no $file in $folder"; ls -la "$folder" 2>&1; return 1; }
  done
}
check "Program Files\\Tarvelo holds the program, the read-me, the licence and the uninstaller" installed
check "the installed program is the zip's" cmp -s "$folder/tarvelo.exe" "$unpacked/tarvelo.exe"

# The uninstaller's entry, read back through Windows' own reg (its export is
# UTF-16, so the Cyrillic names come through).
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvelo'
registered() {  # registered NAME VALUE: the entry's value as a .reg file writes it
  on_wine reg export "$key" "$(windows_path "$work/uninstall.reg")" /y >/dev/null 2>&1 || return 1
  iconv -f UTF-16 -t UTF-8 "$work/uninstall.reg" | tr -d '\r' | grep -qxF "\"$1\"=$2" ||
    { iconv -f UTF-16 -t UTF-8 "$work/uninstall.reg"; return 1; }
}
check "Apps lists it as Тарвело" registered DisplayName '"Тарвело"'
check "with its version" registered DisplayVersion '"0.0.1"'
check "with the program's icon" registered DisplayIcon '"C:\\Program Files\\Tarvelo\\tarvelo.exe"'
check "and the uninstaller to run" \
  registered UninstallString '"\"C:\\Program Files\\Tarvelo\\Uninstall.exe\""'

# An administrator's install (Wine's user is one) puts the entry in the Start
# menu of all users.
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Тарвело"
check "the Start menu has Тарвело\\Тарвело" test -f "$menu/Тарвело.lnk"
check "and Тарвело\\Uninstall" test -f "$menu/Uninstall.lnk"
probe() { on_wine "$probe_exe" --program tarvelo.exe "$@"; }
# start.exe waits when it cannot start the target (its error box).
timeout 60 "$runner" "$prefix" start /unix "$menu/Тарвело.lnk" >/dev/null 2>&1 || true
check "the Start menu entry starts the installed program" probe wait-window 30000
# Alt+F4 is lost while the window is not yet mapped and focused: tried again.
close_program() {
  local window attempt
  for ((attempt = 0; attempt < 5; attempt++)); do
    window=$(wait_for_window Тарвело 10) || return 1
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    sleep 0.5
    xdotool key alt+F4
    probe wait-gone 3000 && return 0
  done
  return 1
}
check "which Alt+F4 then closes" close_program

# --- Uninstalled silently ----------------------------------------------------------
# The uninstaller runs on from a copy of itself, so the call returns at once.
code=0
on_wine "$folder/Uninstall.exe" /S >"$work/uninstall.log" 2>&1 || code=$?
check "the uninstaller, silent, exits with 0" test "$code" -eq 0
gone() {
  local i
  for ((i = 0; i < 150; i++)); do
    [[ ! -e "$1" ]] && return 0
    sleep 0.2
  done
  echo "$1 is still there:"; ls -la "$1"
  return 1
}
check "it removes Program Files\\Tarvelo" gone "$folder"
check "and the Start menu folder" gone "$menu"
unregistered() { ! on_wine reg query "$key" >/dev/null 2>&1; }
check "and its entry in Apps" unregistered

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
