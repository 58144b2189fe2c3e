/*
 * Keeps one table of texts in English and Macedonian and turns its rows into finished strings and
 * menu items. WordsOf finds a row by its key, and TextOf picks the language and fills the numbered
 * places. For the context menu, MenuText maps a command to its key, while MenuItems asks a
 * caller's function for each entry's text, so the words may come from elsewhere than this table.
 */
#include "components/text_model/program_texts.h"

#include <array>
#include <utility>

#include "components/text_model/access_keys.h"
#include "components/text_model/output_area_controller.h"

namespace text_model {
namespace {

struct Row {
  // The key WordsOf compares, so the rows need not follow the enum's order.
  ProgramText text;
  ProgramWords words;
};

// The English of the menu's entries is that of Qt's own text controls, by
// which Qt's catalogs find theirs; Windows' shortcut names follow it.
constexpr std::array kTexts = {
    Row{ProgramText::kUndo, {"&Undo\tCtrl+Z", "&Врати\tCtrl+Z"}},
    Row{ProgramText::kRedo, {"&Redo\tCtrl+Y", "&Повтори\tCtrl+Y"}},
    Row{ProgramText::kCut, {"Cu&t\tCtrl+X", "&Исечи\tCtrl+X"}},
    Row{ProgramText::kCopy, {"&Copy\tCtrl+C", "&Копирај\tCtrl+C"}},
    Row{ProgramText::kPaste, {"&Paste\tCtrl+V", "&Залепи\tCtrl+V"}},
    Row{ProgramText::kDelete, {"Delete", "Избриши"}},
    Row{ProgramText::kSelectAll, {"Select All\tCtrl+A", "Избери сè\tCtrl+A"}},
    Row{ProgramText::kCancel, {"", "Откажи"}},
    Row{ProgramText::kSaving, {"", "Се зачувува: {0} од {1} MB"}},
    Row{ProgramText::kSaveCannotStop, {"", "Ова зачувување не може да се прекине."}},
    Row{ProgramText::kTooMuchToCopy,
        {"",
         "Избрани се {0} знаци, а најмногу {1} може да се копираат одеднаш. Целиот текст се "
         "зачувува со «Сними»"}},
    Row{ProgramText::kNoRoom, {"", "Нема место за повеќе: полето има најмногу {0} знаци"}},
    Row{ProgramText::kCaretPosition, {"", "ред {0} од {1}"}},
};

}  // namespace

// The views point into string literals, so they stay valid after the call. A key without a row
// gives two empty views, which TextOf turns into an empty string.
ProgramWords WordsOf(ProgramText text) noexcept {
  for (const Row& row : kTexts) {
    if (row.text == text) return row.words;
  }
  return {};
}

std::string TextOf(ProgramText text, Language language,
                   std::initializer_list<std::string_view> values) {
  const ProgramWords words = WordsOf(text);
  // The window's own words are the same in every language.
  const std::string_view pattern =
      language == Language::kEnglish && !words.english.empty() ? words.english : words.macedonian;
  std::string filled;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    // A place is exactly three bytes, so one cut short at the pattern's end is plain text.
    const bool place = pattern[at] == '{' && at + 2 < pattern.size() && pattern[at + 2] == '}';
    // values.size() stands for "no place here". A character below '0' wraps to a huge index, so it
    // fails the range check too.
    const auto index = place ? static_cast<std::size_t>(pattern[at + 1] - '0') : values.size();
    if (index < values.size()) {
      // Filled values are not scanned again, so braces inside them stay as they are. With "3" and
      // "12", "{0} од {1} MB" gives "3 од 12 MB".
      filled.append(values.begin()[index]);
      // The loop's own step passes the third byte.
      at += 2;
    } else {
      // A place with no value for its number is also copied, brace first.
      filled.push_back(pattern[at]);
    }
  }
  return filled;
}

ProgramText MenuText(Command command) noexcept {
  switch (command) {
    case Command::kUndo:
      return ProgramText::kUndo;
    case Command::kRedo:
      return ProgramText::kRedo;
    case Command::kCut:
      return ProgramText::kCut;
    case Command::kCopy:
      return ProgramText::kCopy;
    case Command::kPaste:
      return ProgramText::kPaste;
    case Command::kDeleteSelection:
      return ProgramText::kDelete;
    default:
      // Any command without a case above gets this text, so a new menu command needs its own case.
      return ProgramText::kSelectAll;
  }
}

std::vector<MenuItem> MenuItems(const std::vector<MenuEntry>& entries,
                                const std::function<std::string(Command)>& textOf) {
  std::vector<std::string> texts;
  texts.reserve(entries.size());
  for (const MenuEntry& entry : entries) {
    // A separator keeps an empty text, so that texts and entries still match by index below.
    texts.push_back(entry.command ? textOf(*entry.command) : std::string());
  }
  // A system's catalogs leave some entries without an access key.
  texts = WithAccessKeys(std::move(texts));
  std::vector<MenuItem> items;
  items.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    items.push_back({entries[i].command, std::move(texts[i]), entries[i].enabled});
  }
  return items;
}

}  // namespace text_model
