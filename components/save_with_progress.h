#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "components/save_progress_policy.h"
#include "components/save_worker.h"
#include "listing/area_text.h"

namespace components {

// What each back end's TSaveProgress does alike: the delay before anything
// shows, the save of the area's text, and the policy that runs a save with
// the back end's window (SaveProgressWindow). The back end's Run adds what
// keeps the window behind from input while the save runs.
class SaveWithProgress : protected SaveProgressWindow {
 public:
  static constexpr std::chrono::milliseconds kDelay = SaveProgressPolicy::kDelay;

  ~SaveWithProgress() override = default;
  SaveWithProgress(const SaveWithProgress&) = delete;
  SaveWithProgress& operator=(const SaveWithProgress&) = delete;

  // Writes text to targetName (SaveListingFile) on the save's thread,
  // showing its progress, as Run does.
  void Save(const std::string& targetName, const listing::AreaText& text);
  // Runs a save of total bytes that reports as SaveListingFile does, and
  // throws here what the save threw: ECancelled once the user has
  // cancelled, or the program is ending. A save that cannot stop goes on:
  // after a cancel the progress stays, without its button, saying so; once
  // the program is ending, nothing shows and the save is waited for.
  virtual void Run(std::uint64_t total, const SaveWorker::Save& save) = 0;

 protected:
  explicit SaveWithProgress(std::chrono::milliseconds delay) : policy_(delay) {}

  SaveProgressPolicy policy_;
};

}  // namespace components
