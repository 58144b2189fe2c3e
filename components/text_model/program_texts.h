#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/text_model/output_area_commands.h"

namespace text_model {

struct MenuEntry;

// The program's own words, in one table keyed by what each names, for
// every back end. The window's own texts are Macedonian; the output area's
// menu speaks the user's language, as the system's own text controls do:
// a back end whose system has catalogs (Qt's) takes a menu entry from them,
// by its English words, and ours stand where a system has none (Windows).
enum class ProgramText {
  // The output area's context menu, one a command.
  kUndo,
  kRedo,
  kCut,
  kCopy,
  kPaste,
  kDelete,
  kSelectAll,
  // The save's progress: its button, its label ({0} and {1}: the megabytes
  // written and in all) and what it says once a stop was asked for that the
  // save cannot make.
  kCancel,
  kSaving,
  kSaveCannotStop,
  // A copy over the copy limit: {0} the characters selected, {1} the limit.
  kTooMuchToCopy,
  // Typing, pasting or dropping refused for want of room: {0} the limit.
  kNoRoom,
  // Where the caret is in the whole text, for a screen reader: {0} its line,
  // {1} the lines in all.
  kCaretPosition,
};

enum class Language { kEnglish, kMacedonian };

struct ProgramWords {
  // "&" before an access key, a tab before a shortcut's name; no English
  // for the window's own words, which are Macedonian in any language.
  std::string_view english;
  std::string_view macedonian;
};

ProgramWords WordsOf(ProgramText text) noexcept;
// The text in language, its places {0}, {1}... filled with values.
std::string TextOf(ProgramText text, Language language = Language::kMacedonian,
                   std::initializer_list<std::string_view> values = {});

// The entry of the context menu that a command is; the menu has these only.
ProgramText MenuText(Command command) noexcept;

// The context menu as shown, in order: a separator has no command; each
// entry's text is textOf's, with an access key where it has none.
struct MenuItem {
  std::optional<Command> command;
  std::string text;
  bool enabled = false;
};
std::vector<MenuItem> MenuItems(const std::vector<MenuEntry>& entries,
                                const std::function<std::string(Command)>& textOf);

}  // namespace text_model
