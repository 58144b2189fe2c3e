#include "components/text_model/line_layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace text_model {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Advances with fractions of a pixel, as real fonts have: each digit 7.08
// px, the minus 4.05, the space 3.78, any other character 6.5.
class FakeMeasurer : public TextMeasurer {
 public:
  Fixed Width(std::string_view word) const override {
    Fixed width = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
      const char c = word[i];
      if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;
      width += c >= '0' && c <= '9' ? DigitWidth() : c == '-' ? MinusWidth() : 416;
    }
    return width;
  }
  Fixed SpaceWidth() const override { return 242; }
  Fixed DigitWidth() const override { return 453; }
  Fixed MinusWidth() const override { return 259; }
};

// A font whose digits differ: "1" narrow, "4" reaching past its advance,
// "7" kerned against a following digit; the bounds a listing is reckoned
// with are those such a font's measurer gives.
class ProportionalMeasurer : public TextMeasurer {
 public:
  static Fixed Advance(char c, char next) {
    if (c == '1') return 300;
    if (c == '7') return next >= '0' && next <= '9' ? 400 : 470;
    if (c >= '0' && c <= '9') return 440 + (c - '0') * 5;
    return c == ' ' ? 242 : c == '-' ? 259 : 416;
  }
  Fixed Width(std::string_view word) const override {
    Fixed width = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if ((static_cast<unsigned char>(word[i]) & 0xC0) == 0x80) continue;
      width += Advance(word[i], i + 1 < word.size() ? word[i + 1] : ' ');
    }
    return width;
  }
  Fixed Overhang(std::string_view word) const override { return word.back() == '4' ? 64 : 0; }
  Fixed SpaceWidth() const override { return 242; }
  Fixed DigitWidth() const override { return 485; }  // "9", and "7" before a space
  Fixed MinusWidth() const override { return 259; }
  Fixed DigitOverhang() const override { return 64; }
  Fixed DigitAdvance(int digit) const override {
    return digit == 7 ? 470 : Advance(static_cast<char>('0' + digit), ' ');
  }
};

// The same font reckoned with the widest digit for every digit.
class WidestDigitMeasurer : public ProportionalMeasurer {
 public:
  Fixed DigitAdvance(int /*digit*/) const override { return DigitWidth(); }
};

listing::AreaText Listing(std::int64_t lower, std::int64_t upper) {
  listing::AreaText text;
  text.AppendListing({lower, upper});
  return text;
}

std::vector<std::uint64_t> Starts(const LineLayout& layout) {
  std::vector<std::uint64_t> starts;
  for (std::uint64_t line = 0; line < layout.LineCount(); ++line) {
    starts.push_back(layout.LineStart(line));
  }
  return starts;
}

// The same text held as literal bytes is laid out word by word, the path
// that the arithmetic for runs must agree with.
void ExpectSameAsWordByWord(const listing::AreaText& text, Fixed width) {
  const FakeMeasurer measurer;
  LineLayout byRuns;
  byRuns.Reset(text, width, measurer);
  LineLayout byWords;
  byWords.Reset(listing::AreaText(text.ToString()), width, measurer);
  ASSERT_EQ(Starts(byRuns), Starts(byWords)) << "width " << width << ": " << text.ToString();
  for (std::uint64_t offset = 0; offset <= text.Length(); ++offset) {
    ASSERT_EQ(byRuns.LineOf(offset), byWords.LineOf(offset)) << "offset " << offset;
  }
}

TEST(LineLayout, RunsBreakWhereTheirWordsWould) {
  const struct {
    const char* before;  // literal text ahead of the run
    std::int64_t lower, upper;
    const char* after;
  } texts[] = {
      {"", 1, 300, ""},      {"", -120, 130, ""},       {"", 95, 1010, ""},
      {"ab ", 1, 40, " cd"}, {"x", 5, 60, ""},  // the first number continues a word
      {"\n", 7, 50, "\n\n"},                    // after and before line breaks
      {"   ", -12, 12, "e"}, {"", kMax - 30, kMax, ""}, {"", kMin, kMin + 30, ""},
  };
  for (const auto& t : texts) {
    listing::AreaText text(t.before);
    text.AppendListing({t.lower, t.upper});
    text.Append(t.after);
    // Narrower than a number, a little wider, and wide; on and off the
    // pixel grid.
    for (const Fixed width : {Fixed{300}, Fixed{700}, Fixed{64 * 40}, Fixed{64 * 80 + 17},
                              Fixed{64 * 101}, Fixed{64 * 150 + 63}, Fixed{64 * 473}}) {
      ExpectSameAsWordByWord(text, width);
    }
  }
}

