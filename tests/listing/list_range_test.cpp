/*
 * Checks ListRange through the area it writes to: it clears the area, reads both bounds, and then
 * for each number reads the area's text, appends the number and two spaces, and sets the text
 * again. RecordingArea writes these calls down and can refuse one, which shows their order and
 * what a failure leaves behind. MemoryArea serves where only the resulting text or a capacity
 * limit matters.
 */
#include "listing/list_range.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "listing/errors.h"
#include "listing/memory_area.h"

namespace listing {
namespace {

using testing::ElementsAre;

// An area that writes down every call made to it, and can refuse the n-th
// replacement, to show what a failure part-way leaves behind.
class RecordingArea : public OutputArea {
 public:
  explicit RecordingArea(const std::string& initial = {}) : text_(initial) {}

  void Clear() override {
    calls.emplace_back("clear");
    text_ = AreaText();
  }
  AreaText Text() const override {
    calls.emplace_back("read");
    return text_;
  }
  void SetText(AreaText&& text) override {
    // Noted before the refusal below, so a text that was refused is still the last call on record.
    calls.push_back("set " + text.ToString());
    // The count is raised before it is compared, so the first replacement is 1 and a limit of 0
    // never matches. Throwing before the assignment keeps the old text.
    if (++replacements == failAtReplacement) throw EOutOfResources("area refused");
    text_ = std::move(text);
  }

  std::string Current() const { return text_.ToString(); }

  // Mutable because Text() is const and still has to record its call.
  mutable std::vector<std::string> calls;
  std::size_t replacements = 0;
  std::size_t failAtReplacement = 0;  // 0: never

 private:
  AreaText text_;
};

std::string Listed(const std::string& lower, const std::string& upper) {
  MemoryArea area;
  ListRange(lower, upper, area);
  return area.Text().ToString();
}

TEST(ListRange, WorkedExampleFollowsTheProtocol) {
  RecordingArea area("typed by the user");
  ListRange("3", "5", area);
  EXPECT_THAT(area.calls, ElementsAre("clear", "read", "set 3  ", "read", "set 3  4  ", "read",
                                      "set 3  4  5  "));
  EXPECT_EQ(area.Current(), "3  4  5  ");
}

TEST(ListRange, Results) {
  const struct {
    const char* lower;
    const char* upper;
    const char* listing;
  } cases[] = {
      {"5", "5", "5  "},
      {"5", "3", ""},
      {"-2", "2", "-2  -1  0  1  2  "},
      {"$A", "0xc", "10  11  12  "},
      {"$FFFFFFFF", "1", "-1  0  1  "},
      {"x1F", "X20", "31  32  "},
      {" 7", "8", "7  8  "},
      {"2147483646", "2147483647", "2147483646  2147483647  "},
      {"2147483647", "2147483647", "2147483647  "},
      {"-2147483648", "-2147483647", "-2147483648  -2147483647  "},
      {"$7FFFFFFF", "$80000000", ""},  // upper is INT32_MIN: compared as signed
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Listed(c.lower, c.upper), c.listing) << c.lower << ".." << c.upper;
  }
}

TEST(ListRange, LengthOfAHundredNumbers) {
  // Nine numbers of 3 characters, ninety of 4 and one of 5 make 392. The next two lengths lie on
  // either side of the 256 used as a capacity further down.
  EXPECT_EQ(Listed("1", "100").size(), 392u);
  EXPECT_EQ(Listed("1", "66").size(), 255u);
  EXPECT_EQ(Listed("1", "67").size(), 259u);
}

TEST(ListRange, StopsAtTheTopOfTheRange) {
  // A running number that wrapped would go on with -2147483648.
  RecordingArea area;
  ListRange("2147483645", "2147483647", area);
  EXPECT_EQ(area.replacements, 3u);
  EXPECT_EQ(area.Current(), "2147483645  2147483646  2147483647  ");
}

TEST(ListRange, EmptyRangeOnlyClears) {
  RecordingArea area("old");
  ListRange("5", "3", area);
  EXPECT_THAT(area.calls, ElementsAre("clear"));
  EXPECT_EQ(area.Current(), "");
}

TEST(ListRange, BadLowerBoundLeavesTheAreaEmpty) {
  RecordingArea area("old listing");
  try {
    ListRange("abc", "xyz", area);
    FAIL() << "no error";
  } catch (const EConvertError& error) {
    // Only the lower text is named when both are bad.
    EXPECT_EQ(error.Message(), "'abc' is not a valid integer value");
  }
  // The area is cleared before the bounds are read, so the old listing is gone even when a bound
  // is bad.
  EXPECT_THAT(area.calls, ElementsAre("clear"));
  EXPECT_EQ(area.Current(), "");
}

TEST(ListRange, BadUpperBoundLeavesTheAreaEmpty) {
  RecordingArea area("old listing");
  try {
    // A space after the number makes it invalid, although one before it is accepted.
    ListRange("1", "7 ", area);
    FAIL() << "no error";
  } catch (const EConvertError& error) {
    EXPECT_EQ(error.Message(), "'7 ' is not a valid integer value");
  }
  EXPECT_THAT(area.calls, ElementsAre("clear"));
}

TEST(ListRange, EmptyFieldsAndTabsFail) {
  EXPECT_THROW(Listed("", "5"), EConvertError);
  EXPECT_THROW(Listed("\t7", "8"), EConvertError);
  EXPECT_THROW(Listed("1", ""), EConvertError);
}

TEST(ListRange, AreaFailingPartWayKeepsTheLastTextItReceived) {
  RecordingArea area;
  // The third replacement would add 3, so the area keeps the text set for 2.
  area.failAtReplacement = 3;
  EXPECT_THROW(ListRange("1", "10", area), EOutOfResources);
  EXPECT_EQ(area.Current(), "1  2  ");
  // The command ended at once: no read after the refused replacement.
  EXPECT_EQ(area.calls.back(), "set 1  2  3  ");
}

TEST(ListRange, FullAreaKeepsTheListingUpToTheLastNumberThatFitted) {
  MemoryArea area(256);
  try {
    ListRange("1", "100", area);
    FAIL() << "no error";
  } catch (const EOutOfResources& error) {
    EXPECT_EQ(error.Message(), "The output area cannot hold more than 256 characters");
  }
  // 1 to 66 takes 255 characters, and 67 would bring it to 259, over the limit of 256.
  EXPECT_EQ(area.Text().ToString(), Listed("1", "66"));
}

TEST(ListRange, SecondRunDoesNotDouble) {
  MemoryArea area;
  ListRange("1", "3", area);
  ListRange("1", "3", area);
  EXPECT_EQ(area.Text().ToString(), "1  2  3  ");
}

TEST(ListRange, ReadsWhatTheAreaReturns) {
  // Each number extends what the area gives back, not a private copy.
  class PrefixingArea : public RecordingArea {
   public:
    AreaText Text() const override {
      AreaText text = RecordingArea::Text();
      text.Append("|");
      return text;
    }
  } area;
  ListRange("1", "2", area);
  // The first read gives "|" and the text is set to "|1  "; the second read gives "|1  |", to
  // which 2 is added.
  EXPECT_EQ(area.Current(), "|1  |2  ");
}

}  // namespace
}  // namespace listing
