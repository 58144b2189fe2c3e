// The output area's decisions, once for every back end: keys, typing and
// its limit, the clipboard and its copy limit, the mouse, the wheel, the
// scroll bar, the context menu, drops and what is painted, driven through a
// host that stands for a window: a monospace font and a scroll bar that
// takes its width from the client area when it shows, as real ones do.
#include "components/text_model/output_area_controller.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "components/text_model/copy_limit.h"
#include "listing/errors.h"
#include "listing/utf8.h"

namespace text_model {
namespace {

// Sizes here are whole pixels, while Fixed counts 64ths of a pixel, which is why the measurer
// multiplies by 64: a character is 8 * 64 = 512 units wide.
constexpr int kCharacterWidth = 8;
constexpr int kLineHeight = 10;
constexpr int kBarWidth = 16;
constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();

class MonospaceMeasurer : public TextMeasurer {
 public:
  // Each code point gets a cell of its own, combining accents included, so a letter with one
  // accent is 16 pixels wide. The host's XOfCharacter and CharacterAtX use the same 8-pixel cells
  // and have to change together with this.
  Fixed Width(std::string_view word) const override {
    return static_cast<Fixed>(listing::CountCharacters(word)) * kCharacterWidth * 64;
  }
  Fixed SpaceWidth() const override { return kCharacterWidth * 64; }
  Fixed DigitWidth() const override { return kCharacterWidth * 64; }
  Fixed MinusWidth() const override { return kCharacterWidth * 64; }
};

// A window as the controller sees it. Its client area loses kBarWidth while
// the scroll bar shows, and tells the controller at once, from within, as a
// Win32 window does.
class FakeHost : public OutputAreaHost {
 public:
  int width = 473;
  int height = 313;
  int wheelLines = 3;
  std::optional<std::string> clipboard;
  bool clipboardTakesText = true;
  int beeps = 0;
  std::vector<std::string> announced;
  int refreshRequests = 0;
  int invalidations = 0;
  bool autoScrolling = false;
  bool captured = false;
  std::vector<unsigned> accessibility;
  std::vector<std::pair<int, int>> menusAt;
  ScrollBarState bar;
  OutputAreaController* area = nullptr;

  int ClientWidth() const override { return width - (bar.range > 0 ? kBarWidth : 0); }
  int ClientHeight() const override { return height; }
  int LineHeight() const override { return kLineHeight; }
  const TextMeasurer& Measurer() const override { return measurer_; }
  int XOfCharacter(std::string_view, std::uint64_t index) const override {
    return static_cast<int>(index) * kCharacterWidth;
  }
  std::uint64_t CharacterAtX(std::string_view line, int x) const override {
    const std::int64_t nearest = (std::int64_t{x} + kCharacterWidth / 2) / kCharacterWidth;
    return static_cast<std::uint64_t>(std::clamp<std::int64_t>(
        nearest, 0, static_cast<std::int64_t>(listing::CountCharacters(line))));
  }
  int WheelScrollLines() const override { return wheelLines; }
  // Grouped in threes with a thin space, as no locale of the C library does.
  std::string FormatCount(std::uint64_t count) const override {
    std::string digits = std::to_string(count);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) {
      digits.insert(static_cast<std::size_t>(at), "\u2009");
    }
    return digits;
  }
  void Invalidate() override { ++invalidations; }
  void SetScrollBar(const ScrollBarState& state) override {
    const bool shownBefore = bar.range > 0;
    bar = state;
    if ((bar.range > 0) != shownBefore && area != nullptr) area->SizeChanged();
  }
  void RequestRefresh() override { ++refreshRequests; }
  void StartAutoScroll() override { autoScrolling = true; }
  void StopAutoScroll() override { autoScrolling = false; }
  void CaptureMouse(bool capture) override { captured = capture; }
  bool ClipboardHasText() const override { return clipboard.has_value(); }
  std::optional<std::string> ClipboardText(std::uint64_t) const override { return clipboard; }
  bool SetClipboardText(std::string_view text) override {
    if (!clipboardTakesText) return false;
    clipboard = std::string(text);
    return true;
  }
  void Beep() override { ++beeps; }
  void Announce(std::string_view message) override { announced.emplace_back(message); }
  void ShowContextMenu(int x, int y) override { menusAt.emplace_back(x, y); }
  void CaretMoved() override {}
  void AccessibilityChanged(unsigned changes) override { accessibility.push_back(changes); }

  // A drag runs whatever the test has the target do, and returns its effect.
  std::vector<std::string> dragged;
  std::function<DropEffect(const std::string&)> dragTarget;
  int DragStartDistance() const override { return 10; }
  DropEffect DragText(std::string_view text) override {
    dragged.emplace_back(text);
    return dragTarget ? dragTarget(dragged.back()) : DropEffect::kNone;
  }

  // The primary selection as X11 has it: another program's text, or the
  // area's own once offered, read from the area as a program asks.
  bool hasPrimary = true;
  std::optional<std::string> othersPrimary;
  int primaryOffers = 0;
  // An input method that commits what it composes when told to.
  std::function<void()> commitComposition;
  int compositionCommits = 0;
  void CommitComposition() override {
    ++compositionCommits;
    if (commitComposition) commitComposition();
  }

  bool HasPrimarySelection() const override { return hasPrimary; }
  void OfferPrimarySelection() override {
    ++primaryOffers;
    othersPrimary.reset();
  }
  std::optional<std::string> PrimarySelectionText(std::uint64_t) const override {
    if (othersPrimary) return othersPrimary;
    return primaryOffers > 0 && area != nullptr ? area->PrimaryText() : std::nullopt;
  }

 private:
  MonospaceMeasurer measurer_;
};

// Each number is followed by two spaces, the last one too: Listing(1, 3) reads "1  2  3  ". The
// lengths expected below count those trailing spaces.
listing::AreaText Listing(std::int64_t lower, std::int64_t upper) {
  listing::AreaText text;
  text.AppendListing({lower, upper});
  return text;
}

// "Ctrl+Shift+End" as a key.
Key ParseKey(const std::string& spelt) {
  static const std::vector<std::pair<std::string, KeyCode>> kCodes = {
      {"Left", KeyCode::kLeft},
      {"Right", KeyCode::kRight},
      {"Up", KeyCode::kUp},
      {"Down", KeyCode::kDown},
      {"Home", KeyCode::kHome},
      {"End", KeyCode::kEnd},
      {"PgUp", KeyCode::kPageUp},
      {"PgDown", KeyCode::kPageDown},
      {"Backspace", KeyCode::kBackspace},
      {"Delete", KeyCode::kDelete},
      {"Insert", KeyCode::kInsert},
      {"A", KeyCode::kA},
      {"C", KeyCode::kC},
      {"V", KeyCode::kV},
      {"X", KeyCode::kX},
      {"Y", KeyCode::kY},
      {"Z", KeyCode::kZ},
      {"F10", KeyCode::kF10},
      {"Menu", KeyCode::kMenu},
  };
  Key key{KeyCode::kLeft};
  std::stringstream parts(spelt);
  std::string part;
  while (std::getline(parts, part, '+')) {
    if (part == "Ctrl") {
      key.modifiers |= kControl;
    } else if (part == "Shift") {
      key.modifiers |= kShift;
    } else if (part == "Alt") {
      key.modifiers |= kAlt;
    } else {
      const auto code = std::find_if(kCodes.begin(), kCodes.end(),
                                     [&](const auto& entry) { return entry.first == part; });
      if (code == kCodes.end()) ADD_FAILURE() << "no key " << part;
      if (code != kCodes.end()) key.code = code->second;
    }
  }
  return key;
}

class OutputAreaControllerTest : public testing::Test {
 protected:
  // The host gets its pointer to the area only here, when both are built; until then SetScrollBar
  // finds null and doesn't call back. The tests then start from a focused area that holds typing
  // to 256 characters and refuses Enter.
  OutputAreaControllerTest() {
    host.area = &area;
    area.SetMaxLength(256);
    area.SetWantReturns(false);
    area.FocusChanged(true);
  }

  void SetText(listing::AreaText text) {
    area.SetText(std::move(text));
    area.Refresh();
  }
  std::string Text() const { return area.Text().ToString(); }
  // Presses the keys, spelt as "Shift+Right Ctrl+X", in turn; each must be
  // the area's.
  void Keys(const std::string& keys) {
    std::stringstream spelt(keys);
    std::string key;
    while (spelt >> key) ASSERT_TRUE(area.KeyDown({ParseKey(key), std::nullopt})) << key;
  }
  std::uint64_t CaretLine() const { return area.Layout().LineOf(area.Model().Caret()); }
  bool CaretOnScreen() const {
    return CaretLine() >= area.TopLine() && CaretLine() < area.TopLine() + area.VisibleLineCount();
  }
  // The point at the middle of a character's left half.
  Point PointAt(std::uint64_t line, std::uint64_t column) const {
    return {OutputAreaController::kMargin + static_cast<int>(column) * kCharacterWidth + 2,
            OutputAreaController::kMargin + static_cast<int>(line - area.TopLine()) * kLineHeight +
                kLineHeight / 2};
  }

