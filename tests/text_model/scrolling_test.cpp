/*
 * Checks the 64-bit arithmetic that maps a top line to a scroll bar position and back, and that
 * picks the top line bringing a wanted line into view. Tables of cases drive the quotient and view
 * checks, while the scroll bar checks chain the two mappings to bound what a round trip loses.
 */
#include "components/text_model/scrolling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace text_model {
namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

struct MulDivCase {
  std::uint64_t a, b, c, expected;
};

class MulDiv64Test : public testing::TestWithParam<MulDivCase> {};

TEST_P(MulDiv64Test, IsTheExactQuotientOfTheFullProduct) {
  const MulDivCase& cases = GetParam();
  EXPECT_EQ(MulDiv64(cases.a, cases.b, cases.c), cases.expected);
}

// A zero divisor is expected to give 0, and 5 * 7 / 3 gives 11 because the remainder is dropped.
// 2^63 * 2^30 is 2^93, which a plain 64-bit product would lose before the division by 2^40 brings
// it down to 2^53.
INSTANTIATE_TEST_SUITE_P(
    Products, MulDiv64Test,
    testing::Values(MulDivCase{0, 5, 7, 0}, MulDivCase{5, 7, 3, 11}, MulDivCase{3, 5, 0, 0},
                    // Products past 64 bits, quotients that fit.
                    MulDivCase{std::uint64_t{1} << 63, std::uint64_t{1} << 30,
                               std::uint64_t{1} << 40, std::uint64_t{1} << 53},
                    MulDivCase{kMax, kMax, kMax, kMax}, MulDivCase{kMax, 2, 4, kMax / 2},
                    MulDivCase{10'000'000'000, kScrollBarSteps, 10'000'000'000, kScrollBarSteps},
                    // Rounded down: 7,000,000,001 * 2^30 / 10^10.
                    MulDivCase{7'000'000'001, kScrollBarSteps, 10'000'000'000, 751619276}));

TEST(ScrollBarTest, CountsLinesUpToTheStepsAndSharesBeyond) {
  EXPECT_EQ(ScrollBarPosition(12, 100), 12u);
  EXPECT_EQ(TopLineAtScrollBar(12, 100), 12u);
  EXPECT_EQ(ScrollBarPosition(kScrollBarSteps, kScrollBarSteps), kScrollBarSteps);

  // The full 32-bit range at a narrow width: billions of lines.
  const std::uint64_t maxTop = 5'000'000'000;
  EXPECT_EQ(ScrollBarPosition(0, maxTop), 0u);
  EXPECT_EQ(ScrollBarPosition(maxTop, maxTop), kScrollBarSteps);
  EXPECT_EQ(TopLineAtScrollBar(kScrollBarSteps, maxTop), maxTop);
  EXPECT_EQ(TopLineAtScrollBar(kScrollBarSteps / 2, maxTop), maxTop / 2);
  // A position read back gives a line within one step of where it was.
  const std::uint64_t top = 3'141'592'653;
  const std::uint64_t back = TopLineAtScrollBar(ScrollBarPosition(top, maxTop), maxTop);
  EXPECT_LE(back, top);
  // One step covers several lines here: 5,000,000,000 / 2^30 is 4 in integers, so at most 4 lines
  // may be lost.
  EXPECT_LT(top - back, maxTop / kScrollBarSteps + 1);
}

struct TopLineCase {
  std::uint64_t top, visible, line, expected;
};

class TopLineShowingTest : public testing::TestWithParam<TopLineCase> {};

TEST_P(TopLineShowingTest, ScrollsOnlyAsFarAsNeeded) {
  const TopLineCase& cases = GetParam();
  EXPECT_EQ(TopLineShowing(cases.top, cases.visible, cases.line), cases.expected);
}

INSTANTIATE_TEST_SUITE_P(Lines, TopLineShowingTest,
                         testing::Values(TopLineCase{10, 5, 10, 10},  // first shown
                                         TopLineCase{10, 5, 14, 10},  // last shown
                                         TopLineCase{10, 5, 15, 11},  // just below
                                         TopLineCase{10, 5, 9, 9},    // just above
                                         TopLineCase{10, 5, 0, 0},
                                         TopLineCase{0, 5, kMax - 1, kMax - 5}));

TEST(MaxTopLineTest, LeavesTheViewFullAtTheEnd) {
  EXPECT_EQ(MaxTopLine(100, 10), 90u);
  // The counts are unsigned, so a bare 3 - 10 would wrap to a huge line; a text no longer than the
  // view must give 0.
  EXPECT_EQ(MaxTopLine(10, 10), 0u);
  EXPECT_EQ(MaxTopLine(3, 10), 0u);
}

}  // namespace
}  // namespace text_model
