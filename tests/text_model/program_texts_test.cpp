/*
 * Checks the program's own wording: how values fill the numbered places of a text, which words a
 * menu command has in each language, and how menu entries become items. MenuText gives the text
 * that WordsOf and TextOf then look up, and MenuItems gets its words through a callback, so the
 * last test runs lookup and menu building together. The expected strings are spelled out, so a
 * change of wording must be made here too.
 */
#include "components/text_model/program_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "components/text_model/output_area_controller.h"

namespace text_model {
namespace {

TEST(ProgramTextsTest, FillTheirPlacesAndKeepTheRest) {
  EXPECT_EQ(TextOf(ProgramText::kSaving, Language::kMacedonian, {"12", "51465"}),
            "Се зачувува: 12 од 51465 MB");
  EXPECT_EQ(
      TextOf(ProgramText::kTooMuchToCopy, Language::kMacedonian, {"20 000 000", "16 777 216"}),
      "Избрани се 20 000 000 знаци, а најмногу 16 777 216 може да се копираат одеднаш. "
      "Целиот текст се зачувува со «Сними»");
  // A place without its value stays as written.
  EXPECT_EQ(TextOf(ProgramText::kSaving), "Се зачувува: {0} од {1} MB");
  // The window's own words are Macedonian in any language.
  EXPECT_EQ(TextOf(ProgramText::kCancel, Language::kEnglish), "Откажи");
}

// The shortcut's name after the tab, or nothing.
std::string_view Shortcut(std::string_view text) {
  const std::size_t tab = text.find('\t');
  // The result points into the caller's characters and must not outlive them. Two texts without a
  // tab both give an empty view and so compare equal.
  return tab == std::string_view::npos ? std::string_view() : text.substr(tab + 1);
}

TEST(ProgramTextsTest, EveryMenuEntryHasWordsInBothLanguages) {
  // Listed by hand: a new command is checked only once it is added here.
  for (const Command command : {Command::kUndo, Command::kRedo, Command::kCut, Command::kCopy,
                                Command::kPaste, Command::kDeleteSelection, Command::kSelectAll}) {
    const ProgramWords words = WordsOf(MenuText(command));
    EXPECT_FALSE(words.english.empty()) << static_cast<int>(command);
    EXPECT_FALSE(words.macedonian.empty()) << static_cast<int>(command);
    // The same shortcut in both.
    EXPECT_EQ(Shortcut(words.english), Shortcut(words.macedonian));
  }
  EXPECT_EQ(TextOf(MenuText(Command::kUndo), Language::kEnglish), "&Undo\tCtrl+Z");
  EXPECT_EQ(TextOf(MenuText(Command::kSelectAll), Language::kMacedonian), "Избери сè\tCtrl+A");
}

TEST(ProgramTextsTest, MenuItemsKeepTheEntriesAndGiveEachAnAccessKey) {
  const std::vector<MenuEntry> entries = {
      {Command::kUndo, false}, {std::nullopt, false}, {Command::kDeleteSelection, true}};
  const std::vector<MenuItem> items = MenuItems(
      entries, [](Command command) { return TextOf(MenuText(command), Language::kMacedonian); });
  // Stops the test on a wrong count, before the items are indexed.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].command, Command::kUndo);
  EXPECT_EQ(items[0].text, "&Врати\tCtrl+Z");
  EXPECT_FALSE(items[0].enabled);
  // The entry without a command keeps its place in the middle.
  EXPECT_FALSE(items[1].command.has_value());
  EXPECT_EQ(items[2].text, "&Избриши");
  EXPECT_TRUE(items[2].enabled);
}

}  // namespace
}  // namespace text_model
