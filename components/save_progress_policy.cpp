#include "components/save_progress_policy.h"

#include "components/text_model/program_texts.h"

namespace components {
namespace {

// Sizes in whole decimal megabytes, as file managers count them.
constexpr std::uint64_t kMegabyte = 1000000;

}  // namespace

SaveProgressPolicy::Step SaveProgressPolicy::Report(std::uint64_t written, std::uint64_t total,
                                                    Clock::time_point now) {
  if (ending_) return Step::kStop;
  if (!open_) {
    // Everything is written by the last report: a window then would only flash.
    if (written >= total || now - start_ < delay_) return Step::kNone;
    open_ = true;
    return Step::kOpen;
  }
  if (cancelled_ && cancelShown_) {
    // Cancelled, and yet the save goes on: one in place cannot stop. The
    // window stays with nothing to press, so that it neither takes input
    // nor seems to hang.
    cancelShown_ = false;
    return Step::kDropCancel;
  }
  return Step::kShow;
}

void SaveProgressPolicy::Run(std::uint64_t total, const SaveWorker::Save& save,
                             SaveProgressWindow& window) {
  SaveWorker worker(total, save, [&window] { window.Wake(); });
  std::uint64_t shown = 0;  // the reports the window has seen
  bool allWritten = false;  // only the sync and the rename are left: no window opens
  const auto present = [&](const SaveWorker::Progress& now) {
    shown = now.reports;
    switch (Report(now.written, now.total)) {
      case Step::kStop:
      case Step::kNone:
        return;
      case Step::kOpen:
        window.Open();
        break;
      case Step::kDropCancel:
        window.DropCancel();
        break;
      case Step::kShow:
        break;
    }
    window.Show(Label(now.written, now.total), Steps(now.written, now.total));
  };
  while (!worker.Done()) {
    if (ending_) {
      // Nothing more shows; the save ends as its reports stop it, or runs
      // to its end where it cannot stop.
      break;
    }
    std::optional<Clock::time_point> until;
    if (!open_ && !allWritten) until = OpensAt();
    window.WaitForEvents(until);
    if (!window.OwnerRemains()) {
      End();
      worker.Stop();
      window.Close();
      break;
    }
    if (window.CancelRequested()) {
      Cancel();
      worker.Stop();
    }
    const SaveWorker::Progress now = worker.Latest();
    allWritten = now.written >= now.total;
    // A report, or the moment the window opens with the one it has.
    if (now.reports == shown && (open_ || Clock::now() < OpensAt())) continue;
    // Once cancelled, only what the save reports after it met the stop
    // shows: a save that can stop ends with nothing more to show.
    if (cancelled_ && !now.pastStop) continue;
    present(now);
  }
  // The last report may come with the end, before the loop has seen it: a
  // window that is up shows it, the whole bar, before it goes.
  if (open_ && !ending_) {
    const SaveWorker::Progress last = worker.Latest();
    if (last.reports != shown && (!cancelled_ || last.pastStop)) present(last);
  }
  worker.Finish();
}

std::string SaveProgressPolicy::Label(std::uint64_t written, std::uint64_t total) const {
  using text_model::ProgramText;
  std::string text =
      text_model::TextOf(ProgramText::kSaving, text_model::Language::kMacedonian,
                         {std::to_string(written / kMegabyte), std::to_string(total / kMegabyte)});
  if (cancelled_) text += "\n" + text_model::TextOf(ProgramText::kSaveCannotStop);
  return text;
}

int SaveProgressPolicy::Steps(std::uint64_t written, std::uint64_t total) noexcept {
  if (total == 0 || written >= total) return kSteps;
  // A listing is at most some 51 GB, so the product stays far below 2^64.
  return static_cast<int>(written * kSteps / total);
}

}  // namespace components