  // The area is built from a reference to the host, so the host must be declared first: members
  // are built in the order of declaration and destroyed in reverse.
  FakeHost host;
  OutputAreaController area{host};
};

// GoogleTest allows only letters, digits and underscores in the name of a parameterized case, so
// "Ctrl+Right Ctrl+Right" becomes "Ctrl_Right_Ctrl_Right". Names must also differ within a suite,
// so two cases can't have key strings that differ only in punctuation. The cast to unsigned char
// is needed because isalnum is undefined for negative values.
std::string Spelt(const std::string& keys) {
  std::string name = keys;
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
      '_');
  return name;
}

// --- Keys ------------------------------------------------------------------------------

struct MoveCase {
  // Keys are pressed from offset 0 with nothing selected. Anchor and caret are the offsets
  // afterwards, and they are equal when no selection is left.
  const char* keys;
  std::uint64_t anchor;
  std::uint64_t caret;
};

class KeysMoveAndSelect : public OutputAreaControllerTest,
                          public testing::WithParamInterface<MoveCase> {};

// The offsets to count with: "12" starts at 0, "345" at 4 and "-6" at 9, the line break is at 11,
// "ab" starts at 12 and "cd" at 16, and the text ends at 18.
TEST_P(KeysMoveAndSelect, WhereAnEditControlWould) {
  // "12  345  -6" and "ab  cd" on two lines.
  SetText(listing::AreaText("12  345  -6\nab  cd"));
  Keys(GetParam().keys);
  EXPECT_EQ(area.Model().Anchor(), GetParam().anchor);
  EXPECT_EQ(area.Model().Caret(), GetParam().caret);
}

// From column 2, Down goes to 12 + 2 = 14. From column 11 it stops at 18, the end of the shorter
// line, and Up still returns to 11 because the column is remembered. On the last line, a further
// Down goes to the end of the text. Left and Right drop a full selection at its start and its end.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeysMoveAndSelect,
    testing::Values(MoveCase{"Right Right", 2, 2}, MoveCase{"Left", 0, 0},
                    MoveCase{"Ctrl+Right Ctrl+Right", 9, 9}, MoveCase{"End Ctrl+Left", 9, 9},
                    MoveCase{"End", 11, 11}, MoveCase{"Right Shift+End", 1, 11},
                    MoveCase{"Right Right Down", 14, 14}, MoveCase{"Ctrl+End Up", 6, 6},
                    MoveCase{"Down Down", 18, 18}, MoveCase{"Ctrl+End", 18, 18},
                    MoveCase{"Ctrl+End Ctrl+Shift+Home", 18, 0}, MoveCase{"Ctrl+A", 0, 18},
                    MoveCase{"Ctrl+A Right", 18, 18}, MoveCase{"Ctrl+A Left", 0, 0},
                    MoveCase{"Shift+Right Shift+Right Shift+Left", 0, 1},
                    MoveCase{"Ctrl+End Shift+Ctrl+Left", 18, 16},
                    MoveCase{"Ctrl+End Shift+Up", 18, 6}, MoveCase{"Down Home", 12, 12},
                    // Up and Down keep the column they started from.
                    MoveCase{"End Down Up", 11, 11}, MoveCase{"Shift+Down", 0, 12}),
    [](const testing::TestParamInfo<MoveCase>& info) { return Spelt(info.param.keys); });

struct EditCase {
  const char* name;
  const char* text;
  const char* keys;
  const char* expected;
};

class KeysEdit : public OutputAreaControllerTest, public testing::WithParamInterface<EditCase> {};

// The caret starts at offset 0, so cases that work at the end of the text press End first.
TEST_P(KeysEdit, AsAnEditControlWould) {
  SetText(listing::AreaText(GetParam().text));
  Keys(GetParam().keys);
  EXPECT_EQ(Text(), GetParam().expected);
}

// In CutAndPaste, Ctrl+X takes "1" and leaves "2  345"; End and Ctrl+V then put it back last,
// giving "2  3451". In UndoAndRedo, each Delete is an undo step of its own: two undos bring back
// "12  345" and one redo takes away the "1" again. Ctrl+Delete removes the spaces after a word
// along with it, while Ctrl+Backspace leaves those before it.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeysEdit,
    testing::Values(
        EditCase{"Backspace", "12  345", "End Backspace", "12  34"},
        EditCase{"BackspaceAtTheStart", "12  345", "Backspace", "12  345"},
        EditCase{"ShiftBackspace", "12  345", "End Shift+Backspace", "12  34"},
        EditCase{"Delete", "12  345", "Delete", "2  345"},
        EditCase{"DeleteAtTheEnd", "12  345", "End Delete", "12  345"},
        EditCase{"DeleteASelection", "12  345", "Shift+End Delete", ""},
        EditCase{"CtrlDeleteAWord", "12  345", "Ctrl+Delete", "345"},
        EditCase{"CtrlBackspaceAWord", "12  345", "End Ctrl+Backspace", "12  "},
        EditCase{"CutWithShiftDelete", "12  345", "Shift+Right Shift+Delete", "2  345"},
        EditCase{"CutAndPaste", "12  345", "Shift+Right Ctrl+X End Ctrl+V", "2  3451"},
        EditCase{"CopyWithCtrlInsertPasteWithShiftInsert", "12  345",
                 "Shift+Right Ctrl+Insert End Shift+Insert", "12  3451"},
        EditCase{"UndoAndRedo", "12  345", "Delete Delete Ctrl+Z Ctrl+Z Ctrl+Y", "2  345"},
        EditCase{"RedoWithCtrlShiftZ", "12  345", "Delete Ctrl+Z Ctrl+Shift+Z", "2  345"},
        EditCase{"UndoWithAltBackspace", "12  345", "Delete Alt+Backspace", "12  345"},
        EditCase{"RedoWithAltShiftBackspace", "12  345", "Delete Alt+Backspace Alt+Shift+Backspace",
                 "2  345"}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST_F(OutputAreaControllerTest, KeysWithoutACommandGoOnToTheWindow) {
  SetText(listing::AreaText("12"));
  for (const char* key : {"Ctrl+Up", "Ctrl+PgDown", "Alt+Left", "Ctrl+Alt+C", "Ctrl+Shift+X"}) {
    EXPECT_FALSE(area.KeyDown({ParseKey(key), std::nullopt})) << key;
  }
  EXPECT_EQ(Text(), "12");
}

TEST(KeyBindingsTest, NoKeyHasTwoCommands) {
  const auto bindings = KeyBindings();
  // Starting j after i compares each pair once and keeps a binding from being compared with
  // itself.
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    for (std::size_t j = i + 1; j < bindings.size(); ++j) {
      EXPECT_FALSE(bindings[i].key == bindings[j].key) << "bindings " << i << " and " << j;
    }
  }
}

// --- Typing ----------------------------------------------------------------------------

TEST_F(OutputAreaControllerTest, TypingJoinsOneUndoStepAndACommandForgetsIt) {
  // "a" and "b" form one step and Backspace another, so two undos get back to the original text.
  // Were each letter a step, the same two undos would stop at "1  2  a". The second SetText clears
  // the history, so the last Ctrl+Z changes nothing, though the area still takes the key.
  SetText(listing::AreaText("1  2  "));
  Keys("Ctrl+End");
  EXPECT_EQ(area.Type("a"), TypeResult::kTyped);
  EXPECT_EQ(area.Type("b"), TypeResult::kTyped);
  Keys("Backspace");
  EXPECT_EQ(Text(), "1  2  a");
  Keys("Ctrl+Z Ctrl+Z");
  EXPECT_EQ(Text(), "1  2  ");
  SetText(listing::AreaText("3  "));
  Keys("Ctrl+Z");
  EXPECT_EQ(Text(), "3  ");
}

// The result tells three outcomes apart: kTyped when the text went in, kDropped for an Enter that
// is not wanted, and kNotText for input that isn't the area's to insert, such as control
// characters or a Tab that is not wanted.
struct TypedCase {
  const char* name;
  const char* typed;
  bool wantReturns;
  bool wantTabs;
  TypeResult result;
  const char* expected;
};

class Typed : public OutputAreaControllerTest, public testing::WithParamInterface<TypedCase> {};

TEST_P(Typed, LineBreaksTabsAndControlCharacters) {
  SetText(listing::AreaText("ab"));
  // Puts the caret between "a" and "b", so the expected text also shows where the input went in.
  Keys("Right");
  area.SetWantReturns(GetParam().wantReturns);
  area.SetWantTabs(GetParam().wantTabs);
  EXPECT_EQ(area.Type(GetParam().typed), GetParam().result);
  EXPECT_EQ(Text(), GetParam().expected);
}

