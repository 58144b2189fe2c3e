#include "components/text_model/accessible_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "listing/utf8.h"

namespace text_model {
namespace {

using Unit = AccessibleText::Unit;
using Range = AccessibleText::Range;
using Change = AccessibleText::Change;

// Every character 10 px wide, spaces and digits too.
class EvenMeasurer : public TextMeasurer {
 public:
  Fixed Width(std::string_view word) const override {
    return 640 * static_cast<Fixed>(listing::CountCharacters(word));
  }
  Fixed SpaceWidth() const override { return 640; }
  Fixed DigitWidth() const override { return 640; }
  Fixed MinusWidth() const override { return 640; }
};

// An output area without a window: the model, its layout at a width of
// `columns` characters, and the text's version.
class Area {
 public:
  explicit Area(listing::AreaText text, int columns = 100) : columns_(columns) {
    model.SetText(std::move(text));
    Changed();
  }

  // Has to run after an edit or SetText and before the next Follow: line offsets of the old text
  // would not fit the new one, and the raised version is how Follow is told of a new text.
  void Changed() {
    layout.Reset(model.Text(), Fixed{640} * columns_, measurer_);
    ++version;
  }
  // Hands back the same object each time, so a reference kept by a test shows the new window after
  // a later call.
  AccessibleText& Follow() {
    offered.Follow(model, layout, version);
    return offered;
  }
  std::u16string Read(std::uint64_t from, std::uint64_t count) const {
    return ToUtf16(model.Text().Read(from, count));
  }

  EditModel model;
  LineLayout layout;
  std::uint64_t version = 0;
  AccessibleText offered;

