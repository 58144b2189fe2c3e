#include "components/save_worker.h"

#include <utility>

namespace components {

SaveWorker::SaveWorker(std::uint64_t total, Save save, std::function<void()> wake)
    : wake_(std::move(wake)) {
  progress_.total = total;
  thread_ = std::thread([this, save = std::move(save)] {
    try {
      save([this](std::uint64_t written, std::uint64_t all) { return Report(written, all); });
    } catch (...) {
      error_ = std::current_exception();
    }
    done_.store(true, std::memory_order_release);
    // The end is news even when an earlier wake has not been taken yet.
    woken_.store(true, std::memory_order_relaxed);
    wake_();
  });
}

SaveWorker::~SaveWorker() {
  if (thread_.joinable()) thread_.join();
}

SaveWorker::Progress SaveWorker::Latest() {
  woken_.store(false, std::memory_order_relaxed);
  const std::lock_guard lock(mutex_);
  return progress_;
}

void SaveWorker::Finish() {
  if (thread_.joinable()) thread_.join();
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

bool SaveWorker::Report(std::uint64_t written, std::uint64_t total) {
  // The report that meets a stop is kept back: a save that can stop ends
  // with it, and one that goes on reports again. So a report after a stop
  // says that the save cannot stop.
  if (stop_.load(std::memory_order_relaxed) && !stopMet_) {
    stopMet_ = true;
    return false;
  }
  {
    const std::lock_guard lock(mutex_);
    progress_.written = written;
    progress_.total = total;
    ++progress_.reports;
    progress_.pastStop = stopMet_;
  }
  Notify();
  return !stop_.load(std::memory_order_relaxed);
}

void SaveWorker::Notify() {
  if (!woken_.exchange(true, std::memory_order_relaxed)) wake_();
}

}  // namespace components
