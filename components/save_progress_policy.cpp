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

bool SaveProgressPolicy::Report(std::uint64_t written, std::uint64_t total,
                                SaveProgressWindow& window) {
  switch (Report(written, total)) {
    case Step::kStop:
      return false;
    case Step::kNone:
      return true;
    case Step::kOpen:
      window.Open();
      break;
    case Step::kDropCancel:
      window.DropCancel();
      break;
    case Step::kShow:
      break;
  }
  window.Show(Label(written, total), Steps(written, total));
  if (!window.HandleEvents()) {
    End();
    window.Close();
    return false;
  }
  if (window.CancelRequested()) Cancel();
  return GoesOn();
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
