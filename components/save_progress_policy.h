#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "components/save_worker.h"

namespace components {

// The window a save's progress shows in, as each back end makes it, and the
// GUI thread's events while the save runs.
class SaveProgressWindow {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~SaveProgressWindow() = default;
  virtual void Open() = 0;
  // Cancelled, yet going on: the button to stop goes.
  virtual void DropCancel() = 0;
  virtual void Show(const std::string& label, int steps) = 0;
  // Handles the window system's events until one has come and been handled
  // (a paint, an accessibility request, a Wake()), or until until when it is
  // given. The user's input goes only to the progress window, and not at
  // all while it is not open.
  virtual void WaitForEvents(std::optional<Clock::time_point> until) = 0;
  // Ends a wait of WaitForEvents at once. Called from the save's thread.
  virtual void Wake() = 0;
  // False when the window the save belongs to has gone: the program is
  // ending.
  virtual bool OwnerRemains() = 0;
  // Whether the user asked to stop since it was last asked (the button, Esc,
  // the close box).
  virtual bool CancelRequested() = 0;
  // The program is ending: the window goes at once.
  virtual void Close() = 0;
};

// When a save's progress shows and what it says, for every back end's
// progress window: nothing for a save that is over within the delay; past
// it, a window with a bar, "Се зачувува: <written> од <total> MB" and a
// button to stop. A save that cannot stop goes on after a cancel: its window
// then stays without the button and says so. Once the program is ending,
// nothing shows any more.
class SaveProgressPolicy {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kDelay{500};
  // Steps of the bar: finer than percent, so that a 51 GB save still moves.
  static constexpr int kSteps = 1000;
  // What a cancelled save that goes on says, below the sizes.
  static constexpr const char* kCannotStop = "Ова зачувување не може да се прекине.";

  // What a report of the save calls for.
  enum class Step {
    kNone,        // nothing to show: too early, or the save is done
    kOpen,        // the window opens, then shows the report
    kShow,        // the open window shows the report
    kDropCancel,  // cancelled but going on: the button goes, then the report
    kStop,        // the program is ending: stop, showing nothing
  };

  explicit SaveProgressPolicy(std::chrono::milliseconds delay = kDelay,
                              Clock::time_point start = Clock::now())
      : delay_(delay), start_(start) {}

  Step Report(std::uint64_t written, std::uint64_t total, Clock::time_point now = Clock::now());

  // Runs save, of total bytes, on a thread of its own and follows it from
  // the GUI thread in window until it ends; then rethrows what it threw.
  // Meanwhile the GUI thread handles events: the window paints and answers,
  // the progress window opens after the delay and shows each report, a
  // cancel asks the save to stop at once (a save that cannot stop goes on),
  // and once the window the save belongs to has gone, nothing shows and the
  // save is waited for (a program ending on a signal is ended by its
  // watchdog meanwhile).
  void Run(std::uint64_t total, const SaveWorker::Save& save, SaveProgressWindow& window);

  // The user asked to stop (the button, Esc, the close box).
  void Cancel() noexcept { cancelled_ = true; }
  // The window the save belongs to has gone: the program is ending.
  void End() noexcept { ending_ = true; }
  // What the report returns to the writer: whether the save goes on.
  bool GoesOn() const noexcept { return !cancelled_ && !ending_; }
  bool IsOpen() const noexcept { return open_; }
  // When the window opens, once a report has come by then.
  Clock::time_point OpensAt() const noexcept { return start_ + delay_; }

  // The window's text and bar for a report.
  std::string Label(std::uint64_t written, std::uint64_t total) const;
  static int Steps(std::uint64_t written, std::uint64_t total) noexcept;

 private:
  std::chrono::milliseconds delay_;
  Clock::time_point start_;
  bool open_ = false;
  bool cancelled_ = false;
  bool cancelShown_ = true;  // the button is there to press
  bool ending_ = false;
};

}  // namespace components
