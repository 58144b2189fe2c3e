/*
 * Checks when a save's progress window opens, what it shows and how a cancel or the program's end
 * stops the save. The first tests pass time points of their own to Report and compare the Step it
 * returns, so nothing waits for a real clock. The last one passes a FakeWindow instead, and
 * compares the ordered list of calls the policy made on it.
 */
#include "components/save_progress_policy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace components {
namespace {

using Step = SaveProgressPolicy::Step;
using std::chrono::milliseconds;

// The labels count a megabyte as 1,000,000 bytes, so this total reads as 988 MB.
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
  // The delay is inclusive: a report at exactly 500 ms opens the window, while the test above gets
  // nothing at 499.
  for (const int at : {100, 500, 600, 700}) {
    steps.push_back(policy.Report(120'000'000, kTotal, start + milliseconds(at)));
  }
  EXPECT_EQ(steps, (std::vector<Step>{Step::kNone, Step::kOpen, Step::kShow, Step::kShow}));
  EXPECT_EQ(policy.Label(120'400'000, kTotal), "Се зачувува: 120 од 988 MB");
}

TEST(SaveProgressPolicy, ACancelStopsTheSaveOrSaysItCannot) {
  const SaveProgressPolicy::Clock::time_point start{};
  SaveProgressPolicy policy(milliseconds(0), start);
  // The rest needs an open window, since only then is there a cancel button to drop.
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
  // Ending outranks the open window: the report gives kStop, where a cancelled save would still be
  // shown.
  EXPECT_EQ(policy.Report(2, kTotal, start), Step::kStop);
}

TEST(SaveProgressPolicy, TheBarMovesInThousandthsEvenOnTheFullRange) {
  constexpr std::uint64_t kFullRange = 51'464'868'989;
  EXPECT_EQ(SaveProgressPolicy::Steps(0, kFullRange), 0);
  // Steps rounds down. 51,464,869 is the smallest count that reaches one thousandth of the range,
  // and half the range, itself rounded down, falls just short of 500.
  EXPECT_EQ(SaveProgressPolicy::Steps(kFullRange / 1000 + 1, kFullRange), 1);
  EXPECT_EQ(SaveProgressPolicy::Steps(kFullRange / 2, kFullRange), 499);
  EXPECT_EQ(SaveProgressPolicy::Steps(kFullRange, kFullRange), SaveProgressPolicy::kSteps);
  EXPECT_EQ(SaveProgressPolicy::Steps(0, 0), SaveProgressPolicy::kSteps);  // an empty text
}

// Records what the policy asks of the window.
class FakeWindow : public SaveProgressWindow {
 public:
  std::vector<std::string> calls;
  bool windowGone = false;
  bool cancelPressed = false;

  void Open() override { calls.emplace_back("open"); }
  void DropCancel() override { calls.emplace_back("drop cancel"); }
  void Show(const std::string& label, int steps) override {
    calls.push_back(label + " at " + std::to_string(steps));
  }
  bool HandleEvents() override { return !windowGone; }
  // Reading the press also clears it, so one press is reported to the policy once.
  bool CancelRequested() override { return std::exchange(cancelPressed, false); }
  void Close() override { calls.emplace_back("close"); }
};

// The window is updated before its events are read. The press during the second report therefore
// leaves that report's label unchanged, and the button goes in the third. Likewise the fourth is
// still shown before the window is found gone, and the fifth only closes it.
TEST(SaveProgressPolicy, DrivesTheWindowThroughASaveThatCannotStop) {
  // With no delay the first report opens the window, whatever the real clock says.
  SaveProgressPolicy policy(milliseconds(0));
  FakeWindow window;
  EXPECT_TRUE(policy.Report(100'000'000, kTotal, window));
  window.cancelPressed = true;
  EXPECT_FALSE(policy.Report(200'000'000, kTotal, window));
  // A save in place cannot stop, and reports on.
  EXPECT_FALSE(policy.Report(300'000'000, kTotal, window));
  window.windowGone = true;
  EXPECT_FALSE(policy.Report(400'000'000, kTotal, window));
  EXPECT_FALSE(policy.Report(500'000'000, kTotal, window));
  EXPECT_EQ(
      window.calls,
      (std::vector<std::string>{
          "open", "Се зачувува: 100 од 988 MB at 101", "Се зачувува: 200 од 988 MB at 202",
          "drop cancel", "Се зачувува: 300 од 988 MB\nОва зачувување не може да се прекине. at 303",
          "Се зачувува: 400 од 988 MB\nОва зачувување не може да се прекине. at 404", "close"}));
}

}  // namespace
}  // namespace components
