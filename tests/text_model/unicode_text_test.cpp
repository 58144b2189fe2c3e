/*
 * Checks the conversions between UTF-8 and UTF-16, the finding of line breaks, and the mapping
 * between character counts and UTF-16 indexes. Well-formed texts are converted in both directions,
 * while malformed input is converted in one only, since the replacement character does not tell
 * which bytes it stood for.
 */
#include "components/text_model/unicode_text.h"

#include <gtest/gtest.h>

#include <string>

namespace text_model {
namespace {

std::string Utf8Of(char32_t c) {
  std::string text;
  AppendUtf8(c, text);
  return text;
}

// Every character the layout ends a line at is one in UTF-8 too, at the
// start and at the end of a text, and no other character is.
TEST(UnicodeTextTest, LineBreaksAreTheSameInEveryEncoding) {
  for (const char32_t c : {U'\n', U'\r', U'\x85', U'\u2028', U'\u2029'}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    EXPECT_TRUE(IsLineBreak(c));
    const std::string bytes = Utf8Of(c);
    // Offset 2 is just past "ab". The result is a length in bytes: 1 for a line feed, 2 for
    // U+0085, 3 for U+2028.
    EXPECT_EQ(LineBreakBytesAt("ab" + bytes + "cd", 2), bytes.size());
    EXPECT_EQ(LineBreakBytesAtEnd("ab" + bytes), bytes.size());
    EXPECT_TRUE(IsLineBreak(ToUtf16(bytes).at(0)));
  }
  // U+0084 and U+0086 enclose U+0085, and U+2027 and U+202A enclose the pair U+2028 and U+2029. In
  // UTF-8 they differ from the breaks in the last byte alone, so a check of the leading bytes
  // would not do.
  for (const char32_t c : {U' ', U'\t', U'\v', U'\f', U'\x84', U'\x86', U'\u2027', U'\u202A'}) {
    SCOPED_TRACE(static_cast<unsigned>(c));
    EXPECT_FALSE(IsLineBreak(c));
    EXPECT_EQ(LineBreakBytesAt(Utf8Of(c), 0), 0u);
    EXPECT_EQ(LineBreakBytesAtEnd("a" + Utf8Of(c)), 0u);
  }
  // The last bytes of another character are no line break.
  EXPECT_EQ(LineBreakBytesAtEnd("\u0145"), 0u);  // C5 85
  EXPECT_EQ(LineBreakBytesAt("", 0), 0u);
  EXPECT_EQ(LineBreakBytesAtEnd(""), 0u);
}

struct Conversion {
  // Becomes the end of the test's name, so it must be unique in its list and hold only letters,
  // digits and underscores.
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

class UnicodeConversionTest : public testing::TestWithParam<Conversion> {};

TEST_P(UnicodeConversionTest, GoesBothWays) {
  EXPECT_EQ(ToUtf16(GetParam().utf8), GetParam().utf16);
  EXPECT_EQ(ToUtf8(GetParam().utf16), GetParam().utf8);
  // Windows' strings of wchar_t take the same units.
  std::basic_string<char16_t> appended = u"x";
  // Starts from a text that is not empty, to show that the units are added after what is there.
  AppendUtf16(GetParam().utf8, appended);
  EXPECT_EQ(appended, u"x" + GetParam().utf16);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnicodeConversionTest,
    testing::Values(Conversion{"Empty", "", u""}, Conversion{"Ascii", "1  2  ", u"1  2  "},
                    Conversion{"Cyrillic", "Почни", u"Почни"},
                    Conversion{"ThreeBytes", "\u20AC\uFFFD", u"\u20AC\uFFFD"},
                    Conversion{"BeyondTheBasicPlane", "a\U0001F600b", u"a\U0001F600b"},
                    Conversion{"Highest", "\U0010FFFF", u"\U0010FFFF"}),
    [](const testing::TestParamInfo<Conversion>& info) { return std::string(info.param.name); });

// Kept apart from Conversion because these rows cannot go back to their original bytes.
struct Malformed {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

class MalformedUtf8Test : public testing::TestWithParam<Malformed> {};

TEST_P(MalformedUtf8Test, BecomesTheReplacementCharacter) {
  EXPECT_EQ(ToUtf16(GetParam().utf8), GetParam().utf16);
}

// A broken sequence gives one U+FFFD however many bytes it has: F4 90 80 80 becomes one, and so do
// two stray continuation bytes. FF and FE each give their own. The letter after the bytes is z
// because a hex digit such as b would be read as part of the \x escape.
INSTANTIATE_TEST_SUITE_P(
    Sequences, MalformedUtf8Test,
    testing::Values(Malformed{"StrayContinuation", "a\x80\x80z", u"a\uFFFDz"},
                    Malformed{"CutShort", "a\xE2\x82z", u"a\uFFFDz"},
                    Malformed{"CutAtTheEnd", "a\xF0\x9F\x98", u"a\uFFFD"},
                    Malformed{"Overlong", "\xC0\xAFz", u"\uFFFDz"},
                    Malformed{"OverlongThreeBytes", "\xE0\x80\xAF", u"\uFFFD"},
                    Malformed{"Surrogate", "\xED\xA0\x80z", u"\uFFFDz"},
                    Malformed{"BeyondUnicode", "\xF4\x90\x80\x80z", u"\uFFFDz"},
                    Malformed{"NoLeadByte", "\xFF\xFEz", u"\uFFFD\uFFFDz"}),
    [](const testing::TestParamInfo<Malformed>& info) { return std::string(info.param.name); });

TEST(UnicodeTextTest, ALoneSurrogateBecomesTheReplacementCharacterInUtf8) {
  EXPECT_EQ(ToUtf8(std::u16string{u'a', char16_t{0xD83D}, u'b'}), "a\uFFFDb");
  EXPECT_EQ(ToUtf8(std::u16string{char16_t{0xDE00}, u'b'}), "\uFFFDb");
  EXPECT_EQ(ToUtf8(std::u16string{u'a', char16_t{0xD83D}}), "a\uFFFD");
}

TEST(UnicodeTextTest, IndexesCountAPairAsOneCharacter) {
  // Four characters in six units: a at 0, a pair at 1 and 2, b at 3, a pair at 4 and 5. So two
  // characters end at unit 3.
  const std::u16string text = u"a\U0001F600b\U0001F600";
  struct Index {
    std::uint64_t codePoints;
    std::size_t units;
  };
  for (const Index index : {Index{0, 0}, Index{1, 1}, Index{2, 3}, Index{3, 4}, Index{4, 6}}) {
    SCOPED_TRACE(index.codePoints);
    EXPECT_EQ(Utf16Index(text, index.codePoints), index.units);
    EXPECT_EQ(CodePointIndex(text, index.units), index.codePoints);
  }
  // Past the end: the end.
  EXPECT_EQ(Utf16Index(text, 9), text.size());
  EXPECT_EQ(CodePointIndex(text, 99), 4u);
  // Inside a pair, the pair's character counts.
  EXPECT_EQ(CodePointIndex(text, 2), 2u);
  // A high surrogate at the end is a character of its own.
  EXPECT_EQ(Utf16Index(std::u16string{u'a', char16_t{0xD83D}}, 2), 2u);
}

}  // namespace
}  // namespace text_model
