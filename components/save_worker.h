#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "listing/listing_file.h"

namespace components {

// One save, run on a thread of its own so that the GUI thread goes on
// painting and answering while the destination takes its time (a slow pipe,
// a stalled drive). The thread runs the save and nothing else; the GUI
// thread reads its latest report, asks it to stop, and takes back what it
// threw.
//
// The save reads what it is given (the area's text) while the GUI thread
// runs: the GUI thread must change none of it meanwhile, which it cannot,
// as the window takes no input during a save.
class SaveWorker {
 public:
  // Runs the save, reporting to the function it is given.
  using Save = std::function<void(const listing::SaveProgress&)>;

  // How far the save has come, as it last reported.
  struct Progress {
    std::uint64_t written = 0;
    std::uint64_t total = 0;
    std::uint64_t reports = 0;  // how many reports have come
    // The save met a stop before this report, and went on: it cannot stop.
    bool pastStop = false;
  };

  // Starts save at once. wake is called on the save's thread whenever
  // there is news for the GUI thread (a report, the end), at most once
  // until Latest() is called again; it must be safe to call from any thread.
  SaveWorker(std::uint64_t total, Save save, std::function<void()> wake);
  // Waits for the save to end.
  ~SaveWorker();
  SaveWorker(const SaveWorker&) = delete;
  SaveWorker& operator=(const SaveWorker&) = delete;

  Progress Latest();
  bool Done() const noexcept { return done_.load(std::memory_order_acquire); }
  // From now on the save's reports ask it to stop.
  void Stop() noexcept { stop_.store(true, std::memory_order_relaxed); }
  // Waits for the save to end and rethrows, on the calling thread, what it
  // threw. By then the save has closed its file.
  void Finish();

 private:
  bool Report(std::uint64_t written, std::uint64_t total);
  void Notify();

  std::function<void()> wake_;
  std::mutex mutex_;  // guards progress_
  Progress progress_;
  std::atomic<bool> woken_{false};
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  bool stopMet_ = false;      // the save's thread's own
  std::exception_ptr error_;  // written by the thread before done_
  std::thread thread_;
};

}  // namespace components
