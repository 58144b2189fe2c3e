#!/usr/bin/env bash
# translations_test.sh TRANSLATED_PROGRAM
#
# Starts the program (offscreen) with LANG set as a German, a Macedonian and
# an English (C locale) user has it, and checks what Qt draws in it: the
# fields' and the output area's context menus, the save dialog and the error
# box's button speak the user's language; the program's own message stays as
# it is. The save dialog names the type of a listing's file in that language
# too, in a column wide enough for the name: the MIME database's name where
# it has one in the language (German), else the program's (Macedonian). The
# locales are made for the test, so that the machine needs none.
set -euo pipefail
program=$(realpath "$1")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mkdir -p "$work/locales" "$work/home" "$work/listings"
# The save dialog opens in the current folder, here with a listing's file.
printf '1  2  ' >"$work/listings/numbers.txt"
cd "$work/listings"
for locale in de_DE mk_MK; do
  localedef --no-archive -i "$locale" -f UTF-8 "$work/locales/$locale.UTF-8" 2>"$work/localedef.log" \
    || { cat "$work/localedef.log" >&2; echo "FAIL: cannot make $locale.UTF-8" >&2; exit 1; }
done

# check LANG EXPECTED: runs the program under LANG alone and compares its report.
check() {
  local lang=$1 expected=$2 seen
  if ! seen=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$lang" LOCPATH="$work/locales" \
      QT_QPA_PLATFORM=offscreen HOME="$work/home" XDG_RUNTIME_DIR="$work" \
      "$program" 2>"$work/stderr.log"); then
    cat "$work/stderr.log" >&2
    fail "the program failed under LANG=$lang"
    return
  fi
  if [[ "$seen" != "$expected" ]]; then
    fail "under LANG=$lang Qt showed"$'\n'"$seen"$'\n'"instead of"$'\n'"$expected"
  fi
}

message="box text: 'abc' is not a valid integer value."
# The English and German names of plain text in the MIME database this
# machine has: its English changes between versions ("plain text document"
# in Debian 12, "Plain text document" in 13).
english_text=$(sed -n 's|^ *<comment>\(.*\)</comment>$|\1|p' /usr/share/mime/text/plain.xml)
german_text=$(sed -n 's|^ *<comment xml:lang="de">\(.*\)</comment>$|\1|p' \
  /usr/share/mime/text/plain.xml)

check C "field menu: &Undo|&Redo|Cu&t|&Copy|&Paste|&Delete|&Select All
output menu: &Undo|&Redo|Cu&t|&Copy|&Paste|&Delete|&Select All
dialog buttons: &Save|Cancel
dialog labels: Look in:|File &name:|Files of type:
dialog columns: Name|Size|Type|Date Modified
dialog file type: $english_text|whole
dialog list menu: &Rename|&Delete|Show &hidden files|&New Folder
$message
box button: OK"

# Qt's own German catalog, from qt6-translations-l10n. "OK" is German too.
check de_DE.UTF-8 "field menu: &Rückgängig|Wieder&herstellen|&Ausschneiden|&Kopieren|Einf&ügen|&Löschen|All&es auswählen
output menu: &Rückgängig|Wieder&herstellen|&Ausschneiden|&Kopieren|Einf&ügen|&Löschen|All&es auswählen
dialog buttons: S&peichern|Abbrechen
dialog labels: Suchen in:|Datei&name:|Dateien des Typs:
dialog columns: Name|Größe|Typ|Änderungsdatum
dialog file type: $german_text|whole
dialog list menu: &Umbenennen|&Löschen|&Versteckte Dateien anzeigen|&Neues Verzeichnis
$message
box button: OK"

# The program's own catalog: Qt has no Macedonian one.
check mk_MK.UTF-8 "field menu: &Врати|&Повтори|&Исечи|&Копирај|&Залепи|Из&бриши|Изб&ери сè
output menu: &Врати|&Повтори|&Исечи|&Копирај|&Залепи|Из&бриши|Изб&ери сè
dialog buttons: &Зачувај|Откажи
dialog labels: Барај во:|&Име на датотеката:|Датотеки од тип:
dialog columns: Име|Големина|Тип|Датум на измена
dialog file type: обичен текстуален документ|whole
dialog list menu: &Преименувај|&Избриши|Прикажи ги &скриените датотеки|&Нова папка
$message
box button: Во ред"

if ((failures > 0)); then exit 1; fi
echo "translations: all checks passed"