// A typed carriage return is stored as "\n". U+0085 takes two bytes in UTF-8, C2 85, so it has to
// be decoded before it can be recognised as a control character; neither byte is below 0x20.
INSTANTIATE_TEST_SUITE_P(
    Characters, Typed,
    testing::Values(TypedCase{"Letter", "ж", false, false, TypeResult::kTyped, "aжb"},
                    TypedCase{"EnterDropped", "\r", false, false, TypeResult::kDropped, "ab"},
                    TypedCase{"EnterWanted", "\r", true, false, TypeResult::kTyped, "a\nb"},
                    TypedCase{"TabGoesOn", "\t", false, false, TypeResult::kNotText, "ab"},
                    TypedCase{"TabWanted", "\t", false, true, TypeResult::kTyped, "a\tb"},
                    TypedCase{"Escape", "\x1b", false, false, TypeResult::kNotText, "ab"},
                    TypedCase{"CtrlA", "\x01", false, false, TypeResult::kNotText, "ab"},
                    TypedCase{"Delete", "\x7f", false, false, TypeResult::kNotText, "ab"},
                    TypedCase{"C1Control", "\u0085", false, false, TypeResult::kNotText, "ab"},
                    TypedCase{"Nothing", "", false, false, TypeResult::kNotText, "ab"},
                    TypedCase{"BeyondTheBasicPlane", "\U0001F600", false, false, TypeResult::kTyped,
                              "a\U0001F600b"}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

// Lengths are in characters, not bytes. The same input is tried both ways because the rules
// differ: typing is all or nothing, while a paste is cut down to the room left.
struct LimitCase {
  const char* name;
  std::uint64_t length;    // characters in the area first
  std::uint64_t selected;  // selected at its end
  const char* inserted;    // typed, then pasted
  bool typedFits;
  std::uint64_t pastedTo;  // the length a paste brings it to
};

class TypingLimit : public OutputAreaControllerTest,
                    public testing::WithParamInterface<LimitCase> {};

TEST_P(TypingLimit, KeepsTheTextTo256Characters) {
  const LimitCase& limit = GetParam();
  SetText(listing::AreaText(std::string(limit.length, 'x')));
  area.Select(limit.length, limit.length - limit.selected);
  const TypeResult typed = area.Type(limit.inserted);
  EXPECT_EQ(typed == TypeResult::kTyped, limit.typedFits);
  EXPECT_EQ(host.beeps, limit.typedFits ? 0 : 1);
  // A refusal is heard, not only seen to change nothing.
  const std::vector<std::string> refused{"Нема место за повеќе: полето има најмногу 256 знаци"};
  EXPECT_EQ(host.announced, limit.typedFits ? std::vector<std::string>{} : refused);
  if (!limit.typedFits) {
    EXPECT_EQ(area.Model().Length(), limit.length);
  }

  SetText(listing::AreaText(std::string(limit.length, 'x')));
  area.Select(limit.length, limit.length - limit.selected);
  host.clipboard = limit.inserted;
  host.announced.clear();
  Keys("Ctrl+V");
  EXPECT_EQ(area.Model().Length(), limit.pastedTo);
  const bool pastedWhole =
      limit.pastedTo - limit.length + limit.selected == listing::CountCharacters(limit.inserted);
  EXPECT_EQ(host.announced, pastedWhole ? std::vector<std::string>{} : refused);
}

// With a selection, the room is 256 less what remains after it is replaced: 256 - 1 + 1 = 256
// fits. Ten letters at 250 are refused when typed, but a paste takes the first six. U+1F600 is
// four bytes in UTF-8 and a pair in UTF-16, yet counts as one character and fits at 255.
INSTANTIATE_TEST_SUITE_P(
    Limit, TypingLimit,
    testing::Values(LimitCase{"The256thFits", 255, 0, "y", true, 256},
                    LimitCase{"The257thIsRefused", 256, 0, "y", false, 256},
                    LimitCase{"ASelectionMakesRoom", 256, 1, "y", true, 256},
                    LimitCase{"APasteTakesWhatFits", 250, 0, "abcdefghij", false, 256},
                    LimitCase{"CyrillicCountsInCharacters", 254, 0, "жж", true, 256},
                    LimitCase{"APairCountsOnce", 255, 0, "\U0001F600", true, 256}),
    [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// What a paste or a drop takes of a text that does not fit ends where a
// character ends, as the caret steps; a character that does not fit whole
// is left out, with the beep.
struct WholeCharacterCase {
  const char* name;
  std::string before;  // in the area, the caret at its end
  const char* inserted;
  const char* taken;
};

class WholeCharactersOnly : public OutputAreaControllerTest,
                            public testing::WithParamInterface<WholeCharacterCase> {};

TEST_P(WholeCharactersOnly, PastedAndDropped) {
  const WholeCharacterCase& limit = GetParam();
  const std::string expected = limit.before + limit.taken;
  SetText(listing::AreaText(limit.before));
  Keys("Ctrl+End");
  host.clipboard = limit.inserted;
  Keys("Ctrl+V");
  EXPECT_EQ(Text(), expected);
  EXPECT_EQ(host.beeps, 1);

  SetText(listing::AreaText(limit.before));
  const std::uint64_t lines = area.Layout().LineCount();
  area.Drop(limit.inserted, PointAt(lines - 1, 1000), DropEffect::kCopy);
  EXPECT_EQ(Text(), expected);
  EXPECT_EQ(host.beeps, 2);
  EXPECT_EQ(host.announced.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Limit, WholeCharactersOnly,
    testing::Values(
        WholeCharacterCase{"AnAccentStaysWithItsLetter", std::string(255, 'a'), "e\u0301", ""},
        WholeCharacterCase{"ALetterWithItsAccentsThatFits", std::string(253, 'a'), "e\u0301\u0302x",
                           "e\u0301\u0302"},
        WholeCharacterCase{"AFamilyStaysWhole", std::string(254, 'a'),
                           "\U0001F468\u200D\U0001F469\u200D\U0001F467", ""},
        WholeCharacterCase{"AFlagStaysWhole", std::string(255, 'a'), "\U0001F1F2\U0001F1F0", ""},
        WholeCharacterCase{"CrLfStaysWhole", std::string(255, 'a'), "\r\n", ""},
        WholeCharacterCase{"WhatFitsBeforeACharacterIsTaken", std::string(250, 'a'),
                           "bcdef\u0301\u0301", "bcde"},
        // An accent that joins the letter before the insertion is a
        // character's end only after the accents that follow it.
        WholeCharacterCase{"AccentsJoinTheLetterBeforeThem", std::string(254, 'a') + "e",
                           "\u0301\u0302", ""},
        // A second flag pairs with the first half of it.
        WholeCharacterCase{"AHalfFlagPairsAcrossTheInsertion", std::string(253, 'a') + "\U0001F1F2",
                           "\U0001F1F0\U0001F1F2\U0001F1F0", "\U0001F1F0"}),
    [](const testing::TestParamInfo<WholeCharacterCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(OutputAreaControllerTest, ACommandsTextIsNotHeldToTheLimit) {
  SetText(Listing(1, 100));
  // The digits are 9 * 1 + 90 * 2 + 3 = 192, and 100 separators of two spaces add 200, which makes
  // 392. Text set by the program may exceed the 256 that typing is held to, but then even one more
  // typed character is refused.
  EXPECT_EQ(area.Model().Length(), 392u);
  EXPECT_EQ(area.Type("1"), TypeResult::kRefused);
  EXPECT_EQ(host.beeps, 1);
}

// --- Clipboard -------------------------------------------------------------------------

TEST_F(OutputAreaControllerTest, ASelectionBeyondTheCopyLimitIsRefusedWithTheCountsGrouped) {
  // The listing has 4,294,967,296 numbers: 8,589,934,592 separator spaces, 2,147,483,648 minus
  // signs and 40,727,450,749 digits, 51,464,868,989 characters in all. Text of that size can't be
  // built in memory, so the limit has to be checked before the selection is turned into a string.
  SetText(Listing(kMin, kMax));
  host.clipboard = "before";
  Keys("Ctrl+A");
  // The exception is caught by hand because its message is compared as well. FAIL reports the case
  // in which nothing was thrown.
  try {
    Keys("Ctrl+C");
    FAIL() << "copied";
  } catch (const listing::EOutOfResources& error) {
    EXPECT_EQ(error.Message(),
              "Избрани се 51\u2009464\u2009868\u2009989 знаци, а најмногу 16\u2009777\u2009216 "
              "може да се копираат одеднаш. Целиот текст се зачувува со «Сними»");
  }
  EXPECT_EQ(host.beeps, 1);
  EXPECT_EQ(host.clipboard, "before");
  // Nor is it cut.
  EXPECT_THROW(Keys("Ctrl+X"), listing::EOutOfResources);
  EXPECT_EQ(area.Model().Length(), 51464868989u);
}

TEST_F(OutputAreaControllerTest, ASelectionAtTheCopyLimitIsCopied) {
  // This listing has 25,888,896 characters, more than the limit of 16,777,216, so the selection
  // can be exactly as long as the limit. It is plain ASCII, so the clipboard's size in bytes
  // equals the number of characters.
  SetText(Listing(1, 3'000'000));
  area.Select(0, kCopyLimit);
  Keys("Ctrl+C");
  ASSERT_TRUE(host.clipboard.has_value());
  EXPECT_EQ(host.clipboard->size(), kCopyLimit);
  EXPECT_EQ(host.clipboard->substr(0, 9), "1  2  3  ");
}

TEST_F(OutputAreaControllerTest, ACutTheClipboardRefusesDeletesNothing) {
  SetText(listing::AreaText("12  345"));
  host.clipboardTakesText = false;
  // Cutting must hand the text to the clipboard first and delete only if that succeeded. In the
  // other order the text would be lost here, as the clipboard doesn't hold it either.
  Keys("Shift+End Ctrl+X");
  EXPECT_EQ(Text(), "12  345");
  EXPECT_EQ(host.beeps, 1);
}

// --- Context menu --------------------------------------------------------------------

struct MenuCase {
  const char* name;
  std::string text;
  const char* keys;
  std::optional<std::string> clipboard;
  std::vector<Command> enabled;
};

class Menu : public OutputAreaControllerTest, public testing::WithParamInterface<MenuCase> {};

TEST_P(Menu, OffersWhatApplies) {
  SetText(listing::AreaText(GetParam().text));
  host.clipboard = GetParam().clipboard;
  Keys(GetParam().keys);
  std::vector<Command> enabled;
  std::vector<std::optional<Command>> order;
  // An entry without a command is a separator and shows up in the order as nullopt. The order is
  // the same in each state; entries that don't apply are disabled, not left out.
  for (const MenuEntry& entry : area.ContextMenu()) {
    order.push_back(entry.command);
    if (entry.command && entry.enabled) enabled.push_back(*entry.command);
  }
  EXPECT_EQ(order,
            (std::vector<std::optional<Command>>{
                Command::kUndo, Command::kRedo, std::nullopt, Command::kCut, Command::kCopy,
                Command::kPaste, Command::kDeleteSelection, std::nullopt, Command::kSelectAll}));
  EXPECT_EQ(enabled, GetParam().enabled);
}

// An empty area enables nothing, not even Select All. After an undo, Redo takes the place of Undo,
// as the only step has been taken back. In the full area the clipboard does hold text, but no room
// is left for it.
INSTANTIATE_TEST_SUITE_P(
    States, Menu,
    testing::Values(MenuCase{"Empty", "", "Ctrl+End", std::nullopt, {}},
                    MenuCase{"Text", "12", "Ctrl+End", std::nullopt, {Command::kSelectAll}},
                    MenuCase{"Selection",
                             "12",
                             "Ctrl+End Shift+Left",
                             "3",
                             {Command::kCut, Command::kCopy, Command::kPaste,
                              Command::kDeleteSelection, Command::kSelectAll}},
                    MenuCase{"AfterAnEdit",
                             "12",
                             "Ctrl+End Backspace",
                             std::nullopt,
                             {Command::kUndo, Command::kSelectAll}},
                    MenuCase{"AfterAnUndo",
                             "12",
                             "Ctrl+End Backspace Ctrl+Z",
                             std::nullopt,
                             {Command::kRedo, Command::kSelectAll}},
                    // A full area takes no paste.
                    MenuCase{
                        "Full", std::string(256, 'x'), "Ctrl+End", "3", {Command::kSelectAll}}),
    [](const testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

struct MenuKeyCase {
  const char* keys;
  bool opens;
};

class MenuKeys : public OutputAreaControllerTest,
                 public testing::WithParamInterface<MenuKeyCase> {};

TEST_P(MenuKeys, OpenTheMenuBelowTheCaret) {
  SetText(listing::AreaText("12  345\n6"));
  Keys("Ctrl+End");
  const Key key = ParseKey(GetParam().keys);
  EXPECT_EQ(area.KeyDown({key, std::nullopt}), GetParam().opens);
  EXPECT_EQ(OpensContextMenu(key), GetParam().opens);
  if (!GetParam().opens) {
    EXPECT_TRUE(host.menusAt.empty());
    return;
  }
  // Below the caret on the second line, after its one character.
  const int x = OutputAreaController::kMargin + kCharacterWidth;
  const int y = OutputAreaController::kMargin + 2 * kLineHeight;
  EXPECT_EQ(host.menusAt, (std::vector<std::pair<int, int>>{{x, y}}));
  EXPECT_EQ(Text(), "12  345\n6");
}

INSTANTIATE_TEST_SUITE_P(Keys, MenuKeys,
                         testing::Values(MenuKeyCase{"Menu", true}, MenuKeyCase{"Shift+F10", true},
                                         MenuKeyCase{"F10", false}, MenuKeyCase{"Ctrl+F10", false},
                                         MenuKeyCase{"Ctrl+Shift+F10", false}),
                         [](const testing::TestParamInfo<MenuKeyCase>& info) {
                           return Spelt(info.param.keys);
                         });

struct TypingModifiersCase {
  const char* name;
  unsigned modifiers;
  bool types;
};

class TypingModifiers : public testing::TestWithParam<TypingModifiersCase> {};

TEST_P(TypingModifiers, OnlyShiftTypes) {
  EXPECT_EQ(TypesCharacter(GetParam().modifiers), GetParam().types);
}

INSTANTIATE_TEST_SUITE_P(Keys, TypingModifiers,
                         testing::Values(TypingModifiersCase{"None", kNoModifier, true},
                                         TypingModifiersCase{"Shift", kShift, true},
                                         TypingModifiersCase{"Alt", kAlt, false},
                                         TypingModifiersCase{"AltShift", kAlt | kShift, false},
                                         TypingModifiersCase{"Ctrl", kControl, false},
                                         TypingModifiersCase{"CtrlShift", kControl | kShift,
                                                             false}),
                         [](const testing::TestParamInfo<TypingModifiersCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(OutputAreaControllerTest, AMenuEntryDoesWhatItsKeyDoes) {
  SetText(listing::AreaText("12  345"));
  Keys("Shift+Right");
  area.Execute(Command::kDeleteSelection);
  EXPECT_EQ(Text(), "2  345");
  area.Execute(Command::kUndo);
  EXPECT_EQ(Text(), "12  345");
  area.Execute(Command::kSelectAll);
  EXPECT_EQ(area.Model().SelectionLength(), 7u);
}

// --- Drops -----------------------------------------------------------------------------

struct DropCase {
  const char* name;
  std::uint64_t length;
  const char* dropped;
  DropEffect requested;
  DropEffect done;
  std::uint64_t lengthAfter;
};

class Dropping : public OutputAreaControllerTest, public testing::WithParamInterface<DropCase> {};

TEST_P(Dropping, CountsAsTypingAndKeepsTheSourceWhenPartIsTaken) {
  const DropCase& drop = GetParam();
  SetText(listing::AreaText(std::string(drop.length, 'x')));
  // While the drag hovers, the area is asked without seeing the text, so it can only refuse when
  // there is no room at all. Whether just a part fits comes out in Drop: "abc" dropped at 254
  // answers kMove while hovering, then puts in "ab" and reports kCopy, so that the source keeps
  // its text.
  const DropEffect over = area.DropEffectFor(drop.requested);
  EXPECT_EQ(over, drop.done == DropEffect::kNone ? DropEffect::kNone : drop.requested);
  EXPECT_EQ(area.Drop(drop.dropped, PointAt(0, 0), drop.requested), drop.done);
  EXPECT_EQ(area.Model().Length(), drop.lengthAfter);
  // The drop point is the start of the text, so what was taken stands in front and must be the
  // beginning of the dropped text.
  if (drop.lengthAfter > drop.length) {
    EXPECT_EQ(Text().substr(0, drop.lengthAfter - drop.length),
              std::string(drop.dropped).substr(0, drop.lengthAfter - drop.length));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drop, Dropping,
    testing::Values(DropCase{"Whole", 10, "abc", DropEffect::kMove, DropEffect::kMove, 13},
                    DropCase{"WholeCopied", 10, "abc", DropEffect::kCopy, DropEffect::kCopy, 13},
                    DropCase{"PartIsACopy", 254, "abc", DropEffect::kMove, DropEffect::kCopy, 256},
                    DropCase{"FullTakesNothing", 256, "abc", DropEffect::kMove, DropEffect::kNone,
                             256}),
    [](const testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

// A drag of 100 characters onto 200: 56 are taken.
constexpr const char* kHundredYs =
    "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"
    "yyyyyy";

// What the source is told while the drag is over the area, before the drop:
// the same as the drop's own effect, as a source may act on either.
class DroppingTold : public Dropping {};

TEST_P(DroppingTold, TheSourceBeforeTheDropWhatTheDropWillDo) {
  const DropCase& drop = GetParam();
  SetText(listing::AreaText(std::string(drop.length, 'x')));
  EXPECT_EQ(area.DropEffectFor(drop.dropped, PointAt(0, 0), drop.requested), drop.done);
  EXPECT_EQ(area.Model().Length(), drop.length);
  EXPECT_EQ(area.Drop(drop.dropped, PointAt(0, 0), drop.requested), drop.done);
  EXPECT_EQ(area.Model().Length(), drop.lengthAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Drop, DroppingTold,
    testing::Values(
        DropCase{"Whole", 10, "abc", DropEffect::kMove, DropEffect::kMove, 13},
        DropCase{"PartIsACopy", 254, "abc", DropEffect::kMove, DropEffect::kCopy, 256},
        DropCase{"FullTakesNothing", 256, "abc", DropEffect::kMove, DropEffect::kNone, 256},
        DropCase{"NoTextIsRefused", 10, "", DropEffect::kMove, DropEffect::kNone, 10},
        DropCase{"NoTextCopiedIsRefused", 10, "", DropEffect::kCopy, DropEffect::kNone, 10},
        DropCase{"CutMoveIsACopy", 200, kHundredYs, DropEffect::kMove, DropEffect::kCopy, 256},
        DropCase{"FitsExactly", 253, "abc", DropEffect::kMove, DropEffect::kMove, 256}),
    [](const testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(OutputAreaControllerTest, ADropInsertsAtThePointAndReplacesNoSelection) {
  SetText(listing::AreaText("12  345"));
  // The whole text is selected first: had the drop replaced the selection as typing does, just
  // "ab" would be left.
  Keys("Ctrl+A");
  EXPECT_EQ(area.Drop("ab", PointAt(0, 4), DropEffect::kCopy), DropEffect::kCopy);
  EXPECT_EQ(Text(), "12  ab345");
  EXPECT_FALSE(area.Model().HasSelection());
}

// --- Dragging the selection out ------------------------------------------------------

// A press on the selection and a move past the start distance drag it; what
// the target did decides what leaves the area. "Within" drops it at column 9
// of the area itself, as the target, while the drag runs.
struct DragCase {
  const char* name;
  DropEffect targetDoes;  // another program's answer; none: dropped within
  DropEffect within;      // dropped within the area, with this effect
  const char* after;
};

class DraggingOut : public OutputAreaControllerTest,
                    public testing::WithParamInterface<DragCase> {};

TEST_P(DraggingOut, GivesUpTheTextOnlyWhenMoved) {
  const DragCase& drag = GetParam();
  SetText(listing::AreaText("12  345  -6"));
  area.Select(4, 7);  // "345"
  host.dragTarget = [&](const std::string& text) {
    if (drag.within == DropEffect::kNone) return drag.targetDoes;
    return area.Drop(text, PointAt(0, 11), drag.within);
  };
  area.MouseDown(PointAt(0, 5), false);
  area.MouseMove(PointAt(0, 6));  // under the start distance: nothing yet
  EXPECT_TRUE(host.dragged.empty());
  EXPECT_EQ(area.Model().SelectionLength(), 3u) << "a press on the selection keeps it";
  area.MouseMove(PointAt(2, 6));
  area.MouseUp();
  ASSERT_EQ(host.dragged, std::vector<std::string>{"345"});
  EXPECT_EQ(Text(), drag.after);
}

INSTANTIATE_TEST_SUITE_P(
    Drag, DraggingOut,
    testing::Values(
        DragCase{"MovedToAnotherProgram", DropEffect::kMove, DropEffect::kNone, "12    -6"},
        DragCase{"CopiedToAnotherProgram", DropEffect::kCopy, DropEffect::kNone, "12  345  -6"},
        DragCase{"RefusedEverywhere", DropEffect::kNone, DropEffect::kNone, "12  345  -6"},
        DragCase{"MovedWithin", DropEffect::kNone, DropEffect::kMove, "12    -6345"},
        DragCase{"CopiedWithin", DropEffect::kNone, DropEffect::kCopy, "12  345  -6345"}),
    [](const testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(OutputAreaControllerTest, AClickOnTheSelectionPlacesTheCaretWhenTheButtonGoesUp) {
  SetText(listing::AreaText("12  345  -6"));
  area.Select(4, 7);
  area.MouseDown(PointAt(0, 5), false);
  area.MouseMove(PointAt(0, 6));
  EXPECT_TRUE(area.Model().HasSelection());
  area.MouseUp();
  EXPECT_TRUE(host.dragged.empty());
  EXPECT_FALSE(area.Model().HasSelection());
  EXPECT_EQ(area.Model().Caret(), 5u);
  // Beside the selection, or with Shift, a press selects as before.
  area.Select(4, 7);
  area.MouseDown(PointAt(0, 8), false);
  area.MouseMove(PointAt(0, 10));
  area.MouseUp();
  EXPECT_TRUE(host.dragged.empty());
  EXPECT_EQ(area.Model().SelectionStart(), 8u);
  EXPECT_EQ(area.Model().SelectionEnd(), 10u);
}

TEST_F(OutputAreaControllerTest, ASelectionDroppedOntoItselfStays) {
  SetText(listing::AreaText("12  345  -6"));
  area.Select(4, 7);
  host.dragTarget = [&](const std::string& text) {
    EXPECT_EQ(area.DropEffectFor(text, PointAt(0, 5), DropEffect::kMove), DropEffect::kNone);
    return area.Drop(text, PointAt(0, 5), DropEffect::kMove);
  };
  area.MouseDown(PointAt(0, 5), false);
  area.MouseMove(PointAt(3, 5));
  area.MouseUp();
  EXPECT_EQ(host.dragged.size(), 1u);
  EXPECT_EQ(Text(), "12  345  -6");
}

// A listing larger than the limit: a move within it keeps every character.
TEST_F(OutputAreaControllerTest, AMoveWithinAFullAreaKeepsItsText) {
  SetText(Listing(1, 100));
  const std::string before = Text();
  area.Select(0, 3);  // "1  "
  host.dragTarget = [&](const std::string& text) {
    return area.Drop(text, PointAt(0, 9), DropEffect::kMove);
  };
  area.MouseDown(PointAt(0, 1), false);
  area.MouseMove(PointAt(3, 1));
  area.MouseUp();
  EXPECT_EQ(Text().size(), before.size());
  EXPECT_EQ(Text().substr(0, 9), "2  3  1  ");
}

// --- Input methods -------------------------------------------------------------------

// A composition is drawn at the caret, underlined, with the input method's
// caret, and is not the area's text until committed.
TEST_F(OutputAreaControllerTest, ACompositionIsDrawnAtTheCaret) {
  SetText(listing::AreaText("abcdef"));
  Keys("Home Right");
  area.Compose("ni你", 2);
  EXPECT_EQ(Text(), "abcdef");
  const std::vector<PaintedLine> lines = area.LinesToPaint(0, host.height);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "ani你bcdef");
  EXPECT_EQ(lines[0].compositionFrom, 1u);
  EXPECT_EQ(lines[0].compositionTo, 4u);
  EXPECT_EQ(lines[0].caret, std::optional<std::uint64_t>(3));
  // The candidate window's place: the input method's caret.
  EXPECT_EQ(area.CaretPlace().x, OutputAreaController::kMargin + 3 * kCharacterWidth);
  area.Compose("", 0);
  EXPECT_EQ(area.LinesToPaint(0, host.height)[0].text, "abcdef");
  EXPECT_EQ(area.CaretPlace().x, OutputAreaController::kMargin + kCharacterWidth);
}

// The composition is laid out with its line: a word it makes too long for
// the line wraps, composition and all, and the candidate window goes there.
TEST_F(OutputAreaControllerTest, ACompositionIsLaidOutWithItsLine) {
  std::string words;
  for (int i = 0; i < 5; ++i) words += "aaaaaaaaa ";
  SetText(listing::AreaText(words + "bbbbbbb"));  // 57 characters: one line
  ASSERT_EQ(area.LinesToPaint(0, host.height).size(), 1u);
  area.Select(50, 50);
  area.Compose("cccc", 4);
  const std::vector<PaintedLine> lines = area.LinesToPaint(0, host.height);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, words);
  EXPECT_EQ(lines[0].compositionFrom, lines[0].compositionTo) << "none of it on the first line";
  EXPECT_EQ(lines[1].text, "ccccbbbbbbb");
  EXPECT_EQ(lines[1].compositionFrom, 0u);
  EXPECT_EQ(lines[1].compositionTo, 4u);
  EXPECT_EQ(lines[1].caret, std::optional<std::uint64_t>(4));
  EXPECT_FALSE(lines[0].caret.has_value());
  const CharacterPlace caret = area.CaretPlace();
  EXPECT_EQ(caret.x, OutputAreaController::kMargin + 4 * kCharacterWidth);
  EXPECT_EQ(caret.top, OutputAreaController::kMargin + kLineHeight);
  EXPECT_EQ(Text(), words + "bbbbbbb") << "the text itself is as it was";
  area.Compose("", 0);
  EXPECT_EQ(area.LinesToPaint(0, host.height).size(), 1u);
}

// A click or the focus going commits the composition where it began, before
// the caret moves; what it commits is held to the limit.
struct CommitCase {
  const char* name;
  std::function<void(OutputAreaController&, Point)> event;
  std::uint64_t length;
  const char* after;  // of "abcdef"'s start, the caret after "a"
};

class CommittingComposition : public OutputAreaControllerTest,
                              public testing::WithParamInterface<CommitCase> {};

TEST_P(CommittingComposition, WhereItBegan) {
  const CommitCase& commit = GetParam();
  SetText(listing::AreaText("abcdef" + std::string(commit.length - 6, 'x')));
  Keys("Home Right");
  area.Compose("你好", 2);
  host.commitComposition = [&] {
    area.Compose("", 0);
    area.InsertAsMuchAsFits("你好");
  };
  commit.event(area, PointAt(0, 6));
  EXPECT_EQ(host.compositionCommits, 1);
  EXPECT_EQ(Text().substr(0, std::string(commit.after).size()), commit.after);
  EXPECT_TRUE(area.Composition().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Commit, CommittingComposition,
    testing::Values(
        CommitCase{"Click", [](OutputAreaController& a, Point p) { a.MouseDown(p, false); }, 6,
                   "a你好bcdef"},
        CommitCase{"ShiftClick", [](OutputAreaController& a, Point p) { a.MouseDown(p, true); }, 6,
                   "a你好bcdef"},
        CommitCase{"MiddleClick", [](OutputAreaController& a, Point p) { a.MiddleClick(p); }, 6,
                   "a你好bcdef"},
        CommitCase{"FocusOut", [](OutputAreaController& a, Point) { a.FocusChanged(false); }, 6,
                   "a你好bcdef"},
        CommitCase{"AtTheLimit", [](OutputAreaController& a, Point p) { a.MouseDown(p, false); },
                   255, "a你bcdef"}),
    [](const testing::TestParamInfo<CommitCase>& info) { return std::string(info.param.name); });

// --- The primary selection -----------------------------------------------------------

TEST_F(OutputAreaControllerTest, ASelectionBecomesThePrimarySelection) {
  SetText(listing::AreaText("12  345  -6"));
  struct Way {
    const char* name;
    std::function<void()> select;
    const char* primary;
  };
  const std::vector<Way> ways = {
      {"Ctrl+A", [&] { Keys("Ctrl+A"); }, "12  345  -6"},
      {"Shift+End", [&] { Keys("Home Right Shift+End"); }, "2  345  -6"},
      {"mouse",
       [&] {
         area.MouseDown(PointAt(0, 0), false);
         area.MouseMove(PointAt(0, 2));
         EXPECT_EQ(host.PrimarySelectionText(256), "PRIM") << "offered only once the button is up";
         area.MouseUp();
       },
       "12"},
      {"double click", [&] { area.DoubleClick(PointAt(0, 5)); }, "345"},
  };
  for (const Way& way : ways) {
    host.othersPrimary = "PRIM";
    way.select();
    EXPECT_EQ(host.PrimarySelectionText(256), way.primary) << way.name;
  }
  // What was offered stays offered as the text changes, until another
  // selection is.
  Keys("Ctrl+A Delete");
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(host.PrimarySelectionText(256), "12  345  -6");
}

struct MiddleCase {
  const char* name;
  std::uint64_t length;
  const char* primary;
  const char* begins;  // the text's start afterwards
  std::uint64_t lengthAfter;
  int beeps;
};

class MiddleClicking : public OutputAreaControllerTest,
                       public testing::WithParamInterface<MiddleCase> {};

TEST_P(MiddleClicking, PastesThePrimarySelectionAtThePointAsMuchAsFits) {
  const MiddleCase& click = GetParam();
  SetText(listing::AreaText(std::string(click.length, 'x')));
  area.Select(0, 1);
  host.othersPrimary = click.primary;
  area.MiddleClick(PointAt(0, 0));
  EXPECT_EQ(Text().substr(0, std::string(click.begins).size()), click.begins);
  EXPECT_EQ(area.Model().Length(), click.lengthAfter);
  EXPECT_EQ(host.beeps, click.beeps);
  EXPECT_FALSE(area.Model().HasSelection()) << "it replaces no selection";
}

INSTANTIATE_TEST_SUITE_P(Middle, MiddleClicking,
                         testing::Values(MiddleCase{"Pasted", 3, "PRIM", "PRIMxxx", 7, 0},
                                         MiddleCase{"CutAtTheLimit", 254, "PRIM", "PRx", 256, 1},
                                         MiddleCase{"FullTakesNothing", 256, "PRIM", "xx", 256, 1},
                                         MiddleCase{"NoSelectionNoChange", 3, "", "xxx", 3, 0}),
                         [](const testing::TestParamInfo<MiddleCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(OutputAreaControllerTest, WithoutAPrimarySelectionTheMiddleButtonPastesNothing) {
  host.hasPrimary = false;
  host.othersPrimary = "PRIM";
  SetText(listing::AreaText("xy"));
  Keys("Ctrl+A");
  EXPECT_EQ(host.primaryOffers, 0);
  area.MiddleClick(PointAt(0, 1));
  EXPECT_EQ(Text(), "xy");
}

// --- Mouse -----------------------------------------------------------------------------

TEST_F(OutputAreaControllerTest, ClickShiftClickAndDoubleClick) {
  SetText(listing::AreaText("12  345  -6"));
  // The second argument says whether Shift is held. Without it, a press sets both anchor and
  // caret; with it, the anchor stays at 5 and only the caret moves. The double click then selects
  // "345", offsets 4 to 7, without the spaces after it.
  area.MouseDown(PointAt(0, 5), false);
  area.MouseUp();
  EXPECT_EQ(area.Model().Caret(), 5u);
  EXPECT_FALSE(host.captured);
  area.MouseDown(PointAt(0, 9), true);
  area.MouseUp();
  EXPECT_EQ(area.Model().Anchor(), 5u);
  EXPECT_EQ(area.Model().Caret(), 9u);
  area.DoubleClick(PointAt(0, 5));
  EXPECT_EQ(area.Model().Anchor(), 4u);
  EXPECT_EQ(area.Model().Caret(), 7u);
}

// A letter with two accents is one character: the keys step over it whole,
// End stops before it on a line it ends, and a click inside it goes to the
// nearer of its edges (the host gives each code point a width).
TEST_F(OutputAreaControllerTest, KeysAndClicksStopOnlyBetweenWholeCharacters) {
  // The letter and its accents take up offsets 0 to 3 and "x" is at 3, so 1 and 2 are places where
  // the caret must not stop. The host reports exactly those for the two clicks, and the area has
  // to move them to 0 and 3.
  SetText(listing::AreaText("e\u0301\u0302x"));
  Keys("End Left");
  EXPECT_EQ(area.Model().Caret(), 3u);
  Keys("Left");
  EXPECT_EQ(area.Model().Caret(), 0u);
  Keys("Shift+Right");
  EXPECT_EQ(area.Model().SelectionLength(), 3u);
  area.MouseDown(PointAt(0, 1), false);  // nearer the letter's left edge
  area.MouseUp();
  EXPECT_EQ(area.Model().Caret(), 0u);
  area.MouseDown(PointAt(0, 2), false);  // nearer its right edge
  area.MouseUp();
  EXPECT_EQ(area.Model().Caret(), 3u);

  // Two letters with accents a line, the word wrapped between letters.
  host.width = 2 * OutputAreaController::kMargin + 4 * kCharacterWidth;
  area.SizeChanged();
  SetText(listing::AreaText("a\u0301b\u0301c\u0301d\u0301"));
  EXPECT_EQ(area.Layout().LineStart(1), 4u);
  // Offset 4 already belongs to the second line, so End has to stop one whole character earlier.
  // Stepping back one code point would give 3, between the "b" and its accent.
  Keys("End");
  EXPECT_EQ(area.Model().Caret(), 2u);
}

TEST_F(OutputAreaControllerTest, DraggingBelowTheAreaSelectsAndScrollsUntilLetGo) {
  SetText(Listing(1, 100000));
  area.MouseDown(PointAt(2, 0), false);
  EXPECT_TRUE(host.captured);
  const std::uint64_t anchor = area.Model().Anchor();
  // Moving below the area starts the timer but doesn't scroll by itself. Each tick scrolls one
  // line, so ten ticks bring the top to exactly 10, with the caret kept on the last line shown and
  // the anchor where the press was.
  area.MouseMove({20, host.height + 5});
  EXPECT_TRUE(host.autoScrolling);
  for (int tick = 0; tick < 10; ++tick) area.AutoScrollTick();
  EXPECT_EQ(area.TopLine(), 10u);
  EXPECT_EQ(area.Model().Anchor(), anchor);
  EXPECT_EQ(CaretLine(), area.TopLine() + area.VisibleLineCount() - 1);
  area.MouseMove({20, 50});
  EXPECT_FALSE(host.autoScrolling);
  area.MouseUp();
  EXPECT_FALSE(host.captured);
  // A tick can still arrive after the button is let go; it must not scroll any more.
  area.AutoScrollTick();
  EXPECT_EQ(area.TopLine(), 10u);
}

// --- Wheel and scroll bar ---------------------------------------------------------------

struct WheelCase {
  // A notch is a delta of 120, and a negative delta scrolls down.
  const char* name;
  int linesPerNotch;
  int delta;
  std::uint64_t topAfter;  // from line 100, with 30 lines shown
};

class Wheel : public OutputAreaControllerTest, public testing::WithParamInterface<WheelCase> {};

TEST_P(Wheel, ScrollsByTheSystemsLines) {
  SetText(Listing(1, 100000));
  ASSERT_EQ(area.VisibleLineCount(), 30u);
  area.ScrollToBarPosition(100, false);
  host.wheelLines = GetParam().linesPerNotch;
  area.Wheel(GetParam().delta);
  EXPECT_EQ(area.TopLine(), GetParam().topAfter);
  EXPECT_EQ(area.Model().Caret(), 0u);  // the caret stays where it was
}

// Lines are delta * linesPerNotch / 120: -240 at 3 lines gives 6, from 100 to 106. A delta of -10
// comes to a quarter of a line, which is raised to a whole one so that fine wheels still move the
// text. kPagePerNotch scrolls by the 30 lines shown.
INSTANTIATE_TEST_SUITE_P(
    Notches, Wheel,
    testing::Values(WheelCase{"ThreeLinesDown", 3, -120, 103},
                    WheelCase{"ThreeLinesUp", 3, 120, 97}, WheelCase{"TwoNotches", 3, -240, 106},
                    WheelCase{"AFineStepIsALine", 3, -10, 101},
                    WheelCase{"APageANotch", OutputAreaHost::kPagePerNotch, -120, 130},
                    WheelCase{"APageUp", OutputAreaHost::kPagePerNotch, 120, 70}),
    [](const testing::TestParamInfo<WheelCase>& info) { return std::string(info.param.name); });

TEST_F(OutputAreaControllerTest, TheFullRangeIsReachedAtOnceByKeysAndBar) {
  host.width = 120;  // more lines than the bar has steps
  SetText(Listing(kMin, kMax));
  const std::uint64_t lines = area.Layout().LineCount();
  ASSERT_GT(lines, kScrollBarSteps);
  // With more lines than steps, the range stops at kScrollBarSteps and a position stands for a
  // share of the way, not for a line. The end still has to match exactly: the last top line gives
  // position == range.
  EXPECT_EQ(host.bar.range, static_cast<int>(kScrollBarSteps));
  Keys("Ctrl+End");
  EXPECT_EQ(area.Model().Caret(), 51464868989u);
  EXPECT_EQ(area.TopLine(), lines - area.VisibleLineCount());
  EXPECT_EQ(host.bar.position, host.bar.range);
  area.ScrollToBarPosition(host.bar.range / 2, false);
  // The top line is the position's share of the largest top line, LineCount less the lines shown.
  // MulDiv64 takes over the multiplication and division, and the test rounds exactly as it does.
  EXPECT_EQ(area.TopLine(),
            MulDiv64(kScrollBarSteps / 2, lines - area.VisibleLineCount(), kScrollBarSteps));
  Keys("Ctrl+Home PgDown");
  EXPECT_EQ(area.TopLine(), area.VisibleLineCount());
  EXPECT_EQ(CaretLine(), area.VisibleLineCount());
}

TEST_F(OutputAreaControllerTest, TheBarShowsOnlyWhileTheTextIsTallerAndNarrowsTheLines) {
  // The lines are as wide as the client area less a margin on each side, in 64ths of a pixel. The
  // last check expects this full width again, so a bar that goes has to cause a new layout just as
  // one that appears does.
  const Fixed wide = Fixed{host.width - 2 * OutputAreaController::kMargin} * 64;
  SetText(Listing(1, 10));
  EXPECT_EQ(host.bar.range, 0);
  EXPECT_EQ(area.Layout().Width(), wide);
  SetText(Listing(1, 100000));
  // The range is the number of lines that don't fit, which is also the largest top line: it is 0
  // when the text fits, and that hides the bar.
  EXPECT_EQ(host.bar.range, static_cast<int>(area.Layout().LineCount() - 30));
  EXPECT_EQ(host.bar.page, 30);
  EXPECT_EQ(area.Layout().Width(), wide - kBarWidth * 64);
  SetText(Listing(1, 10));
  EXPECT_EQ(host.bar.range, 0);
  EXPECT_EQ(area.Layout().Width(), wide);
}

TEST_F(OutputAreaControllerTest, UndoingTheDeletionOfALongTextKeepsTheCaretOnScreen) {
  // With the text gone, so is the bar; the undone text brings it back and
  // narrows the lines, and the caret at the end must stay in view.
  for (const std::int64_t upper : {std::int64_t{3000}, std::int64_t{3000000}, kMax}) {
    SetText(Listing(upper == kMax ? kMin : 1, upper));
    // Ctrl+A leaves the caret at the end of the text, and the undo must bring it back there. Its
    // line number depends on the width, so it has to be worked out again once the returning bar
    // has narrowed the lines.
    Keys("Ctrl+A Delete");
    EXPECT_EQ(host.bar.range, 0);
    Keys("Ctrl+Z");
    EXPECT_GT(host.bar.range, 0);
    EXPECT_EQ(area.Model().Caret(), area.Model().Length());
    EXPECT_TRUE(CaretOnScreen()) << "to " << upper << ": top " << area.TopLine() << ", caret on "
                                 << CaretLine() << " of " << area.Layout().LineCount();
  }
}

TEST_F(OutputAreaControllerTest, ResizingKeepsTheFirstCharacterOnScreen) {
  SetText(Listing(1, 100000));
  area.ScrollToBarPosition(500, false);
  // What is kept is an offset in the text, not a line number, because narrower lines are numbered
  // differently. After the change this character need not begin the top line, only be on it.
  const std::uint64_t first = area.Layout().LineStart(area.TopLine());
  host.width = 200;
  area.SizeChanged();
  EXPECT_EQ(area.TopLine(), area.Layout().LineOf(first));
}

// --- Refresh, painting, assistive technology ----------------------------------------------

TEST_F(OutputAreaControllerTest, AListingAsksForOneRefreshAndTellsOfOneChange) {
  // Building the fixture may already have asked for a refresh, so the counts start from zero here.
  host.refreshRequests = 0;
  host.accessibility.clear();
  listing::AreaText text;
  for (int n = 1; n <= 1000; ++n) {
    // Text() must return what was last set even though no refresh has run in between. Otherwise
    // each round would start from old text and the numbers appended before it would be lost.
    listing::AreaText next = area.Text();
    next.AppendListing({n, n});
    area.SetText(std::move(next));
  }
  EXPECT_EQ(host.refreshRequests, 1);
  EXPECT_TRUE(host.accessibility.empty());
  area.Refresh();
  // A thousand changes are told as a single notification with both flags in it, and not before
  // Refresh runs.
  EXPECT_EQ(host.accessibility,
            (std::vector<unsigned>{OutputAreaHost::kTextChanged | OutputAreaHost::kCaretMoved}));
  EXPECT_EQ(area.Text().ToString(), Listing(1, 1000).ToString());
}

TEST_F(OutputAreaControllerTest, EditsAndMovesTellWhatChanged) {
  SetText(listing::AreaText("12  345"));
  host.accessibility.clear();
  // Each key gives exactly one entry, with all its changes or-ed together. The second Right drops
  // the selection, which is why it reports a selection change while the first one doesn't. By the
  // time of Backspace nothing is selected, so it reports just the text and the caret.
  Keys("Right Shift+Right Right Backspace");
  EXPECT_EQ(host.accessibility,
            (std::vector<unsigned>{OutputAreaHost::kCaretMoved,
                                   OutputAreaHost::kCaretMoved | OutputAreaHost::kSelectionChanged,
                                   OutputAreaHost::kCaretMoved | OutputAreaHost::kSelectionChanged,
                                   OutputAreaHost::kCaretMoved | OutputAreaHost::kTextChanged}));
}

// Every path that moves the caret on screen or the focus says so too, not
// only edits and the caret's moves: a screen reader follows the caret's
// place.
TEST_F(OutputAreaControllerTest, ScrollsResizesAndTheFocusTellWhatChanged) {
  SetText(Listing(1, 10000));
  const unsigned view = OutputAreaHost::kViewMoved;
  struct Path {
    const char* name;
    std::function<void()> change;
    unsigned expected;
  };
  const Path paths[] = {
      {"ScrollBy", [&] { area.ScrollBy(ScrollRequest::kPageDown); }, view},
      {"Wheel", [&] { area.Wheel(-120); }, view},
      {"ScrollToBarPosition", [&] { area.ScrollToBarPosition(5, true); }, view},
      {"SizeChanged",
       [&] {
         host.width -= 40;
         area.SizeChanged();
       },
       view},
      {"FocusLost", [&] { area.FocusChanged(false); }, OutputAreaHost::kFocusChanged},
      {"FocusTaken", [&] { area.FocusChanged(true); }, OutputAreaHost::kFocusChanged},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    host.accessibility.clear();
    path.change();
    ASSERT_FALSE(host.accessibility.empty());
    EXPECT_EQ(host.accessibility.back(), path.expected);
  }
  // A move of the caret that scrolls says both.
  host.accessibility.clear();
  Keys("Ctrl+End");
  EXPECT_EQ(host.accessibility,
            (std::vector<unsigned>{OutputAreaHost::kCaretMoved | OutputAreaHost::kViewMoved}));
}

// What a reader is told, against what it was told last: the text's change
// once, the caret, a selection and its end, and the caret's place on screen
// while the area has the focus.
TEST_F(OutputAreaControllerTest, AccessibilityNewsIsToldOnce) {
  // Longer than the offered window.
  area.SetMaxLength(0);
  SetText(Listing(1, 300000));
  area.TakeAccessibilityNews(OutputAreaHost::kTextChanged | OutputAreaHost::kCaretMoved);

  area.Type("7");
  AccessibilityNews news = area.TakeAccessibilityNews(host.accessibility.back());
  ASSERT_TRUE(news.text.has_value());
  EXPECT_TRUE(news.text->edited);
  EXPECT_EQ(news.text->inserted, u"7");
  EXPECT_TRUE(news.caretMoved);
  EXPECT_FALSE(news.selectionChanged);
  EXPECT_TRUE(news.caretPlaceMoved);
  // Told: nothing is new.
  news = area.TakeAccessibilityNews(OutputAreaHost::kCaretMoved);
  EXPECT_FALSE(news.text.has_value());
  EXPECT_FALSE(news.caretPlaceMoved);

  Keys("Shift+Right");
  news = area.TakeAccessibilityNews(host.accessibility.back());
  EXPECT_FALSE(news.text.has_value());
  EXPECT_TRUE(news.selectionChanged);
  Keys("Right");
  news = area.TakeAccessibilityNews(host.accessibility.back());
  EXPECT_TRUE(news.selectionChanged);  // its end
  Keys("Right");
  news = area.TakeAccessibilityNews(host.accessibility.back());
  EXPECT_FALSE(news.selectionChanged);

  // A scroll moves the caret on screen, not in the text.
  area.ScrollBy(ScrollRequest::kLineDown);
  news = area.TakeAccessibilityNews(host.accessibility.back());
  EXPECT_FALSE(news.caretMoved);
  EXPECT_TRUE(news.caretPlaceMoved);
  // Without the focus the caret's place is nobody's; with it again, it is
  // told anew.
  area.FocusChanged(false);
  area.ScrollBy(ScrollRequest::kLineDown);
  EXPECT_FALSE(area.TakeAccessibilityNews(host.accessibility.back()).caretPlaceMoved);
  area.FocusChanged(true);
  EXPECT_TRUE(area.TakeAccessibilityNews(host.accessibility.back()).caretPlaceMoved);

  // The offered window moves with the caret far away: a change of the
  // offered text, but no edit.
  Keys("Ctrl+End");
  news = area.TakeAccessibilityNews(host.accessibility.back());
  ASSERT_TRUE(news.text.has_value());
  EXPECT_FALSE(news.text->edited);
}

// Where the caret is in the whole text, line and lines, as a screen reader's
// "where am I" says it: counted over the whole listing, never over the
// window offered to assistive technology.
struct PositionCase {
  std::string text;
  std::uint64_t caret;
  std::string expected;
};

TEST_F(OutputAreaControllerTest, TheCaretPositionCountsTheWholeTextsLines) {
  // At 10 characters a line: "12  345  " / "-6  789" .
  host.width = 10 * kCharacterWidth + 2 * OutputAreaController::kMargin;
  const std::vector<PositionCase> cases = {
      {"", 0, ""},
      {"12  345  ", 3, ""},
      {"12  345  -6  789", 0, "ред 1 од 2"},
      {"12  345  -6  789", 8, "ред 1 од 2"},
      {"12  345  -6  789", 9, "ред 2 од 2"},
      {"12  345  -6  789", 16, "ред 2 од 2"},
  };
  for (const PositionCase& each : cases) {
    SetText(listing::AreaText(each.text));
    area.Select(each.caret, each.caret);
    EXPECT_EQ(area.CaretPosition(), each.expected) << each.text << " at " << each.caret;
  }
}

TEST_F(OutputAreaControllerTest, TheCaretPositionOnTheFullRangeIsTheWholeListings) {
  SetText(Listing(kMin, kMax));
  const std::uint64_t lines = area.Layout().LineCount();
  // Far more lines than any window offered.
  ASSERT_GT(lines, 100'000'000u);
  const std::string all = host.FormatCount(lines);
  Keys("Ctrl+Home");
  EXPECT_EQ(area.CaretPosition(), "ред 1 од " + all);
  Keys("Down");
  EXPECT_EQ(area.CaretPosition(), "ред 2 од " + all);
  Keys("Ctrl+End");
  EXPECT_EQ(area.CaretPosition(), "ред " + all + " од " + all);
  Keys("Up");
  EXPECT_EQ(area.CaretPosition(), "ред " + host.FormatCount(lines - 1) + " од " + all);
  // The middle: where 0 stands, after every negative number and its spaces.
  std::uint64_t zero = 0;
  for (std::int64_t digits = 1, from = 1; from <= -kMin; ++digits, from *= 10) {
    const std::int64_t to = std::min<std::int64_t>(from * 10 - 1, -kMin);
    zero += static_cast<std::uint64_t>(to - from + 1) * static_cast<std::uint64_t>(digits + 3);
  }
  area.Select(zero, zero);
  EXPECT_EQ(area.CaretPosition(),
            "ред " + host.FormatCount(area.Layout().LineOf(zero) + 1) + " од " + all);
}

TEST_F(OutputAreaControllerTest, TheCaretPositionIsToldWhenItReadsOtherwise) {
  host.width = 10 * kCharacterWidth + 2 * OutputAreaController::kMargin;
  SetText(listing::AreaText("12  345  -6  789"));
  Keys("Ctrl+Home");
  EXPECT_TRUE(area.TakeAccessibilityNews(host.accessibility.back()).positionChanged);
  // Along the line: the same line, nothing to tell.
  Keys("Right");
  EXPECT_FALSE(area.TakeAccessibilityNews(host.accessibility.back()).positionChanged);
  Keys("Down");
  EXPECT_TRUE(area.TakeAccessibilityNews(host.accessibility.back()).positionChanged);
  // A narrower area: the same caret on another line of more.
  host.width = 5 * kCharacterWidth + 2 * OutputAreaController::kMargin;
  area.SizeChanged();
  area.Refresh();
  EXPECT_TRUE(area.TakeAccessibilityNews(host.accessibility.back()).positionChanged);
}

TEST_F(OutputAreaControllerTest, AReadersCaretKeepsTheWindowAndAtItsEndMovesItOn) {
  SetText(Listing(1, 300000));
  area.TakeAccessibilityNews(OutputAreaHost::kTextChanged);
  const std::uint64_t middle = area.Layout().LineStart(10000);
  area.Select(middle, middle);
  const std::uint64_t base = area.Offered().Base();
  const std::uint64_t end = area.Offered().ToArea(area.Offered().Length());
  // A reader's caret near the window's end: the window stays.
  area.SelectForReader(end - 5, end - 5);
  EXPECT_EQ(area.Offered().Base(), base);
  // Moved by the user from there, the window follows it.
  area.Select(end - 10, end - 10);
  EXPECT_GT(area.Offered().Base(), base);
  // A reader's caret at the window's end: the window starts there, and that
  // is no edit to tell of.
  const std::uint64_t next = area.Offered().ToArea(area.Offered().Length());
  area.TakeAccessibilityNews(host.accessibility.back());
  area.SelectForReader(next, next);
  EXPECT_EQ(area.Offered().Base(), next);
  EXPECT_EQ(area.Offered().Caret(), 0);
  const AccessibilityNews news = area.TakeAccessibilityNews(host.accessibility.back());
  EXPECT_TRUE(news.caretMoved);
  EXPECT_TRUE(!news.text || !news.text->edited);
}

TEST_F(OutputAreaControllerTest, PaintedLinesCarryTheSelectionAndTheCaret) {
  // At 10 characters a line: "12  345  " / "-6  789" .
  host.width = 10 * kCharacterWidth + 2 * OutputAreaController::kMargin;
  SetText(listing::AreaText("12  345  -6  789"));
  // The first line holds offsets 0 to 8, as "-6" would end at 11, past the 10 characters that fit.
  // The selection from 5 to 11 is therefore split at 9, and each part is given in columns of its
  // own line: 5 to 9, then 0 to 2. The caret at 11 is column 2 of the second line.
  area.Select(5, 11);
  std::vector<PaintedLine> lines = area.LinesToPaint(0, host.height);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "12  345  ");
  EXPECT_EQ(lines[0].y, OutputAreaController::kMargin);
  EXPECT_EQ(lines[0].selectionFrom, 5u);
  EXPECT_EQ(lines[0].selectionTo, 9u);
  EXPECT_FALSE(lines[0].caret.has_value());
  EXPECT_EQ(lines[1].text, "-6  789");
  EXPECT_EQ(lines[1].y, OutputAreaController::kMargin + kLineHeight);
  EXPECT_EQ(lines[1].selectionFrom, 0u);
  EXPECT_EQ(lines[1].selectionTo, 2u);
  EXPECT_EQ(lines[1].caret, 2u);
  // Only the rows asked for.
  EXPECT_EQ(area.LinesToPaint(OutputAreaController::kMargin + kLineHeight, host.height).size(), 1u);

  // Without the focus the selection hides, unless it is kept visible.
  area.FocusChanged(false);
  lines = area.LinesToPaint(0, host.height);
  // A hidden selection is painted as an empty range. The selection itself is kept, as turning the
  // hiding off brings it back without selecting again.
  EXPECT_EQ(lines[0].selectionFrom, lines[0].selectionTo);
  area.SetHideSelection(false);
  lines = area.LinesToPaint(0, host.height);
  EXPECT_EQ(lines[0].selectionTo, 9u);
}

TEST_F(OutputAreaControllerTest, EndStopsBeforeTheSpaceAWrappedLineBreaksAt) {
  host.width = 10 * kCharacterWidth + 2 * OutputAreaController::kMargin;
  SetText(listing::AreaText("12  345  -6  789"));
  Keys("End");
  // The first line ends at 9, but that offset is the start of the second line, and a caret there
  // would be shown one line down. The last offset that still belongs to the first line is 8. The
  // last line has no line after it, so there End reaches the text's end at 16.
  EXPECT_EQ(area.Model().Caret(), 8u);
  EXPECT_EQ(CaretLine(), 0u);
  Keys("Down End");
  EXPECT_EQ(area.Model().Caret(), 16u);
}

}  // namespace
}  // namespace text_model