TEST(LineLayout, EditedListingsBreakWhereTheirWordsWould) {
  std::mt19937_64 random(99);
  for (int round = 0; round < 40; ++round) {
    listing::AreaText text = Listing(-40, 400);
    for (int edit = 0; edit < 4; ++edit) {
      const std::uint64_t at = random() % text.Length();
      if (random() % 2 == 0) {
        text.Erase(at, random() % 30);
      } else {
        text.Insert(at, random() % 2 == 0 ? "word" : "\n");
      }
    }
    ExpectSameAsWordByWord(text, Fixed{64 * 60 + static_cast<Fixed>(random() % 3000)});
  }
}

// Where digits differ, a line of numbers is reckoned with the widest digit
// and one overhang at its end: it never overflows, and it ends where the
// next number would overflow by those bounds. A line that holds literal text
// is the measurer's own.
TEST(LineLayout, NumbersOfDigitsThatDifferNeverOverflow) {
  const ProportionalMeasurer measurer;
  std::vector<listing::AreaText> texts = {Listing(1, 400), Listing(-130, 120),
                                          Listing(94940, 95010), Listing(kMax - 40, kMax)};
  listing::AreaText cut = Listing(1, 300);
  cut.Erase(50, 9);
  cut.Insert(200, "word");
  cut.Insert(500, "\n");
  texts.push_back(cut);
  const auto bounded = [&](std::string_view text) {
    Fixed reach = measurer.DigitOverhang();
    for (const char c : text) {
      reach += c == ' ' ? measurer.SpaceWidth() : c == '-' ? measurer.MinusWidth() : 485;
    }
    return reach;
  };
  const auto trimmed = [](std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
    return text;
  };
  for (const listing::AreaText& text : texts) {
    for (Fixed width = 700; width < 64 * 320; width += 173) {
      LineLayout layout;
      layout.Reset(text, width, measurer);
      for (std::uint64_t line = 0; line + 1 < layout.LineCount(); ++line) {
        const std::uint64_t start = layout.LineStart(line);
        const std::string shown = text.Read(start, layout.LineEnd(line) - start);
        const std::string drawn = trimmed(shown);
        SCOPED_TRACE("\"" + shown + "\" at " + std::to_string(width));
        if (drawn.size() > 1) {
          EXPECT_LE(measurer.Width(drawn) + measurer.Overhang(drawn), width);
        }
        const std::string rest = text.Read(start, 400);
        bool literal = false;
        for (std::size_t i = text.PieceIndexAt(start); i < text.PieceCount(); ++i) {
          if (text.PieceAt(i).start > start + shown.size()) break;
          literal = literal || !text.PieceAt(i).isRun;
        }
        if (literal) {
          const std::size_t breaks = shown.back() == '\n' ? 1 : 0;
          EXPECT_EQ(measurer.LineLength(rest.substr(0, rest.find('\n')), width),
                    shown.size() - breaks);
        } else if (shown.back() == ' ') {
          const std::string next = text.Read(layout.LineEnd(line), 12);
          EXPECT_GT(bounded(trimmed(shown + next.substr(0, next.find(' ')))), width);
        }
      }
    }
  }
}