 private:
  int columns_;
  EvenMeasurer measurer_;
};

// The window as it was, with the change applied.
std::u16string Applied(const std::u16string& before, const Change& change) {
  // Uses the length of removed but not its text, and counts in UTF-16 units of the old window.
  // With "1  2", position 1, nothing removed and "7" inserted, it gives "17  2".
  return before.substr(0, change.position) + change.inserted +
         before.substr(change.position + change.removed.size());
}

listing::AreaText FullRange() {
  listing::AreaText text;
  text.AppendListing(
      {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()});
  return text;
}

TEST(ToUtf16Test, DecodesEveryLengthAndReplacesWhatIsMalformed) {
  EXPECT_EQ(ToUtf16("1  -2  "), u"1  -2  ");
  EXPECT_EQ(ToUtf16("Резултат"), u"Резултат");
  EXPECT_EQ(ToUtf16("€\xF0\x9F\x98\x80"), u"€\U0001F600");
  // The literal is split because b is a hex digit: joined up, the escape would read as \xFFb.
  EXPECT_EQ(ToUtf16("a\xFF"
                    "b"),
            u"a\uFFFDb");                               // no lead byte
  EXPECT_EQ(ToUtf16("a\xE2\x82"), u"a\uFFFD");          // cut short
  EXPECT_EQ(ToUtf16("\xED\xA0\x80x"), u"\uFFFDx");      // a surrogate's code
  EXPECT_EQ(ToUtf16("\xF4\x90\x80\x80."), u"\uFFFD.");  // past U+10FFFF
}

// At five characters a line: "ab cd⏎" | "ef 😀g  " | "hij". In UTF-16 the
// smiley is the units 9 and 10, "g" 11, the spaces 12 and 13, "hij" 14..16.
class BoundaryTest : public testing::Test {
 protected:
  // Five characters fit, yet the second line holds seven: the spaces at its end stay on it without
  // counting towards the width, as does the line break of the first.
  BoundaryTest() : area_(listing::AreaText("ab cd\nef \xF0\x9F\x98\x80g  hij"), 5) {}
  const AccessibleText& Offered() { return area_.Follow(); }
  Area area_;
};

struct BoundaryCase {
  Unit unit;
  int offset;
  // At has an answer even at the end of the text, if an empty one such as {17, 17}, while Before
  // and After have none where no neighbour exists.
  Range at;
  std::optional<Range> before;
  std::optional<Range> after;
};

class BoundaryTableTest : public BoundaryTest, public testing::WithParamInterface<BoundaryCase> {};

TEST_P(BoundaryTableTest, AreTheViewsCharactersWordsAndWrappedLines) {
  const BoundaryCase& c = GetParam();
  const AccessibleText& offered = Offered();
  ASSERT_EQ(offered.Length(), 17);
  EXPECT_EQ(offered.At(c.unit, c.offset), c.at);
  // The neighbours are those of the whole unit around the offset: at 10, inside the word {9, 12},
  // they are {8, 9} and {12, 14}.
  EXPECT_EQ(offered.Before(c.unit, c.offset), c.before);
  EXPECT_EQ(offered.After(c.unit, c.offset), c.after);
}

// At 17 the units part ways: characters and words give an empty range with the last one before it,
// but lines still give the last line, {14, 17}, with {6, 14} before it. The break between "cd" and
// "ef" is a run of its own, {5, 6}.
INSTANTIATE_TEST_SUITE_P(
    Units, BoundaryTableTest,
    testing::Values(BoundaryCase{Unit::kCharacter, 0, {0, 1}, std::nullopt, Range{1, 2}},
                    // A character beyond the BMP is its pair, from either unit.
                    BoundaryCase{Unit::kCharacter, 9, {9, 11}, Range{8, 9}, Range{11, 12}},
                    BoundaryCase{Unit::kCharacter, 10, {9, 11}, Range{8, 9}, Range{11, 12}},
                    BoundaryCase{Unit::kCharacter, 11, {11, 12}, Range{9, 11}, Range{12, 13}},
                    BoundaryCase{Unit::kCharacter, 16, {16, 17}, Range{15, 16}, std::nullopt},
                    BoundaryCase{Unit::kCharacter, 17, {17, 17}, Range{16, 17}, std::nullopt},
                    // Words and the runs of spaces and breaks between them.
                    BoundaryCase{Unit::kWord, 0, {0, 2}, std::nullopt, Range{2, 3}},
                    BoundaryCase{Unit::kWord, 2, {2, 3}, Range{0, 2}, Range{3, 5}},
                    BoundaryCase{Unit::kWord, 4, {3, 5}, Range{2, 3}, Range{5, 6}},
                    BoundaryCase{Unit::kWord, 10, {9, 12}, Range{8, 9}, Range{12, 14}},
                    BoundaryCase{Unit::kWord, 13, {12, 14}, Range{9, 12}, Range{14, 17}},
                    BoundaryCase{Unit::kWord, 17, {17, 17}, Range{14, 17}, std::nullopt},
                    // Wrapped lines hold their spaces and their line break.
                    BoundaryCase{Unit::kLine, 0, {0, 6}, std::nullopt, Range{6, 14}},
                    BoundaryCase{Unit::kLine, 5, {0, 6}, std::nullopt, Range{6, 14}},
                    BoundaryCase{Unit::kLine, 6, {6, 14}, Range{0, 6}, Range{14, 17}},
                    BoundaryCase{Unit::kLine, 13, {6, 14}, Range{0, 6}, Range{14, 17}},
                    BoundaryCase{Unit::kLine, 14, {14, 17}, Range{6, 14}, std::nullopt},
                    // The end of the text is on the last line.
                    BoundaryCase{Unit::kLine, 17, {14, 17}, Range{6, 14}, std::nullopt}));

// "ме́д е́ж 🇲🇰.": each "е́" is "е" and a combining acute (units 1..2 and
// 5..6), the flag two regional indicators of two units each (9..12).
TEST(AccessibleTextTest, ACharacterIsWhatTheCaretStepsOver) {
  Area area{
      listing::AreaText("\xD0\xBC\xD0\xB5\xCC\x81\xD0\xB4 \xD0\xB5\xCC\x81\xD0\xB6 "
                        "\xF0\x9F\x87\xB2\xF0\x9F\x87\xB0.")};
  const AccessibleText& offered = area.Follow();
  ASSERT_EQ(offered.Length(), 14);
  const BoundaryCase cases[] = {
      {Unit::kCharacter, 0, {0, 1}, std::nullopt, Range{1, 3}},
      {Unit::kCharacter, 1, {1, 3}, Range{0, 1}, Range{3, 4}},
      {Unit::kCharacter, 2, {1, 3}, Range{0, 1}, Range{3, 4}},
      {Unit::kCharacter, 3, {3, 4}, Range{1, 3}, Range{4, 5}},
      {Unit::kCharacter, 6, {5, 7}, Range{4, 5}, Range{7, 8}},
      {Unit::kCharacter, 9, {9, 13}, Range{8, 9}, Range{13, 14}},
      {Unit::kCharacter, 12, {9, 13}, Range{8, 9}, Range{13, 14}},
      {Unit::kCharacter, 13, {13, 14}, Range{9, 13}, std::nullopt},
  };
  for (const BoundaryCase& c : cases) {
    EXPECT_EQ(offered.At(c.unit, c.offset), c.at) << "offset " << c.offset;
    EXPECT_EQ(offered.Before(c.unit, c.offset), c.before) << "offset " << c.offset;
    EXPECT_EQ(offered.After(c.unit, c.offset), c.after) << "offset " << c.offset;
  }
  // Each boundary is one the caret stops at.
  area.model.MoveCaret(area.model.NextCharacter(1), false);
  EXPECT_EQ(area.Follow().Caret(), 3);
  area.model.MoveCaret(area.model.NextCharacter(9), false);
  EXPECT_EQ(area.Follow().Caret(), 13);
}

TEST_F(BoundaryTest, MapsUnitsToCharactersBothWays) {
  const AccessibleText& offered = Offered();
  EXPECT_EQ(offered.Text(), u"ab cd\nef \U0001F600g  hij");
  // Unit 10, the second half of the pair, maps to the smiley's character 9, and from there on
  // characters lag one behind: unit 11 is character 10. Offsets outside the window are pulled to
  // its ends.
  for (const auto& [unit, character] :
       {std::pair{0, 0}, {9, 9}, {10, 9}, {11, 10}, {17, 16}, {-4, 0}, {99, 16}}) {
    EXPECT_EQ(offered.ToArea(unit), std::uint64_t(character)) << "unit " << unit;
  }
  for (const auto& [character, unit] : {std::pair{0, 0}, {9, 9}, {10, 11}, {16, 17}, {1000, 17}}) {
    EXPECT_EQ(offered.FromArea(std::uint64_t(character)), unit) << "character " << character;
  }
  // The caret lies before the anchor, but Selection gives the lower end first. Characters 9 to 11
  // are the smiley and "g", units 9 to 12.
  area_.model.Select(11, 9);
  EXPECT_EQ(Offered().Caret(), 9);
  EXPECT_EQ(Offered().Selection(), (Range{9, 12}));
}

TEST_F(BoundaryTest, NumbersTheLinesFromTheWindowsFirst) {
  const AccessibleText& offered = Offered();
  EXPECT_EQ(offered.LineCount(), 3);
  // LineAt pulls an offset from outside to the first or last line, whereas Line, below, answers an
  // index outside 0 to 2 with nullopt.
  for (const auto& [offset, line] :
       {std::pair{0, 0}, {5, 0}, {6, 1}, {13, 1}, {14, 2}, {17, 2}, {-3, 0}, {99, 2}}) {
    EXPECT_EQ(offered.LineAt(offset), line) << "offset " << offset;
  }
  EXPECT_EQ(offered.Line(0), (Range{0, 6}));
  EXPECT_EQ(offered.Line(2), (Range{14, 17}));
  EXPECT_EQ(offered.Line(3), std::nullopt);
  EXPECT_EQ(offered.Line(-1), std::nullopt);
}

TEST(AccessibleTextTest, AnEmptyTextHasOneEmptyLine) {
  Area area{listing::AreaText()};
  const AccessibleText& offered = area.Follow();
  EXPECT_EQ(offered.LineCount(), 1);
  EXPECT_EQ(offered.LineAt(0), 0);
  EXPECT_EQ(offered.Line(0), (Range{0, 0}));
}

TEST(AccessibleTextTest, OffersAShortTextWhole) {
  listing::AreaText text;
  text.AppendListing({1, 100});
  Area area(std::move(text), 40);
  area.model.MoveCaret(200, false);
  const AccessibleText& offered = area.Follow();
  EXPECT_EQ(offered.Base(), 0u);
  // The numbers 1 to 100 have 9 + 180 + 3 = 192 digits, and two spaces after each add 200: 392 in
  // all.
  EXPECT_EQ(offered.Text(), area.Read(0, 392));
  // The line at the caret is the view's, not the whole text.
  const Range line = offered.At(Unit::kLine, offered.Caret());
  EXPECT_EQ(line.start, int(area.layout.LineStart(area.layout.LineOf(200))));
  EXPECT_LE(line.end - line.start, 40);
}

// The full 32-bit range, 51 GB, at 100 characters a line.
class FullRangeTest : public testing::Test {
 protected:
  FullRangeTest() : area_(FullRange()) {}

