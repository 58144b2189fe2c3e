#!/usr/bin/env bash
# Orca, the screen reader, over the real program: Xvfb with openbox, a
# session bus of its own with the accessibility bus on it, Orca started with
# a debug log and settings of its own, the program driven by keys. What Orca
# speaks, the log's SPEECH OUTPUT lines, is what a blind user hears.
#   screen_reader_test.sh PROGRAM              a short listing, the error box,
#                                              typing
#   screen_reader_test.sh PROGRAM full-range   the full 32-bit range, read
#                                              line by line and by say all,
#                                              and say all over 1..10^7
set -euo pipefail
program=$(realpath "$1")
# The Qt the program runs on, as 604 for 6.4: what it can tell a reader.
qt_version_name=$(ldd "$program" | sed -nE 's/.*libQt6Core\.so\.6 => ([^ ]+).*/\1/p' |
  xargs -r readlink -f | sed -nE 's/.*\.so\.([0-9]+\.[0-9]+)\.[0-9]+$/\1/p')
qt_version=$(awk -F. '{ printf "%d%02d", $1, $2 }' <<<"${qt_version_name:-0.0}")
part=${2:-short}
here=$(cd "$(dirname "$0")" && pwd)

# Orca's own words (role names, its messages) are translated: it runs in a
# locale every system has, and the checks look for the program's words and
# numbers, and for Orca's English role names (a push button is a "push
# button" to Orca 43, a "button" to Orca 48).
export LC_ALL=C.UTF-8 LANG=C.UTF-8 LANGUAGE=
unset QT_QPA_PLATFORMTHEME XDG_CURRENT_DESKTOP
# Everything below runs on a session bus of its own, which ends with it, and
# with a runtime folder of its own, where the accessibility bus's socket goes.
if [[ -z "${TARVELO_SESSION_BUS:-}" ]]; then
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
  TARVELO_SESSION_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

