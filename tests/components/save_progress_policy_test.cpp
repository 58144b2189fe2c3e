#include "components/save_progress_policy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "listing/errors.h"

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

// Records what the policy asks of the window, and lets the save's thread
// wait for what the GUI thread has done.
class FakeWindow : public SaveProgressWindow {
 public:
  void Open() override { Record("open"); }
  void DropCancel() override { Record("drop cancel"); }
  void Show(const std::string& label, int steps) override {
    std::unique_lock lock(mutex_);
    // Counted from before the call is seen, which lets the save go on.
    const int until = wakes_ + std::exchange(showHeldForWakes_, 0);
    calls_.push_back(label + " at " + std::to_string(steps));
    changed_.notify_all();
    changed_.wait(lock, [&] { return wakes_ >= until; });
  }
  // Time stands still here: only a wake ends a wait, so that the test alone
  // decides what happens when.
  void WaitForEvents(std::optional<Clock::time_point> until) override {
    std::unique_lock lock(mutex_);
    if (!until) ++untimedWaits_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return woken_; });
    woken_ = false;
  }
  void Wake() override {
    const std::lock_guard lock(mutex_);
    woken_ = true;
    ++wakes_;
    changed_.notify_all();
  }
  // The next Show returns only after count more wakes, as a GUI thread
  // slow to come back from drawing.
  void HoldNextShowForWakes(int count) {
    const std::lock_guard lock(mutex_);
    showHeldForWakes_ = count;
  }
  bool OwnerRemains() override {
    const std::lock_guard lock(mutex_);
    return !gone_;
  }
  bool CancelRequested() override {
    const std::lock_guard lock(mutex_);
    const bool pressed = std::exchange(cancelPressed_, false);
    if (pressed) ++cancelsTaken_;
    changed_.notify_all();
    return pressed;
  }
  void Close() override { Record("close"); }

  // From the save's thread: what a user does, once the GUI thread has
  // caught up.
  void PressCancel() {
    Act([this] { cancelPressed_ = true; }, [this] { return cancelsTaken_ > 0; });
  }
  void Leave() {
    Act([this] { gone_ = true; }, [this] { return Has("close"); });
  }
  void AwaitCalls(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return calls_.size() >= count; });
  }
  // Whether the GUI thread came to wait for events with no time to wake
  // at, within two minutes.
  bool AwaitUntimedWait() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::minutes(2), [this] { return untimedWaits_ > 0; });
  }
  std::vector<std::string> Calls() {
    const std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  void Record(std::string call) {
    const std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
    changed_.notify_all();
  }
  bool Has(const std::string& call) const {
    return std::find(calls_.begin(), calls_.end(), call) != calls_.end();
  }
  template <typename Change, typename Done>
  void Act(Change change, Done done) {
    std::unique_lock lock(mutex_);
    change();
    woken_ = true;
    changed_.notify_all();
    changed_.wait(lock, done);
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> calls_;
  bool woken_ = false;
  bool gone_ = false;
  bool cancelPressed_ = false;
  int cancelsTaken_ = 0;
  int untimedWaits_ = 0;
  int wakes_ = 0;
  int showHeldForWakes_ = 0;
};

TEST(SaveProgressPolicy, RunsASaveThatCannotStopAndFollowsIt) {
  SaveProgressPolicy policy(milliseconds(0));
  FakeWindow window;
  std::vector<bool> answers;
  policy.Run(
      kTotal,
      [&](const listing::SaveProgress& report) {
        answers.push_back(report(100'000'000, kTotal));
        window.AwaitCalls(2);  // open, and the first report
        window.PressCancel();
        // The report that meets the stop is the one a save that can stop
        // ends with: it shows nothing.
        answers.push_back(report(200'000'000, kTotal));
        // A save in place cannot stop, and reports on.
        answers.push_back(report(300'000'000, kTotal));
        window.AwaitCalls(4);
        window.Leave();
        answers.push_back(report(400'000'000, kTotal));
      },
      window);
  EXPECT_EQ(answers, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(
      window.Calls(),
      (std::vector<std::string>{
          "open", "Се зачувува: 100 од 988 MB at 101", "drop cancel",
          "Се зачувува: 300 од 988 MB\nОва зачувување не може да се прекине. at 303", "close"}));
}

TEST(SaveProgressPolicy, RunShowsTheLastReportThatCameWithTheEnd) {
  SaveProgressPolicy policy(milliseconds(0));
  FakeWindow window;
  // The first report's showing takes until the last report and the end
  // have woken the GUI thread: the save is done when it looks again.
  window.HoldNextShowForWakes(2);
  policy.Run(
      kTotal,
      [&](const listing::SaveProgress& report) {
        report(100'000'000, kTotal);
        window.AwaitCalls(2);  // open, and the first report
        report(kTotal, kTotal);
      },
      window);
  EXPECT_EQ(window.Calls(), (std::vector<std::string>{"open", "Се зачувува: 100 од 988 MB at 101",
                                                      "Се зачувува: 988 од 988 MB at 1000"}));
}

TEST(SaveProgressPolicy, RunOpensNoWindowOnceAllIsWrittenAndWaitsForTheEnd) {
  // Past the delay, with only the sync and the rename left: no window opens,
  // and the GUI thread waits for events instead of going round for a
  // window that will never open.
  SaveProgressPolicy policy(milliseconds(0));
  FakeWindow window;
  bool waited = false;
  policy.Run(
      kTotal,
      [&](const listing::SaveProgress& report) {
        (void)report(kTotal, kTotal);
        waited = window.AwaitUntimedWait();
      },
      window);
  EXPECT_TRUE(waited);
  EXPECT_TRUE(window.Calls().empty());
}

TEST(SaveProgressPolicy, RunRethrowsWhatTheSaveThrew) {
  SaveProgressPolicy policy(std::chrono::hours(1));
  FakeWindow window;
  try {
    policy.Run(
        kTotal,
        [](const listing::SaveProgress& report) {
          (void)report(1, kTotal);
          throw listing::EOutOfResources("Failed to Save Stream");
        },
        window);
    ADD_FAILURE() << "nothing thrown";
  } catch (const listing::EOutOfResources& error) {
    EXPECT_EQ(error.Message(), "Failed to Save Stream");
  }
  EXPECT_TRUE(window.Calls().empty());
}

}  // namespace
}  // namespace components
