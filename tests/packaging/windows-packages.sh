#!/usr/bin/env bash
# windows-packages.sh CPACK BUILD_DIR RUNNER PREFIX WINDOW_PROBE.exe PACKAGE_PROBE.exe
#
# Makes the Windows zip and installer from the Windows build tree and checks
# them: what the zip holds, byte for byte and as Notepad shows it; then, in
# a fresh Wine prefix, the installer and the uninstaller as users run them:
# silently (/S) and page by page, in a Macedonian, an English and a German
# display language, with the program closed and with it open. RUNNER is the
# build's cmake/wine-run.sh. The probes, run in the same prefix, read the
# wizards' pages and Notepad's text (package_probe) and see the program's
# window (window_probe).
set -euo pipefail
cpack=$1 build=$2 runner=$(realpath "$3") prefix=$4 probe_exe=$(realpath "$5")
package_probe_exe=$(realpath "$6")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/x-session.sh"
source "$here/../support/wine-session.sh"
source "$here/../support/checks.sh"
# The probes' bound on each wait, as the X session's: minutes, for a machine
# whose every core is busy.
wait_ms=$((X_WAIT * 1000))

# The X server first: it sets a trap of its own, which cleanup replaces.
start_x_session  # for the wizards, Notepad and the program
work=$(mktemp -d)
cleanup() {
  stop_wine_session
  stop_x_session
  # TARVELO_KEEP_TRANSCRIPTS=DIR: the pages' transcripts kept there.
  [[ -n "${TARVELO_KEEP_TRANSCRIPTS:-}" ]] && cp "$work"/*.txt "$TARVELO_KEEP_TRANSCRIPTS/" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Wine takes the display language from the locale (LC_ALL), and the file
# names' character set too, which must stay UTF-8 for the Cyrillic ones:
# the locales are made here, so that they need not be installed.
locales="$(dirname "$prefix")/locales"
for locale in mk_MK en_US de_DE; do
  [[ -d "$locales/$locale.UTF-8" ]] && continue
  mkdir -p "$locales"
  # Exit status 1: made, with warnings about the source.
  localedef -c -i "$locale" -f UTF-8 "$work/$locale.UTF-8" || [[ $? -eq 1 ]]
  mv "$work/$locale.UTF-8" "$locales/"
done
in_language() { LOCPATH="$locales" LC_ALL="$1.UTF-8" "${@:2}"; }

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
# Notepad before Windows 10 1809 needs both: UTF-8's byte order mark, and
# CRLF line ends only. Otherwise the text is the source's.
windows_text_of() {  # windows_text_of PACKAGED SOURCE
  [[ "$(head -c 3 "$1" | od -An -t x1 | tr -d ' ')" == efbbbf ]] ||
    { echo "$1 starts without a byte order mark"; return 1; }
  [[ $(grep -c $'\r$' "$1") -eq $(wc -l <"$1") ]] || { echo "$1 has LF line ends"; return 1; }
  cmp <(tail -c +4 "$1" | tr -d '\r') "$2"
}
check "README.txt is UTF-8 with a byte order mark and CRLF line ends" \
  windows_text_of "$unpacked/README.txt" "$here/../../packaging/windows/README.txt"
check "LICENSE.txt too, and is the licence" windows_text_of "$unpacked/LICENSE.txt" "$here/../../LICENSE"
echo "tarvelo.exe in the packages: $(stat -c %s "$unpacked/tarvelo.exe") bytes"

# --- In a prefix of its own --------------------------------------------------------
# A server left by a run that was stopped would outlive its prefix.
[[ -d "$prefix" ]] && "$runner" "$prefix" --stop
rm -rf "$prefix" "$prefix.lock"
start_wine_session "$runner" "$prefix"
package_probe() { on_wine "$package_probe_exe" "$@"; }
probe() { on_wine "$probe_exe" --program tarvelo.exe "$@"; }

# A text as the probe prints an Edit control's: CRLF, with \ and tab escaped.
as_shown() { sed 's/\\/\\\\/g; s/\t/\\t/g' "$1" | awk '{ printf "%s\\r\\n", $0 } END { print "" }'; }
shown_by_notepad() {  # shown_by_notepad PACKAGED SOURCE
  local shown=0
  on_wine notepad "$(windows_path "$1")" >/dev/null 2>&1 &
  local file
  file=$(basename "$1")
  # Notepad names the file in its title, with or without the extension.
  package_probe notepad.exe shown "${file%.txt}" "$wait_ms" >"$work/shown.txt" || shown=$?
  on_wine taskkill /im notepad.exe >/dev/null 2>&1 || true
  package_probe notepad.exe wait-exit "$wait_ms" || true
  [[ $shown -eq 0 ]] && cmp -s "$work/shown.txt" <(as_shown "$2") ||
    { echo "Notepad shows:"; cut -c 1-300 "$work/shown.txt"; return 1; }
}
check "Wine's Notepad shows README.txt as it is" \
  shown_by_notepad "$unpacked/README.txt" "$here/../../packaging/windows/README.txt"
check "and LICENSE.txt" shown_by_notepad "$unpacked/LICENSE.txt" "$here/../../LICENSE"

folder="$prefix/drive_c/Program Files/Tarvelo"
# An administrator's install (Wine's user is one) puts the entries in the
# Start menu of all users.
menu="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Тарвело"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarvelo'
installed() {
  local file
  for file in tarvelo.exe README.txt LICENSE.txt Uninstall.exe Uninstall.dat; do
    [[ -f "$folder/$file" ]] || { echo "no $file in $folder"; ls -la "$folder" 2>&1; return 1; }
  done
  [[ -f "$menu/Тарвело.lnk" && $(find "$menu" -name '*.lnk' | wc -l) -eq 2 ]] ||
    { echo "the Start menu folder holds:"; ls -la "$menu" 2>&1; return 1; }
  on_wine reg query "$key" >/dev/null 2>&1 || { echo "no $key"; return 1; }
}
# Checked as soon as the uninstaller has returned: it returns when done.
uninstalled() {
  [[ ! -e "$folder" ]] || { echo "$folder is still there:"; ls -la "$folder"; return 1; }
  [[ ! -e "$menu" ]] || { echo "$menu is still there:"; ls -la "$menu"; return 1; }
  ! on_wine reg query "$key" >/dev/null 2>&1 || { echo "$key is still there"; return 1; }
}
# The Start menu entry besides Тарвело itself, in the installer's language.
uninstall_entry() { find "$menu" -name '*.lnk' ! -name 'Тарвело.lnk' -printf '%f\n'; }
cyrillic_beside_name() { sed 's/Тарвело//g' | grep -qP '\p{Cyrillic}'; }
entry_in_english() { [[ -n "$(uninstall_entry)" ]] && ! uninstall_entry | cyrillic_beside_name; }
entry_in_macedonian() { uninstall_entry | cyrillic_beside_name; }

# Alt+F4 is lost while the window is not yet mapped and focused: tried
# again. Returns once the process has ended, which the uninstaller checks.
close_program() {
  local window attempt
  for ((attempt = 0; attempt < 5; attempt++)); do
    window=$(wait_for_window Тарвело) || return 1
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    sleep 0.5
    xdotool key alt+F4
    probe wait-gone 3000 && break
  done
  package_probe tarvelo.exe wait-exit "$wait_ms"
}

# The pages of a wizard, walked through to its end or to a message box:
# walk LANGUAGE TRANSCRIPT WIZARD.exe COMMAND... runs COMMAND in LANGUAGE,
# in the background (its pid in $wizard), and writes what each page of the
# program WIZARD.exe shows into TRANSCRIPT; returns the probe's exit code
# (4: a box).
walk() {
  in_language "$1" on_wine "${@:4}" >/dev/null 2>&1 &
  wizard=$!
  go_on "$2" "$3"
}
go_on() { package_probe "$2" walk "$wait_ms" >>"$1"; }
finished() {  # finished PID: the program ends with exit code 0
  wait_for_exit "$1" || return 1
  [[ $EXIT_CODE -eq 0 ]] || { echo "exit code $EXIT_CODE"; return 1; }
}
failed() {  # failed PID: the program ends with another exit code
  wait_for_exit "$1" || return 1
  [[ $EXIT_CODE -ne 0 ]] || { echo "exit code 0"; return 1; }
}

# What a user reads on the pages: the captions, the labels and buttons,
# without the fields' contents (a folder, a name) and the licence. A
# message box's buttons are Windows' own, in Windows' language.
labels() {
  awk -F '\t' '$1 == "page" || $1 == "box" { section = $1 }
    $1 == "caption" || ($1 == "control" && ($2 == "Static" || $2 == "Button") &&
      !(section == "box" && $2 == "Button"))' "$1"
}
in_macedonian() {  # every text has Cyrillic
  [[ -s "$1" ]] && ! labels "$1" | grep -vP '\p{Cyrillic}' || { echo "in $1"; return 1; }
}
in_english() {  # none has Cyrillic but in the program's name
  [[ -s "$1" ]] && ! labels "$1" | cyrillic_beside_name ||
    { labels "$1" | sed 's/Тарвело//g' | grep -P '\p{Cyrillic}'; echo "in $1"; return 1; }
}
# The line at the foot of the pages that have one.
branded() {
  local line=$'control\tStatic\t1028\tТарвело'
  grep -q "^$line\$" "$1" && ! grep -P '^control\tStatic\t1028\t' "$1" | grep -vxF "$line"
}
pages() { grep -c '^page' "$1"; }
# Every label, frame and button shows its whole text (the probe prints a
# "cut" line after one whose text GDI finds larger than its room).
texts_fit() {
  [[ -s "$1" ]] && ! grep -q '^cut' "$1" || { grep -B1 '^cut' "$1"; echo "in $1"; return 1; }
}
# No title bar ends (or starts) in a space.
titles_trimmed() {
  [[ -s "$1" ]] && ! grep -P '^caption\t(\s|.*\s$)' "$1" ||
    { grep -P '^caption\t(\s|.*\s$)' "$1" | cat -A; echo "in $1"; return 1; }
}
# LICENSE with each paragraph on one line, as the licence page shows it for
# its box to wrap.
reflowed_licence() {
  awk 'BEGIN { RS = ""; ORS = "" } { gsub(/\n/, " "); sub(/ +$/, ""); if (NR > 1) print "\n\n"; print }
    END { print "\n" }' "$here/../../LICENSE"
}
licence_shown() {  # the licence page shows the licence, Cyrillic and all
  grep -P '^control\tRichEdit20W\t' "$1" | cut -f 4 | cmp -s - <(as_shown <(reflowed_licence)) ||
    { grep -P '^control\tRichEdit20W\t' "$1" | cut -c 1-300; return 1; }
}

# --- Installed silently ------------------------------------------------------------
code=0
in_language en_US on_wine "$installer" /S >"$work/install.log" 2>&1 || code=$?
check "the installer, silent, exits with 0" test "$code" -eq 0
check "Program Files\\Tarvelo holds the program, the read-me, the licence and the uninstaller;" \
  installed
check "the Start menu folder Тарвело holds Тарвело and the uninstaller's entry, in English" \
  entry_in_english
check "the installed program is the zip's" cmp -s "$folder/tarvelo.exe" "$unpacked/tarvelo.exe"
same_texts() { cmp "$folder/README.txt" "$unpacked/README.txt" && cmp "$folder/LICENSE.txt" "$unpacked/LICENSE.txt"; }
check "and so are the read-me and the licence" same_texts

# The uninstaller's entry, read back through Windows' own reg (its export is
# UTF-16, so the Cyrillic names come through).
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
check "or to run silently" \
  registered QuietUninstallString '"\"C:\\Program Files\\Tarvelo\\Uninstall.exe\" /S"'

# The entry starts the program in the Documents folder of whoever starts it,
# never in the installation folder, as Windows reads the shortcut back.
starts_in_documents() {
  package_probe tarvelo.exe shortcut "$(windows_path "$menu/Тарвело.lnk")" >"$work/shortcut.txt" &&
    grep -qxF $'folder\t%USERPROFILE%\\\\Documents' "$work/shortcut.txt" &&
    grep -qxF $'target\tC:\\\\Program Files\\\\Tarvelo\\\\tarvelo.exe' "$work/shortcut.txt" ||
    { echo "the shortcut reads:"; cat "$work/shortcut.txt"; return 1; }
}
check "the Start menu entry starts the program in the user's Documents folder" starts_in_documents

# start.exe waits when it cannot start the target (its error box).
timeout "$X_WAIT" "$runner" "$prefix" start /unix "$menu/Тарвело.lnk" >/dev/null 2>&1 || true
check "the Start menu entry starts the installed program" probe wait-window "$wait_ms"

# --- While the program runs ---------------------------------------------------------
code=0
in_language en_US on_wine "$installer" /S >"$work/install-open.log" 2>&1 || code=$?
check "with the program open, the silent installer fails (exit code $code)" test "$code" -ne 0
code=0
in_language en_US on_wine "$folder/Uninstall.exe" /S >"$work/uninstall-open.log" 2>&1 || code=$?
check "and so does the silent uninstaller (exit code $code)" test "$code" -ne 0
check "which leaves everything installed" installed

# Page by page, in Macedonian: it asks to close the program, and goes on
# once it is closed.
code=0
walk mk_MK "$work/mk-uninstall.txt" uninstall.exe "$folder/Uninstall.exe" || code=$?
check "the uninstaller, with the program open, asks to close it" test "$code" -eq 4
check "having removed nothing yet" installed
check "and the program closes" close_program
check "after which it goes on when told to try again" package_probe uninstall.exe answer 4 "$wait_ms"
check "to its end" go_on "$work/mk-uninstall.txt" uninstall.exe
check "and returns 0" finished "$wizard"
check "when the program, its Start menu entries and its entry in Apps are gone" uninstalled
check "The uninstaller speaks Macedonian on every page and in its question" \
  in_macedonian "$work/mk-uninstall.txt"
check "and names the program at the foot of its pages" branded "$work/mk-uninstall.txt"
check "with every text whole" texts_fit "$work/mk-uninstall.txt"
check "and titles without a space at their end" titles_trimmed "$work/mk-uninstall.txt"

# --- Installed page by page ----------------------------------------------------------
check "The installer goes through its pages in Macedonian" \
  walk mk_MK "$work/mk-install.txt" "$name.exe" "$installer"
check "and returns 0" finished "$wizard"
check "every page in Macedonian" in_macedonian "$work/mk-install.txt"
check "naming the program, not NSIS, at the foot of the pages" branded "$work/mk-install.txt"
check "with the licence as it is, each paragraph one line that the box wraps" \
  licence_shown "$work/mk-install.txt"
check "with every text whole" texts_fit "$work/mk-install.txt"
check "and titles without a space at their end" titles_trimmed "$work/mk-install.txt"
check "Its finish page starts the program" probe wait-window "$wait_ms"
check "which closes" close_program
check "The installation is complete" installed
check "and the uninstaller's Start menu entry is in Macedonian" entry_in_macedonian

# The walk ends once Uninstall.exe has; start /wait's own exit code differs
# between Wine's releases.
check "The uninstaller's Start menu entry starts it, in English" \
  walk en_US "$work/en-uninstall.txt" uninstall.exe start /wait /unix "$menu/$(uninstall_entry)"
check "and it ends" wait_for_exit "$wizard"
check "when everything is gone, the Macedonian entry too" uninstalled
check "every page in English" in_english "$work/en-uninstall.txt"
check "with every text whole" texts_fit "$work/en-uninstall.txt"
check "and titles without a space at their end" titles_trimmed "$work/en-uninstall.txt"

check "The installer goes through its pages in English" \
  walk en_US "$work/en-install.txt" "$name.exe" "$installer"
check "and returns 0" finished "$wizard"
check "every page in English" in_english "$work/en-install.txt"
check "naming the program at the foot of the pages" branded "$work/en-install.txt"
check "with every text whole" texts_fit "$work/en-install.txt"
check "and titles without a space at their end" titles_trimmed "$work/en-install.txt"
check "the same pages as in Macedonian" test "$(pages "$work/en-install.txt")" -eq \
  "$(pages "$work/mk-install.txt")"
check "which closes" close_program

# --- Uninstalled silently ------------------------------------------------------------
code=0
in_language de_DE on_wine "$folder/Uninstall.exe" /S >"$work/uninstall.log" 2>&1 || code=$?
check "the uninstaller, silent, exits with 0" test "$code" -eq 0
check "once everything is gone" uninstalled

# A language it does not speak: English. (Installed afresh, as in English;
# free space may change meanwhile.)
check "The installer, in German, goes through its pages" \
  walk de_DE "$work/de-install.txt" "$name.exe" "$installer"
check "and returns 0" finished "$wizard"
check "in English, as they are in English" \
  diff <(sed 's/[0-9]/#/g' "$work/de-install.txt") <(sed 's/[0-9]/#/g' "$work/en-install.txt")

# Page by page over the program, which the finish page started.
code=0
walk en_US "$work/en-install-open.txt" "$name.exe" "$installer" || code=$?
check "The installer, with the program open, asks to close it" test "$code" -eq 4
check "in English" in_english "$work/en-install-open.txt"
check "and, told to cancel, stops" package_probe "$name.exe" answer 2 "$wait_ms"
check "and closes" package_probe "$name.exe" close "$wait_ms"
check "with an exit code that says so" failed "$wizard"
check "leaving the installation as it was" installed
check "and the program open" probe wait-window "$wait_ms"
check "which closes" close_program

echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
