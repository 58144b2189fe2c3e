/*
 * Checks WithAccessKeys on whole menus, since the key an entry gets depends on the keys the other
 * entries hold. Each case pairs a menu's entries with the same entries as they should come back,
 * and one parameterised test compares the two lists in order.
 */
#include "components/text_model/access_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace text_model {
namespace {

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
struct MenuCase {
  const char* name;
  std::vector<std::string> entries;
  std::vector<std::string> expected;
};

class AccessKeysTest : public testing::TestWithParam<MenuCase> {};

TEST_P(AccessKeysTest, GoWhereTheEntryHasNone) {
  EXPECT_EQ(WithAccessKeys(GetParam().entries), GetParam().expected);
}

// In the Macedonian menu И and З are taken, so "Избриши" gets its third letter, б; "Избери сè"
// then finds that taken too and gets е. A digit gets no key, as the "1" in the last case shows.
INSTANTIATE_TEST_SUITE_P(
    Menus, AccessKeysTest,
    testing::Values(
        MenuCase{"English",
                 {"&Undo\tCtrl+Z", "&Redo\tCtrl+Y", "Cu&t\tCtrl+X", "&Copy\tCtrl+C",
                  "&Paste\tCtrl+V", "Delete", "Select All\tCtrl+A"},
                 {"&Undo\tCtrl+Z", "&Redo\tCtrl+Y", "Cu&t\tCtrl+X", "&Copy\tCtrl+C",
                  "&Paste\tCtrl+V", "&Delete", "&Select All\tCtrl+A"}},
        // Another case of a letter taken is taken too.
        MenuCase{"Macedonian",
                 {"&Врати", "&Повтори", "&Исечи", "&Копирај", "&Залепи", "Избриши", "Избери сè"},
                 {"&Врати", "&Повтори", "&Исечи", "&Копирај", "&Залепи", "Из&бриши", "Изб&ери сè"}},
        MenuCase{"German",
                 {"&Rückgängig", "Wieder&herstellen", "&Ausschneiden", "&Kopieren", "Einf&ügen",
                  "Löschen", "Alles auswählen"},
                 {"&Rückgängig", "Wieder&herstellen", "&Ausschneiden", "&Kopieren", "Einf&ügen",
                  "&Löschen", "All&es auswählen"}},
        // A shown "&" is no access key; the shortcut's name is left alone.
        MenuCase{"Ampersands", {"&&Co", "Copy"}, {"&&&Co", "C&opy"}},
        MenuCase{"ShortcutOnly", {"\tCtrl+A", "A"}, {"\tCtrl+A", "&A"}},
        // Where every letter is taken, an entry goes without.
        MenuCase{"NoLetterLeft", {"&a", "a", "1"}, {"&a", "a", "1"}}),
    [](const testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace text_model