  // The window holds the lines around the caret's, whole, as the text has
  // them.
  void ExpectWindowAround(std::uint64_t caretLine) {
    // Follow is called here, so a window that is due to move does so within this check. The
    // argument is the line the window should be centred on, not always the caret's:
    // MovesOnlyWhenTheCaretLeavesTheMiddleHalf passes the old centre to show that nothing moved.
    const AccessibleText& offered = area_.Follow();
    const LineLayout& layout = area_.layout;
    const std::uint64_t first = caretLine > 100 ? caretLine - 100 : 0;
    const std::uint64_t last = std::min(layout.LineCount() - 1, caretLine + 100);
    ASSERT_EQ(offered.Base(), layout.LineStart(first));
    ASSERT_EQ(offered.Text(), area_.Read(offered.Base(), layout.LineEnd(last) - offered.Base()));
  }
  void MoveCaretToLine(std::uint64_t line) {
    area_.model.MoveCaret(area_.layout.LineStart(line) + 3, false);
  }

  Area area_;
};

TEST_F(FullRangeTest, FollowsTheCaretPastFourBillion) {
  // Digits and minus signs come to 42'874'934'397, and two spaces after each of the 2^32 numbers
  // add 8'589'934'592.
  ASSERT_EQ(area_.model.Length(), 51'464'868'989u);
  ExpectWindowAround(0);
  area_.model.MoveCaret(area_.model.Length(), false);
  const std::uint64_t lastLine = area_.layout.LineCount() - 1;
  ExpectWindowAround(lastLine);
  const AccessibleText& offered = area_.Follow();
  EXPECT_GT(offered.Base(), std::uint64_t{1} << 32);
  const Range line = offered.At(Unit::kLine, offered.Caret());
  const std::u16string text = offered.Text().substr(line.start, line.end - line.start);
  EXPECT_EQ(text.substr(text.size() - 12), u"2147483647  ");
  EXPECT_EQ(offered.ToArea(offered.Caret()), area_.model.Length());
  // The last of 101 lines: the caret's and the 100 before it.
  EXPECT_EQ(offered.LineCount(), 101);
  EXPECT_EQ(offered.LineAt(offered.Caret()), 100);
  EXPECT_EQ(offered.Line(100), line);
}

TEST_F(FullRangeTest, NumbersTheWindowsLinesFromItsFirst) {
  const std::uint64_t center = std::uint64_t{1} << 29;
  MoveCaretToLine(center);
  const AccessibleText& offered = area_.Follow();
  EXPECT_EQ(offered.LineCount(), 201);
  EXPECT_EQ(offered.LineAt(offered.Caret()), 100);
  // The window's end is the start of the line after its last: on the last.
  EXPECT_EQ(offered.LineAt(offered.Length()), 200);
  const std::optional<Range> caretLine = offered.Line(100);
  ASSERT_TRUE(caretLine.has_value());
  EXPECT_EQ(offered.ToArea(caretLine->start), area_.layout.LineStart(center));
  EXPECT_EQ(offered.ToArea(caretLine->end), area_.layout.LineEnd(center));
  EXPECT_EQ(offered.Line(200)->end, offered.Length());
}

TEST_F(FullRangeTest, MovesOnlyWhenTheCaretLeavesTheMiddleHalf) {
  // The window reaches 100 lines either way and stays put while the caret is within 50 of its
  // centre; 51 lines up, at 299'999'949, it is centred anew.
  const std::uint64_t center = 300'000'000;
  MoveCaretToLine(center);
  ExpectWindowAround(center);
  (void)area_.offered.TakeChange();
  MoveCaretToLine(center + 50);
  ExpectWindowAround(center);
  MoveCaretToLine(center - 50);
  ExpectWindowAround(center);
  EXPECT_EQ(area_.offered.TakeChange(), std::nullopt);
  // A copy, because the next Follow changes the text inside the same object.
  const std::u16string before = area_.offered.Text();
  MoveCaretToLine(center - 51);
  ExpectWindowAround(center - 51);
  // The same text seen through another window: no edit, and the change
  // turns the old window into the new one.
  const std::optional<Change> moved = area_.offered.TakeChange();
  ASSERT_TRUE(moved.has_value());
  EXPECT_FALSE(moved->edited);
  EXPECT_EQ(Applied(before, *moved), area_.offered.Text());
}

// An edit, in window offsets.
struct EditCase {
  const char* name;
  // Characters from the start of the sample text, while position counts UTF-16 units from there.
  // The two agree up to the smiley at 6, and no case edits beyond it.
  std::uint64_t anchor, caret;
  const char* typed;  // nullptr: Delete
  int position;
  std::u16string removed;
  std::u16string inserted;
};

class EditChangeTest : public testing::TestWithParam<EditCase> {};

// Whether the area is short or 51 GB, the change is the edit itself.
TEST_P(EditChangeTest, IsTheEditAloneOnAnyText) {
  const EditCase& c = GetParam();
  for (const bool huge : {false, true}) {
    listing::AreaText text("1  2  \xF0\x9F\x98\x80  3  ");
    if (huge) text.Insert(text.Length(), FullRange());
    Area area(std::move(text), 30);
    const std::uint64_t at = huge ? area.layout.LineStart(1'000'000) : 0;
    area.model.MoveCaret(at, false);
    area.Follow();
    (void)area.offered.TakeChange();
    // Where the edited place lies in the window, 0 in the short text. It is taken before the edits
    // and used after them, which relies on the text ahead of this place staying as it is and on
    // the window keeping its start.
    const int base = area.offered.FromArea(at);
    if (huge) {
      // Edits in the middle of the listing, which the view wraps anew.
      area.model.Erase(false);
      area.model.Insert("1  2  \xF0\x9F\x98\x80  3  ");
      area.Changed();
      area.Follow();
      (void)area.offered.TakeChange();
    }
    area.model.Select(at + c.anchor, at + c.caret);
    if (c.typed == nullptr) {
      ASSERT_TRUE(area.model.Erase(false));
    } else {
      ASSERT_TRUE(area.model.Insert(c.typed, true));
    }
    area.Changed();
    area.Follow();
    const std::optional<Change> change = area.offered.TakeChange();
    ASSERT_TRUE(change.has_value()) << c.name;
    // Exact equality also rules out a change that reports text entering or leaving at the window's
    // far end along with the edit.
    EXPECT_EQ(*change, (Change{base + c.position, c.removed, c.inserted, true}))
        << c.name << (huge ? " in the full range" : "");
    EXPECT_EQ(area.offered.TakeChange(), std::nullopt) << "announced once";
  }
}

// U+1F600 and U+1F601 differ only in their second unit, at 7, but the change has to start at 6 and
// carry both pairs whole.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditChangeTest,
    testing::Values(EditCase{"a digit typed", 1, 1, "7", 1, u"", u"7"},
                    EditCase{"a character deleted", 3, 3, nullptr, 3, u"2", u""},
                    EditCase{"a selection replaced", 0, 4, "x", 0, u"1  2", u"x"},
                    // Pairs are never cut: U+1F600 and U+1F601 share their first unit.
                    EditCase{"a pair replaced", 6, 7, "\xF0\x9F\x98\x81", 6, u"\U0001F600",
                             u"\U0001F601"},
                    EditCase{"a pair deleted", 6, 6, nullptr, 6, u"\U0001F600", u""}));

TEST(AccessibleTextTest, ANewListingIsOneChange) {
  Area area{listing::AreaText()};
  area.Follow();
  EXPECT_EQ(area.offered.TakeChange(), std::nullopt) << "the first window is nothing new";
  listing::AreaText text;
  text.AppendListing({1, 5});
  area.model.SetText(std::move(text));
  area.Changed();
  area.Follow();
  EXPECT_EQ(area.offered.TakeChange(), (Change{0, u"", u"1  2  3  4  5  ", true}));

  listing::AreaText listing;
  for (std::int32_t number = 1; number <= 12; ++number) listing.AppendListed(number);
  area.model.SetText(std::move(listing));
  area.Changed();
  area.Follow();
  // SetText replaced everything, yet the change leaves out what both windows begin with: five
  // numbers of three characters each, 15 in all.
  EXPECT_EQ(area.offered.TakeChange(), (Change{15, u"", u"6  7  8  9  10  11  12  ", true}));

  // 51 GB after that: the window at its start.
  area.model.SetText(FullRange());
  area.Changed();
  const AccessibleText& offered = area.Follow();
  const std::optional<Change> full = area.offered.TakeChange();
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(Applied(u"1  2  3  4  5  6  7  8  9  10  11  12  ", *full), offered.Text());
  // The caret is back at 0, so the window is the first 101 lines; the ceiling is what 201 full
  // lines would take.
  EXPECT_LT(full->inserted.size(), 100u * 201);
}

// --- A reader reading on -----------------------------------------------------

// Say all as Orca's: from the caret, the line at each offset in turn, the
// caret put at each line's start as it is scrolled into view and at its end
// once spoken, the length read once, to the window's end; then, pressed
// again, from the caret once more, as often as it takes.
struct SayAllCase {
  const char* name;
  std::int32_t lower, upper;
  AccessibleText::Reach reach;
  double from;           // where the caret starts, as a share of the lines
  std::size_t lines;     // as many read at most
  std::size_t expected;  // as many read
  std::size_t sayAlls;   // in as many say alls
};

class SayAllTest : public testing::TestWithParam<SayAllCase> {};

TEST_P(SayAllTest, ReadsOnInOrderAndLeavesTheCaretWhereItStopped) {
  const SayAllCase& c = GetParam();
  listing::AreaText text;
  text.AppendListing({c.lower, c.upper});
  Area area(std::move(text));
  area.offered.SetReach(c.reach);
  const std::uint64_t firstLine =
      static_cast<std::uint64_t>(c.from * static_cast<double>(area.layout.LineCount() - 1));
  area.model.MoveCaret(area.layout.LineStart(firstLine), false);
  // As the controller's SelectForReader does it.
  const auto place = [&area](int offset) {
    const std::uint64_t at = area.Follow().ToArea(offset);
    area.model.Select(at, at);
    area.offered.ReaderPlacedCaret(area.version);
  };
  std::u16string heard;
  std::size_t read = 0;
  std::size_t sayAlls = 0;
  Range last;
  while (read < c.lines) {
    int offset = area.Follow().Caret();
    const int length = area.Follow().Length();
    if (offset >= length) break;  // the text's end
    ++sayAlls;
    (void)area.offered.TakeChange();
    while (offset < length && read < c.lines) {
      const AccessibleText& offered = area.Follow();
      last = offered.At(Unit::kLine, offset);
      heard += offered.Text().substr(last.start, last.end - last.start);
      ++read;
      place(last.start);
      // The user stops the last line as it is spoken, at its second word.
      place(read < c.lines ? last.end : last.start + 3);
      offset = last.end;
    }
    const std::optional<Change> moved = area.offered.TakeChange();
    EXPECT_TRUE(!moved || !moved->edited) << c.name << ": a window that moved is no edit";
  }
  EXPECT_EQ(read, c.expected) << c.name;
  EXPECT_EQ(sayAlls, c.sayAlls) << c.name;
  const std::uint64_t start = area.layout.LineStart(firstLine);
  EXPECT_EQ(heard, area.Read(start, heard.size()))
      << c.name << ": in order, none twice or left out";
  const std::uint64_t stopped =
      start + heard.size() - (read < c.lines ? 0 : last.end - last.start - 3);
  EXPECT_EQ(area.model.Caret(), stopped) << c.name << ": the caret where the reading stopped";
  // The user's keys follow the caret again.
  area.model.MoveCaret(area.model.Caret() + 200 * 100, false);
  const AccessibleText& moved = area.Follow();
  EXPECT_EQ(moved.ToArea(moved.Caret()), area.model.Caret()) << c.name;
}

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
using Reach = AccessibleText::Reach;

INSTANTIATE_TEST_SUITE_P(
    Readers, SayAllTest,
    testing::Values(
        // 101 lines from the window's first, then a window from where it
        // stopped each time.
        SayAllCase{"the full range from its start", kMin, kMax, Reach::kLines, 0, 2500, 2500, 13},
        SayAllCase{"the full range from its middle", kMin, kMax, Reach::kLines, 0.5, 2500, 2500,
                   13},
        SayAllCase{"1..10^7 from a third", 1, 10'000'000, Reach::kLines, 0.33, 2500, 2500, 13},
        SayAllCase{"the full range to its end", kMin, kMax, Reach::kLines, 1, 2500, 1, 1},
        // A million characters ahead: thousands of lines in one.
        SayAllCase{"far ahead", kMin, kMax, Reach::kReadAhead, 0.5, 20000, 20000, 2},
        SayAllCase{"1..10^7, far ahead", 1, 10'000'000, Reach::kReadAhead, 0.2, 2500, 2500, 1}),
    [](const testing::TestParamInfo<SayAllCase>& info) {
      return "Case" + std::to_string(info.index);
    });

TEST(AccessibleTextTest, AWindowKeptForAReaderMovesWithTheUsersCaret) {
  Area area(FullRange());
  const std::uint64_t line = 1'000'000;
  area.model.MoveCaret(area.layout.LineStart(line), false);
  const std::uint64_t base = area.Follow().Base();
  // 90 lines on, out of the middle half: kept while the reader's caret stays.
  const std::uint64_t readerAt = area.layout.LineStart(line + 90);
  area.model.Select(readerAt, readerAt);
  area.offered.ReaderPlacedCaret(area.version);
  EXPECT_EQ(area.Follow().Base(), base);
  // The user's next step moves it around the caret.
  area.model.MoveCaret(readerAt + 1, false);
  EXPECT_EQ(area.Follow().Base(), area.layout.LineStart(line + 90 - 100));
  // So does an edit.
  area.model.Select(readerAt, readerAt);
  area.offered.ReaderPlacedCaret(area.version);
  area.model.Erase(false);
  area.Changed();
  EXPECT_EQ(area.Follow().ToArea(area.offered.Caret()), readerAt);
  // A reader's caret at the window's end of a text that ends there: nothing
  // moves.
  area.model.MoveCaret(area.model.Length(), false);
  const AccessibleText& atEnd = area.Follow();
  const std::uint64_t lastBase = atEnd.Base();
  area.model.Select(area.model.Length(), area.model.Length());
  area.offered.ReaderPlacedCaret(area.version);
  EXPECT_EQ(area.Follow().Base(), lastBase);
}

}  // namespace

// Changes in failure messages, as text.
void PrintTo(const AccessibleText::Change& change, std::ostream* out) {
  // Units outside ASCII print as a question mark, so a smiley shows as two. PrintTo stands in
  // text_model, outside the unnamed namespace, where GoogleTest finds it by argument-dependent
  // lookup.
  const auto narrow = [](const std::u16string& text) {
    std::string bytes;
    for (const char16_t c : text) bytes += c < 0x80 ? static_cast<char>(c) : '?';
    return bytes;
  };
  *out << "{at " << change.position << ", removed \"" << narrow(change.removed) << "\", inserted \""
       << narrow(change.inserted) << "\", " << (change.edited ? "edited" : "moved") << "}";
}

}  // namespace text_model