source "$here/../support/x-session.sh"
source "$here/../support/checks.sh"
start_x_session
work=$(mktemp -d)
cleanup() {
  [[ -n "${PROGRAM_PID:-}" ]] && kill "$PROGRAM_PID" 2>/dev/null
  if [[ -n "${ORCA_PID:-}" ]]; then
    kill "$ORCA_PID" 2>/dev/null
    for ((i = 0; i < 100; i++)); do kill -0 "$ORCA_PID" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$ORCA_PID" 2>/dev/null || true
  fi
  [[ -n "${SCRIPT_PID:-}" ]] && kill "$SCRIPT_PID" 2>/dev/null || true
  stop_x_session
  if [[ "${failures:-1}" -ne 0 && -f "$work/orca.log" ]]; then
    echo "what Orca said:"; spoken | sed 's/^/  /'
  fi
  # Orca's whole debug log, for a look at why it said what it said.
  if [[ -n "${TARVELO_ORCA_LOG:-}" && -f "$work/orca.log" ]]; then
    cp "$work/orca.log" "$TARVELO_ORCA_LOG"
  fi
  rm -rf "$work" "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT

# Orca's settings: speech on (Orca logs what it speaks; with speech off it
# speaks none of its messages, an announcement among them), no braille, and
# typed characters echoed from the text's own change events rather than
# from the keys, so that the echo shows what the program tells. Say all
# needs a speech server too: Orca reads on line by line as each is spoken,
# and puts the caret where the speech is; without one it reads a text
# through at once and sets no caret. Speech goes to a speech-dispatcher of
# the test's own (its socket in the test's runtime folder), whose one
# synthesizer speaks each text silently in a fiftieth of a second, to a null
# audio output (a module whose speech ends at once loses the end of one now
# and then on a busy machine, and Orca waits for it for ever);
# while the file "slow" is there, it speaks for minutes instead, once it
# has made the file "speaking", so that a key can stop say all as a
# listener stops it, in the middle of a line.
mkdir -p "$work/home" "$work/config/speech-dispatcher/modules"
echo "default_driver=null" >"$work/home/.libao"
cat >"$work/config/speech-dispatcher/speechd.conf" <<EOF
LogLevel 3
LogDir "$work"
AudioOutputMethod "libao"
AddModule "silent" "sd_generic" "silent.conf"
DefaultModule silent
EOF
cat >"$work/config/speech-dispatcher/modules/silent.conf" <<EOF
GenericExecuteSynth "printf %s \'\$DATA\' >/dev/null; if test -e '$work/slow'; then touch '$work/speaking'; sleep 300; else sleep 0.02; fi"
GenericLanguage "en" "en" "utf-8"
AddVoice "en" "MALE1" "silent"
EOF
mkdir "$work/prefs"
cat >"$work/prefs/user-settings.conf" <<EOF
{"general": {"enableSpeech": true, "enableBraille": false, "enableKeyEcho": false,
             "enableEchoByCharacter": true, "enableEchoByWord": false,
             "enableEchoBySentence": false, "firstStart": false},
 "pronunciations": {}, "keybindings": {},
 "profiles": {"default": {"profile": ["Default", "default"],
                          "pronunciations": {}, "keybindings": {}}}}
EOF

# Each utterance Orca made, one a line.
spoken() {
  tr -d '\r' <"$work/orca.log" 2>/dev/null | grep -a "SPEECH OUTPUT: '" |
    sed -E "s/.*SPEECH OUTPUT: '//; s/' ?(\{.*)?$//" || true
}
said=0  # utterances heard before the keys pressed last
mark() { said=$(spoken | wc -l); }

# hear PATTERN [SECONDS]: waits for Orca to say something that matches the
# extended regular expression PATTERN after the last mark; SAID is it.
hear() {
  local pattern=$1 seconds=${2:-30} i
  for ((i = 0; i < seconds * 10; i++)); do
    SAID=$(spoken | tail -n +"$((said + 1))" | grep -E -m 1 -- "$pattern" || true)
    [[ -n "$SAID" ]] && return 0
    sleep 0.1
  done
  echo "Orca said nothing like /$pattern/; after the keys it said:"
  spoken | tail -n +"$((said + 1))" | sed 's/^/  /'
  return 1
}

# press KEYS...: the keys, one after another, after a mark.
press() { mark; xdotool key --delay 100 "$@"; }
# hold MODIFIER KEY PATTERN: KEY with MODIFIER held until Orca has answered,
# as a person holds it: Orca reads the modifiers as they are when the caret
# moves.
hold() {
  mark
  xdotool keydown "$1" key "$2"
  local heard=0
  hear "$3" || heard=$?
  xdotool keyup "$1"
  return $heard
}
type_text() { mark; xdotool type --delay 60 -- "$1"; }

# A line of the listing as Orca read it: its numbers, each one more than the
# one before. FIRST and LAST are its ends.
numbers_of() {
  local numbers previous="" n
  mapfile -t numbers < <(grep -oE -- '-?[0-9]+' <<<"$1")
  [[ ${#numbers[@]} -gt 0 ]] || { echo "no numbers in '$1'"; return 1; }
  for n in "${numbers[@]}"; do
    if [[ -n "$previous" && $n -ne $((previous + 1)) ]]; then
      echo "'$1' skips from $previous to $n"
      return 1
    fi
    previous=$n
  done
  FIRST=${numbers[0]}
  LAST=${numbers[-1]}
}
# line_after PATTERN KEY...: the keys, then the line Orca reads, whose first
# number must follow the last one read before.
next_line() {
  local last=$LAST
  press "$@"
  hear '[0-9]' && numbers_of "$SAID" && [[ $FIRST -eq $((last + 1)) ]] ||
    { echo "after $last Orca read '$SAID'"; return 1; }
}
previous_line() {
  local first=$FIRST
  press "$@"
  hear '[0-9]' && numbers_of "$SAID" && [[ $LAST -eq $((first - 1)) ]] ||
    { echo "before $first Orca read '$SAID'"; return 1; }
}
# A page away: a line before or after the one read last.
later_line() {
  local last=$LAST
  press "$@"
  hear '[0-9]' && numbers_of "$SAID" && [[ $FIRST -gt $last ]] ||
    { echo "after $last Orca read '$SAID'"; return 1; }
}
earlier_line() {
  local first=$FIRST
  press "$@"
  hear '[0-9]' && numbers_of "$SAID" && [[ $LAST -lt $first ]] ||
    { echo "before $first Orca read '$SAID'"; return 1; }
}
# The line Orca read is the area's last or first, by its last or first number.
line_ends_with() { numbers_of "$SAID" && [[ $LAST -eq $1 ]] || { echo "read '$SAID'"; return 1; }; }
line_starts_with() { numbers_of "$SAID" && [[ $FIRST -eq $1 ]] || { echo "read '$SAID'"; return 1; }; }

# --- Say all ------------------------------------------------------------------------
# Each line say all read, one a line: the utterances Orca hands the speech
# server as it reads on, which its log shows as it makes them.
read_aloud() {
  tr -d '\r' <"$work/orca.log" 2>/dev/null | grep -a "SAY ALL: " |
    sed -E "s/.*SAY ALL: .* '(.*)' \([0-9]+-[0-9]+, current: -?[0-9]+\)$/\1/" || true
}
at_least_read() { (($(read_aloud | tail -n +"$((read_before + 1))" | wc -l) >= $1)); }
# The numbers read since say all started: in order, each one more than the
# one before, from FIRST (LAST is the last); LINES is how many lines.
read_in_order() {
  local first=$1 numbers n expected
  mapfile -t numbers < <(read_aloud | tail -n +"$((read_before + 1))" | grep -oE -- '-?[0-9]+')
  LINES=$(read_aloud | tail -n +"$((read_before + 1))" | wc -l)
  [[ ${#numbers[@]} -gt 0 ]] || { echo "say all read no number"; return 1; }
  expected=$first
  for n in "${numbers[@]}"; do
    if [[ $n -ne $expected ]]; then
      echo "say all read $n where $expected was due, in line $(read_aloud |
        tail -n +"$((read_before + 1))" | grep -n -m 1 -- "$n" | cut -d: -f1) of $LINES"
      return 1
    fi
    expected=$((n + 1))
  done
  LAST=${numbers[-1]}
}
# What the caret reads on from, through the accessibility bus: the rest of
# its line, then the next line.
caret_text() { /usr/bin/python3 "$here/caret_text.py" "$PROGRAM_PID"; }
# The caret is where the speech stopped: at the start of the line being
# spoken when the key came, or, between lines, past the last one spoken.
caret_where_speech_stopped() {
  local first numbers
  CARET_TEXT=$(caret_text) || return 1
  first=$(head -n 1 <<<"$CARET_TEXT" | grep -oE -- '-?[0-9]+' | head -n 1)
  mapfile -t numbers < <(read_aloud | tail -n 1 | grep -oE -- '-?[0-9]+')
  [[ -n "$first" && ${#numbers[@]} -gt 0 ]] &&
    [[ $first -eq ${numbers[0]} || $first -eq $((numbers[-1] + 1)) ]]
}
# Utterances other than say all's that have digits, logged between say all's
# first line since the mark and its last.
said_during_say_all() {
  tr -d '\r' <"$work/orca.log" | awk -v skip="$read_before" '
    /SAY ALL: / { if (++lines > skip) { inside = 1; count += pending; pending = 0 }; next }
    inside && /SPEECH OUTPUT: .*[0-9]/ { pending++ }
    END { print count + 0 }'
}
# say_all FIRST LINES: KP_Add from the caret, at the start of a line whose
# first number is FIRST, until at least LINES lines are read; then Ctrl
# stops it, as it stops any speech.
say_all() {
  local first=$1 lines=$2 count after
  read_before=$(read_aloud | wc -l)
  rm -f "$work/slow" "$work/speaking"
  xdotool key KP_Add
  check "say all reads on, $lines lines and more" eventually 900 at_least_read "$lines"
  # A line that takes its time to say, and Ctrl pressed as it is said.
  touch "$work/slow"
  check "a line is being said" eventually 120 test -e "$work/speaking"
  xdotool key Control_L
  check "Ctrl stops say all, the caret where the speech stopped" \
    eventually 120 caret_where_speech_stopped
  rm -f "$work/slow"
  count=$(read_aloud | wc -l)
  check "in order from $first, no number left out or read twice" read_in_order "$first"
  echo "say all read $LINES lines, $first to $LAST; the caret reads on from:"
  sed 's/^/  /' <<<"$CARET_TEXT"
  check "nothing else is said meanwhile: no window that moved read as new text, no word of where the caret is" \
    test "$(said_during_say_all)" -eq 0
  after=$(sed -n 2p <<<"$CARET_TEXT" | grep -oE -- '-?[0-9]+' | head -n 1)
  press Down
  check "Down then reads the line after the caret's" hear '[0-9]'
  check "which starts with $after" line_starts_with "$after"
  check "and say all has read no more" test "$(read_aloud | wc -l)" -eq "$count"
}

# --- Orca, then the program -------------------------------------------------------
# Orca writes its debug log through a buffer, line by line only to a
# terminal: so it writes to one, and script(1) copies what it writes to the
# log as it comes. Orca refuses to start beside any other Orca of the same
# user on the machine, the tests of another build among them: it runs in a
# process namespace of its own, where it sees only its own (a user who is
# not root makes one in a user namespace of their own). Where none can be
# made, in a chroot, it runs as it is.
isolate="unshare --pid --fork --mount-proc --kill-child"
[[ $(id -u) -eq 0 ]] || isolate="unshare --user --map-current-user --pid --fork --mount-proc --kill-child"
$isolate true 2>/dev/null || isolate=""
# Orca listens once the accessibility registry has its listeners.
a11y_bus=""
orca_listens() {
  [[ -n "$a11y_bus" ]] || a11y_bus=$(dbus-send --session --print-reply=literal \
    --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ') || true
  [[ -n "$a11y_bus" ]] && dbus-send --bus="$a11y_bus" --print-reply \
    --dest=org.a11y.atspi.Registry /org/a11y/atspi/registry \
    org.a11y.atspi.Registry.GetRegisteredEvents 2>/dev/null | grep -q 'Object:TextCaretMoved'
}
# Starts Orca and waits until it listens. Returns 2 when Orca refused to run
# beside another, 1 when it ended for another reason.
start_orca() {
  script -qfec "exec env HOME='$work/home' XDG_CONFIG_HOME='$work/config' $isolate \
    orca --debug-file /dev/tty -u '$work/prefs'" "$work/orca.log" \
    </dev/null >"$work/orca.out" 2>&1 &
  SCRIPT_PID=$!
  for ((i = 0; i < 100; i++)); do
    ORCA_PID=$(pgrep -P "$SCRIPT_PID" | head -n 1 || true)
    [[ -n "$ORCA_PID" ]] && break
    sleep 0.1
  done
  for ((i = 0; i < 600; i++)); do
    orca_listens && return 0
    if ! kill -0 "$SCRIPT_PID" 2>/dev/null; then
      grep -q 'Another screen reader process is already running' "$work/orca.log" && return 2
      echo "Orca ended:"
      tail -5 "$work/orca.log"
      return 1
    fi
    sleep 0.1
  done
  # Still not listening: the check below says so.
}
# Without a namespace, another Orca of this user (another build's test in
# another chroot on the machine) is waited for: the tests end theirs within
# their bound, half an hour at the most. Two tests that started theirs at once, and were each refused for
# the other's, try again after pauses of different lengths. A user's own
# screen reader is waited for too but never replaced, and the test says so.
other_orcas() { pgrep -u "$(id -u)" -x orca >/dev/null; }
wait_for_other_orcas() {
  eventually 1800 eval '! other_orcas' || {
    echo "another Orca of this user runs on this machine, and no process namespace can be"
    echo "made to run the test's own beside it: $(pgrep -a -u "$(id -u)" -x orca | head -n 3)"
    exit 1
  }
}
[[ -n "$isolate" ]] || wait_for_other_orcas
for ((attempt = 1; ; attempt++)); do
  started=0
  start_orca || started=$?
  [[ $started -eq 1 ]] && exit 1
  [[ $started -eq 0 ]] && break
  if [[ -n "$isolate" || $attempt -eq 5 ]]; then
    echo "Orca refused to run beside another Orca $attempt times:"
    tail -5 "$work/orca.log"
    exit 1
  fi
  wait_for_other_orcas
  sleep "$((RANDOM % 40 / 10)).$((RANDOM % 10))"
done
check "Orca listens to the accessibility bus" orca_listens

mark
"$program" >"$work/program.log" 2>&1 &
PROGRAM_PID=$!
WINDOW=$(wait_for_window "Тарвело" 60)
xdotool windowactivate --sync "$WINDOW" 2>/dev/null || true
check "the main window is a frame with the program's title" hear '^Тарвело frame'
check "the output area, focused first, by its name and role" hear '^Резултат text'

# Into the fields and onto «Почни» by Tab, typing the bounds.
enter_bounds() {
  press Tab
  check "Tab reaches the field «Од»" hear '^Од text'
  type_text "$1"
  press Tab
  check "then the field «До»" hear '^До text'
  type_text "$2"
  press Tab
  check "then «Почни», by its caption" hear '^Почни (push )?button'
}
# back_to_the_area UPPER [SECONDS]: from «Почни» back through «До», which
# holds UPPER, selected whole as Tab selects it, and read so.
back_to_the_area() {
  press shift+Tab
  hear '^До text' "${2:-30}"
  check "Shift+Tab into «До» says its whole text selected" hear "^$1 selected"
  press shift+Tab shift+Tab
  check "Shift+Tab goes back to the output area" hear '^Резултат'
}

# Orca's "where am I" (KP_Enter) in the output area says where the caret is
# in the whole listing, "ред 5 од 100" (the counts grouped as the locale
# groups them): Orca 43 with the area's name, as its label, "Резултат, ред 5
# од 100 text", Orca 48 after its line, as its description. LINE and LINES
# are what it said. Orca 48 keeps a description it has spoken for up to two
# seconds, until its generator's cache is cleared (it logs "GENERATOR:
# Clearing cache."): where am I waits for that, as a person takes a moment.
generator_clearings() { tr -d '\r' <"$work/orca.log" | grep -c 'GENERATOR: Clearing cache' || true; }
where_am_i() {
  LINE=0 LINES=0
  local clearings
  clearings=$(generator_clearings)
  if [[ $clearings -gt 0 ]]; then
    eventually 60 eval '[[ $(generator_clearings) -gt $clearings ]]' ||
      { echo "Orca's generator kept its cache for a minute"; return 1; }
  fi
  press KP_Enter
  hear 'ред [0-9][^[:alpha:]]* од [0-9]' || return 1
  echo "  where am I: $(spoken | tail -n +"$((said + 1))" | tr '\n' '|')"
  local position
  position=$(grep -oE 'ред [0-9][^[:alpha:]]* од [0-9][^[:alpha:]]*' <<<"$SAID" | head -n 1)
  position=${position#ред }
  LINE=$(tr -cd 0-9 <<<"${position%% од *}")
  LINES=$(tr -cd 0-9 <<<"${position#* од }")
  [[ -n "$LINE" && -n "$LINES" ]] || { echo "Orca said '$SAID'"; LINE=0 LINES=0; return 1; }
}
# at_line EXPECTED [LINES]: where am I says line EXPECTED (of LINES).
at_line() {
  where_am_i || return 1
  [[ $LINE -eq $1 && ( -z "${2:-}" || $LINES -eq $2 ) ]] ||
    { echo "Orca said '$SAID': line $LINE of $LINES, not $1${2:+ of $2}"; return 1; }
}
# Where am I at the start and the end of the listing and after moving the
# caret; ALL is the number of lines it says there are.
where_am_i_in_the_listing() {
  press ctrl+Home
  check "where am I at the start says line 1" at_line 1
  local all=${LINES:-0}
  check "of more lines than one" test "$all" -gt 1
  press Down
  hear '[0-9]' || true
  check "where am I after Down says line 2, of as many" at_line 2 "$all"
  press ctrl+End
  hear '[0-9]' || true
  check "where am I at the end says the last line" at_line "$all" "$all"
  press Up
  hear '[0-9]' || true
  check "and after Up the one before it" at_line $((all - 1)) "$all"
  ALL=$all
}
# The listing lower..upper read line by line, and selected.
read_the_listing() {
  local lower=$1 upper=$2 line last
  check "Ctrl+End reads the last line" hold ctrl End '[0-9]'
  check "the listing's, ending in $upper" line_ends_with "$upper"
  check "Up reads the line before" previous_line Up
  check "and Up again the one before that" previous_line Up
  check "Page Up reads a line a page before" earlier_line Prior
  check "Page Down one a page after that" later_line Next
  check "Ctrl+Home reads the first line" hold ctrl Home '[0-9]'
  check "starting with $lower" line_starts_with "$lower"
  check "Down reads the next line" next_line Down
  check "and Down again the one after that" next_line Down
  line=$SAID
  last=$LAST
  press Home
  check "Shift+End reads the selection, the line from its start" hold shift End '[0-9]'
  check "all of the line" test "$(echo $SAID)" == "$(echo $line)"
  check "Shift+Down reads what it adds, the next line" hold shift Down '[0-9]'
  check "whose numbers follow" line_starts_with $((last + 1))
}

if [[ "$part" == short ]]; then
  enter_bounds 1 100
  press space
  back_to_the_area 100
  read_the_listing 1 100
  where_am_i_in_the_listing

  # A bound that is no number: the error box says why.
  press Tab
  check "Tab from the area reaches «Од» again" hear '^Од text'
  check "and says its whole text selected" hear '^1 selected'
  press ctrl+a
  type_text abc
  press Tab Tab
  check "and «Почни»" hear '^Почни (push )?button'
  press space
  check "the error box is read with its message" hear "'abc' is not a valid integer value"
  press Return
  check "and once it is closed, «Почни» again" hear '^Почни (push )?button'

  # Typing into the area, and deleting: each character echoed.
  press Tab Tab Tab
  check "Tab goes round to the output area" hear '^Резултат'
  press ctrl+a
  type_text 7
  check "a typed character is echoed" hear '^7$'
  type_text 8
  check "and the next" hear '^8$'
  press BackSpace
  check "a deleted one too" hear '^8$'

  # A letter with its accent, pasted: Right over it says both, as one
  # character, as the caret steps over it.
  accented=$'\xd0\xbc\xd0\xb5\xcc\x81\xd0\xb4 \xd0\xb5\xcc\x81\xd0\xb6'  # ме́д е́ж
  printf '%s' "$accented" | xclip -selection clipboard
  check "the clipboard holds the accented text" \
    eventually "$X_WAIT" eval '[[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$accented" ]]'
  press ctrl+a ctrl+v
  press Home
  check "Home says the pasted text's first letter" hear $'^\xd0\xbc$'
  press Right
  check "Right over «е́» says the letter with its accent" hear $'^\xd0\xb5\xcc\x81$'
  press Right
  check "and Right again the letter after it" hear $'^\xd0\xb4$'

  # Typing into a full area is refused, and heard so where Qt can tell a
  # reader (its announcements, from Qt 6.8 on); before that it only beeps.
  full=$(printf '%*s' 256 '' | tr ' ' x)
  printf '%s' "$full" | xclip -selection clipboard
  check "the clipboard holds 256 characters" \
    eventually "$X_WAIT" eval '[[ "$(xclip -o -selection clipboard 2>/dev/null)" == "$full" ]]'
  press ctrl+a ctrl+v
  check "Ctrl+Home reads the pasted characters" hold ctrl Home 'x'
  press ctrl+End
  hear 'x' || true
  type_text y
  if [[ $qt_version -ge 608 ]]; then
    check "a character typed into the full area is refused aloud" \
      hear 'Нема место за повеќе: полето има најмногу 256 знаци'
    press ctrl+v
    check "and so is a paste" hear 'Нема место за повеќе'
  else
    echo "skipped: Qt $qt_version_name has no announcements; the refusal is only a beep"
  fi

  # A long save into a pipe read slowly (64 KiB every 0.2 s, some 21 s for
  # 1..1000000): Orca reads the progress dialog and its percentage, and the
  # program answers an accessibility client all the while (measured).
  mkfifo "$work/slow.txt"
  slow_reader() {
    local got
    while got=$(dd bs=65536 count=1 iflag=fullblock status=none | wc -c) && ((got > 0)); do
      sleep 0.2
    done
    touch "$work/slow.done"
  }
  slow_reader <"$work/slow.txt" &
  slow=$!
  press Tab
  check "Tab from the area reaches «Од»" hear '^Од text'
  press ctrl+a
  type_text 1
  press Tab
  press ctrl+a
  type_text 1000000
  press Tab
  check "and «Почни» again" hear '^Почни (push )?button'
  press space
  press Tab
  check "Tab goes on to «Сними»" hear '^Сними (push )?button'
  save_said=$said
  # The same requests while the program waits for input: the baseline.
  /usr/bin/python3 "$here/accessibility_intervals.py" "$PROGRAM_PID" "$work/none" 200 \
    >"$work/intervals-idle.txt" 2>&1 || true
  press space
  hear 'dialog' 60 || true
  sleep 1
  type_text "$work/slow"
  /usr/bin/python3 "$here/accessibility_intervals.py" "$PROGRAM_PID" "$work/slow.done" \
    >"$work/intervals.txt" 2>&1 &
  intervals=$!
  press Return
  check "the progress dialog is read out by its title" hear '^Тарвело (dialog|alert)' 60
  check "with its «Откажи» as a button" hear '^Откажи (push )?button' 60
  check "and Orca speaks the share saved, as for any progress bar" hear '^[0-9]+ percent' 60
  # A pipe is written in place: Esc cannot stop it, and Orca says so.
  press Escape
  check "Esc: a save that cannot stop says so, and Orca reads it" \
    hear 'Ова зачувување не може да се прекине' 60
  wait "$slow" || true
  wait "$intervals" || true
  echo "idle, the program $(cat "$work/intervals-idle.txt")"
  echo "during the slow save, the program $(cat "$work/intervals.txt")"
  echo "what Orca said from «Сними» to the save's end:"
  spoken | tail -n +"$((save_said + 1))" | sed 's/^/  /'
  said=$save_said
  check "the program answered accessibility requests through the save" \
    grep -q '^answered [1-9]' "$work/intervals.txt"
fi

if [[ "$part" == full-range ]]; then
  enter_bounds -2147483648 2147483647
  press space
  # Orca answers once the listing is done and the window takes keys again.
  back_to_the_area 2147483647 600
  read_the_listing -2147483648 2147483647
  where_am_i_in_the_listing
  check "the full range has more than a hundred million lines" test "$ALL" -gt 100000000
  # The middle: a middle click halfway down the vertical scroll bar (at the
  # area's right edge, 192 + 473 and 32 + 313 in the window) takes its thumb
  # there, and a click into the text there puts the caret on a line.
  # Orca says nothing of a caret a click moved: where am I is asked at once.
  xdotool mousemove --window "$WINDOW" 656 188 click 2
  xdotool mousemove --window "$WINDOW" 232 188 click 1
  check "where am I in the middle says a line near the middle" where_am_i
  check "between two fifths and three fifths of $ALL" \
    test $((LINE * 5)) -gt $((ALL * 2)) -a $((LINE * 5)) -lt $((ALL * 3))
  # Say all from the first line, far past the window of lines offered
  # around the caret.
  check "Ctrl+Home reads the first line again" hold ctrl Home '[0-9]'
  say_all -2147483648 2000

  # 1..10^7, from a caret pages into it, in the middle of the offered window.
  press Tab
  check "Tab from the area reaches «Од»" hear '^Од text'
  press ctrl+a
  type_text 1
  press Tab
  press ctrl+a
  type_text 10000000
  press Tab
  check "and «Почни»" hear '^Почни (push )?button'
  press space
  back_to_the_area 10000000 600
  check "the area reads its first line" hear '^1  2  3 '
  check "from 1" line_starts_with 1
  # The caret at the start of each line, as it was on the first.
  for ((page = 0; page < 12; page++)); do
    check "Page Down reads a line a page on" later_line Next
  done
  say_all "$FIRST" 2000
fi

check "the program is still running" kill -0 "$PROGRAM_PID"
echo "$passes passed, $failures failed"
[[ $failures -eq 0 ]]
