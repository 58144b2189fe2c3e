#include "components/save_progress_policy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace components {
namespace {

using Step = SaveProgressPolicy::Step;
using std::chrono::milliseconds;

constexpr std::uint64_t kTotal = 988'000'000;

TEST(SaveProgressPolicy, AQuickSaveShowsNothing) {
  const SaveProgressPolicy::Clock::time_point start{};
  SaveProgressPolicy policy(milliseconds(500), start);
  EXPECT_EQ(policy.Report(1, kTotal, start + milliseconds(499)), Step::kNone);
  // Past the delay, but the last report: a window would only flash.
  EXPECT_EQ(policy.Report(kTotal, kTotal, start + milliseconds(900)), Step::kNone);
  EXPECT_TRUE(policy.GoesOn());
}

TEST(SaveProgressPolicy, OpensOnceThenShowsEachReport) {
  const SaveProgressPolicy::Clock::time_point start{};
  SaveProgressPolicy policy(milliseconds(500), start);
  std::vector<Step> steps;
  for (const int at : {100, 500, 600, 700}) {
    steps.push_back(policy.Report(120'000'000, kTotal, start + milliseconds(at)));
  }
  EXPECT_EQ(steps, (std::vector<Step>{Step::kNone, Step::kOpen, Step::kShow, Step::kShow}));
  EXPECT_EQ(policy.Label(120'400'000, kTotal), "Се зачувува: 120 од 988 MB");
}

TEST(SaveProgressPolicy, ACancelStopsTheSaveOrSaysItCannot) {
  const SaveProgressPolicy::Clock::time_point start{};
  SaveProgressPolicy policy(milliseconds(0), start);
  ASSERT_EQ(policy.Report(1, kTotal, start), Step::kOpen);
  policy.Cancel();
  EXPECT_FALSE(policy.GoesOn());
  // A save in place reports on: the button goes once, and the text says why.
  EXPECT_EQ(policy.Report(2, kTotal, start), Step::kDropCancel);
  EXPECT_EQ(policy.Report(3, kTotal, start), Step::kShow);
  EXPECT_EQ(policy.Label(0, kTotal),
            "Се зачувува: 0 од 988 MB\nОва зачувување не може да се прекине.");
}

TEST(SaveProgressPolicy, OnceTheProgramEndsNothingShows) {
  const SaveProgressPolicy::Clock::time_point start{};
  SaveProgressPolicy policy(milliseconds(0), start);
  ASSERT_EQ(policy.Report(1, kTotal, start), Step::kOpen);
  policy.End();
  EXPECT_FALSE(policy.GoesOn());
  EXPECT_EQ(policy.Report(2, kTotal, start), Step::kStop);
}

TEST(SaveProgressPolicy, TheBarMovesInThousandthsEvenOnTheFullRange) {
  constexpr std::uint64_t kFullRange = 51'464'868'989;
  EXPECT_EQ(SaveProgressPolicy::Steps(0, kFullRange), 0);
  EXPECT_EQ(SaveProgressPolicy::Steps(kFullRange / 1000 + 1, kFullRange), 1);
  EXPECT_EQ(SaveProgressPolicy::Steps(kFullRange / 2, kFullRange), 499);
  EXPECT_EQ(SaveProgressPolicy::Steps(kFullRange, kFullRange), SaveProgressPolicy::kSteps);
  EXPECT_EQ(SaveProgressPolicy::Steps(0, 0), SaveProgressPolicy::kSteps);  // an empty text
}

}  // namespace
}  // namespace components
