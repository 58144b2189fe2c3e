#include "components/text_model/grapheme_clusters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "components/text_model/edit_model.h"
#include "components/text_model/grapheme_break_table.h"

namespace text_model {
namespace {

// One line of Unicode's GraphemeBreakTest.txt: code points, with ÷ where a
// cluster starts and × where none does.
struct BreakCase {
  int line = 0;
  std::u32string text;
  std::vector<bool> starts;
};

std::vector<BreakCase> ReadBreakCases(const std::string& path, std::string& version) {
  std::ifstream file(path);
  EXPECT_TRUE(file) << "cannot read " << path;
  std::vector<BreakCase> cases;
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    if (number == 1) {
      const auto dash = line.find('-');
      const auto dot = line.rfind(".txt");
      if (dash != std::string::npos && dot != std::string::npos) {
        version = line.substr(dash + 1, dot - dash - 1);
      }
    }
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    BreakCase c;
    c.line = number;
    bool start = false;
    for (std::string field; fields >> field;) {
      if (field == "\xC3\xB7") {  // ÷
        start = true;
      } else if (field == "\xC3\x97") {  // ×
        start = false;
      } else {
        c.text.push_back(static_cast<char32_t>(std::stoul(field, nullptr, 16)));
        c.starts.push_back(start);
      }
    }
    if (!c.text.empty()) cases.push_back(std::move(c));
  }
  return cases;
}

// The official test data of the same Unicode version as the tables.
TEST(GraphemeClusters, FindTheBoundariesOfUnicodesOwnTests) {
  std::string version;
  const std::vector<BreakCase> cases = ReadBreakCases(TARVELO_GRAPHEME_BREAK_TEST, version);
  ASSERT_EQ(version, grapheme_table::kUnicodeVersion);
  ASSERT_GT(cases.size(), 500u);
  for (const BreakCase& c : cases) {
    EXPECT_EQ(ClusterStarts(c.text), c.starts) << "GraphemeBreakTest.txt line " << c.line;
  }
}

// Read from inside the text, the boundaries come out the same from the
// first certain start on: what lets the caret look only a little way back.
TEST(GraphemeClusters, AFirstCertainStartNeedsNothingBeforeIt) {
  std::string version;
  for (const BreakCase& c : ReadBreakCases(TARVELO_GRAPHEME_BREAK_TEST, version)) {
    for (std::size_t from = 1; from < c.text.size(); ++from) {
      const std::vector<bool> starts = ClusterStarts(c.text.substr(from), false);
      std::size_t certain = 1;
      while (certain < starts.size() && !starts[certain]) ++certain;
      for (std::size_t i = certain; i < starts.size(); ++i) {
        ASSERT_EQ(starts[i], c.starts[from + i])
            << "line " << c.line << ", read from code point " << from << ", at " << i;
      }
    }
  }
}

TEST(GraphemeClusters, Utf8IsDecodedAsTheTextCountsCharacters) {
  EXPECT_EQ(DecodeUtf8("e\xCC\x81\xF0\x9F\x87\xB2x"), (std::u32string{U'e', 0x301, 0x1F1F2, U'x'}));
  // A stray continuation byte belongs to the character before it, one at
  // the start to none, as the text's offsets count them.
  EXPECT_EQ(DecodeUtf8("\x81"
                       "a\x81"
                       "b"),
            U"ab");
}

EditModel WithText(const std::string& text) {
  EditModel model;
  model.SetText(listing::AreaText(text));
  return model;
}

// Where the caret stops in texts of every kind of cluster, stepping either
// way, and where a place inside a character snaps to.
TEST(CharacterSteps, StopOnlyBetweenWholeCharacters) {
  const struct {
    const char* what;
    std::string text;
    std::vector<std::uint64_t> stops;  // every character start, and the end
  } cases[] = {
      {"a letter with two accents", "e\u0301\u0302x", {0, 3, 4}},
      {"accents at the text's start", "\u0301\u0302a", {0, 2, 3}},
      {"a family joined by ZWJ", "\U0001F468\u200D\U0001F469\u200D\U0001F467x", {0, 5, 6}},
      {"a thumb with its skin tone", "\U0001F44D\U0001F3FD!", {0, 2, 3}},
      // MK, DE, and a lone F: pairs from the start of the run.
      {"flags", "\U0001F1F2\U0001F1F0\U0001F1E9\U0001F1EA\U0001F1EB", {0, 2, 4, 5}},
      {"Hangul syllables", "한국어", {0, 1, 2, 3}},
      {"Hangul jamo", "\u1100\u1161\u11A8\u1100\u1161", {0, 3, 5}},
      {"CR LF", "a\r\nb\r\r\n", {0, 1, 3, 4, 5, 7}},
      {"a spacing vowel sign", "\u0915\u093F\u0915", {0, 2, 3}},
      {"a prepended sign", "\u06001 2", {0, 2, 3, 4}},
      {"a listing", "-1  0  ", {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const EditModel model = WithText(c.text);
    std::vector<std::uint64_t> forward{0};
    while (forward.back() < model.Length()) forward.push_back(model.NextCharacter(forward.back()));
    EXPECT_EQ(forward, c.stops);
    std::vector<std::uint64_t> backward{model.Length()};
    while (backward.front() > 0) {
      backward.insert(backward.begin(), model.PreviousCharacter(backward.front()));
    }
    EXPECT_EQ(backward, c.stops);
    for (std::size_t i = 0; i + 1 < c.stops.size(); ++i) {
      for (std::uint64_t offset = c.stops[i]; offset < c.stops[i + 1]; ++offset) {
        EXPECT_EQ(model.CharacterStart(offset), c.stops[i]) << "offset " << offset;
        EXPECT_EQ(model.NextCharacter(offset), c.stops[i + 1]) << "offset " << offset;
      }
    }
  }
}

// Characters longer than the first look, and a run of flags read from its
// middle, where the pairs can only be told from the run's start.
TEST(CharacterSteps, LookFurtherWhereACharacterIsLong) {
  std::string accents = "e";
  for (int i = 0; i < 100; ++i) accents += "\u0301";
  accents += "x";
  const EditModel marks = WithText(accents);
  EXPECT_EQ(marks.NextCharacter(0), 101u);
  EXPECT_EQ(marks.PreviousCharacter(101), 0u);
  EXPECT_EQ(marks.CharacterStart(70), 0u);

  std::string flags;
  for (int i = 0; i < 40; ++i) flags += "\U0001F1F2\U0001F1F0";  // 80 regional indicators
  const EditModel run = WithText(flags);
  for (std::uint64_t offset : {39u, 40u, 41u, 77u}) {
    const std::uint64_t pair = offset / 2 * 2;
    EXPECT_EQ(run.CharacterStart(offset), pair) << offset;
    EXPECT_EQ(run.NextCharacter(offset), pair + 2) << offset;
  }
  EXPECT_EQ(run.PreviousCharacter(80), 78u);
}

// Delete takes the character after the caret; Backspace one code point
// before it, as Qt's text controls do, so that it takes an accent off its
// letter, but a CR LF pair whole.
TEST(CharacterSteps, DeleteTakesTheCharacterBackspaceOneCodePoint) {
  const struct {
    std::string text;
    std::uint64_t caret;
    bool backward;
    std::string result;
    std::uint64_t caretAfter;
  } cases[] = {
      {"e\u0301\u0302x", 0, false, "x", 0},
      {"e\u0301\u0302x", 3, true, "e\u0301x", 2},
      {"a\U0001F1F2\U0001F1F0b", 1, false, "ab", 1},
      {"\U0001F468\u200D\U0001F469!", 0, false, "!", 0},
      {"\U0001F468\u200D\U0001F469!", 3, true, "\U0001F468\u200D!", 2},
      {"a\r\nb", 3, true, "ab", 1},
      {"a\r\nb", 1, false, "ab", 1},
      {"\n\u0301", 1, true, "\u0301", 0},
  };
  for (const auto& c : cases) {
    EditModel model = WithText(c.text);
    model.MoveCaret(c.caret, false);
    ASSERT_TRUE(model.Erase(c.backward));
    EXPECT_EQ(model.Text().ToString(), c.result) << c.text << " at " << c.caret;
    EXPECT_EQ(model.Caret(), c.caretAfter) << c.text << " at " << c.caret;
  }
}

TEST(CharacterSteps, WordsKeepTheirCharactersWhole) {
  // The accent after the space belongs to the space: the next word starts
  // after both.
  const EditModel model = WithText("ab \u0301cd ef");
  EXPECT_EQ(model.NextWordStart(0), 4u);
  EXPECT_EQ(model.PreviousWordStart(7), 4u);
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  model.WordAround(5, start, end);
  EXPECT_EQ(start, 4u);
  EXPECT_EQ(end, 6u);
}

}  // namespace
}  // namespace text_model