// Each digit's own advance fills lines better than the widest digit, the
// more so where numbers share their leading digits.
TEST(LineLayout, NumbersOfDigitsThatDifferTakeTheirOwnWidth) {
  const struct {
    std::int64_t lower, upper;
    double fewerLines;  // at least this share fewer than by the widest digit
  } cases[] = {{1111111100, 1111111400, 0.2}, {1, 400, 0.0}, {-500, -100, 0.0}};
  for (const auto& c : cases) {
    const listing::AreaText text = Listing(c.lower, c.upper);
    LineLayout own;
    own.Reset(text, 64 * 300, ProportionalMeasurer());
    LineLayout widest;
    widest.Reset(text, 64 * 300, WidestDigitMeasurer());
    EXPECT_LE(static_cast<double>(own.LineCount()),
              (1 - c.fewerLines) * static_cast<double>(widest.LineCount()))
        << c.lower << ".." << c.upper;
  }
}

TEST(LineLayout, LinesOfWordsAndBreaks) {
  const FakeMeasurer measurer;
  const struct {
    std::string text;
    Fixed width;
    std::vector<std::uint64_t> starts;
  } cases[] = {
      {"", 6400, {0}},
      {"abc", 6400, {0}},
      // "ab cd": 6.5 * 2 = 13 px a word, 3.78 px a space; 29.78 px fit.
      {"ab cd", 64 * 30, {0}},
      {"ab cd", 64 * 29, {0, 3}},
      // Spaces hang past the edge: they never start a line.
      {"ab     cd", 64 * 14, {0, 7}},
      // A word wider than the line is cut where it stops fitting.
      {"abcdefgh", 64 * 20, {0, 3, 6}},
      {"ab abcdefgh", 64 * 20, {0, 3, 6, 9}},
      // Whole characters, each a letter and its accent (13 px).
      {"a\u0301b\u0301c\u0301d\u0301", 64 * 20, {0, 2, 4, 6}},
      {"a\nb", 6400, {0, 2}},
      {"a\r\nb", 6400, {0, 3}},
      {"a\rb\n", 6400, {0, 2, 4}},
      {"a\u2028b", 6400, {0, 2}},
      {"\n\n", 6400, {0, 1, 2}},
      // Lines longer than the measurer is first given, and a CR LF pair
      // across that boundary.
      {std::string(255, 'a') + "\r\nb", 64 * 2000, {0, 257}},
      {[] {
         std::string text;
         for (int i = 0; i < 300; ++i) text += "ab ";
         return text;
       }(),
       64 * 10000,
       {0}},
  };
  for (const auto& c : cases) {
    LineLayout layout;
    layout.Reset(listing::AreaText(c.text), c.width, measurer);
    EXPECT_EQ(Starts(layout), c.starts) << c.text << " at " << c.width;
  }
}

TEST(LineLayout, TheFullRangeAtAnyWidthCostsItsStretches) {
  const FakeMeasurer measurer;
  const listing::AreaText text = Listing(kMin, kMax);
  for (const Fixed width : {Fixed{64 * 100}, Fixed{64 * 453}, Fixed{64 * 60}}) {
    LineLayout layout;
    layout.Reset(text, width, measurer);
    const std::uint64_t lines = layout.LineCount();
    EXPECT_GT(lines, text.Length() / 100);
    std::mt19937_64 random(5);
    for (int i = 0; i < 2000; ++i) {
      const std::uint64_t line = random() % lines;
      const std::uint64_t start = layout.LineStart(line);
      ASSERT_EQ(layout.LineOf(start), line);
      ASSERT_LT(start, layout.LineEnd(line));
      ASSERT_EQ(layout.LineOf(layout.LineEnd(line) - 1), line);
      // Each line begins at a number, after the separator of the one before.
      const std::string around = text.Read(start - (line == 0 ? 0 : 2), 3);
      if (line != 0 && width >= 64 * 80) {
        ASSERT_EQ(around.substr(0, 2), "  ") << line;
      }
    }
    EXPECT_EQ(layout.LineOf(text.Length()), lines - 1);
    // The last line ends the text: the whole last number where one fits a
    // line, else the last piece of it.
    const std::string last = text.Read(layout.LineStart(lines - 1), 1000);
    const std::string end = "2147483647  ";
    ASSERT_FALSE(last.empty());
    if (width >= 64 * 80) {
      EXPECT_EQ(last.substr(last.size() - 12), end);
    } else {
      EXPECT_EQ(end.substr(end.size() - last.size()), last);
    }
  }
}

}  // namespace
}  // namespace text_model
