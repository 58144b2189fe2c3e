#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "components/save_progress_policy.h"
#include "listing/listing_file.h"

namespace components {

class TForm;

// The progress of one save, for the user to watch and stop.
//
// The save runs on a thread of its own (SaveProgressPolicy::Run) while the
// GUI thread handles messages: the window the save was started from keeps
// painting and answering accessibility requests, but is disabled, so it
// takes no input. A save that is over within the delay shows nothing. Past
// it, a small window owned by that window opens: a bar with the share
// written, "Се зачувува: <written> од <total> MB" and a button «Откажи»
// (Esc and the close box do the same). It goes when the save ends.
//
// Made just before the save starts, since the delay counts from then; lives
// on the GUI thread.
class TSaveProgress : private SaveProgressWindow {
 public:
  static constexpr std::chrono::milliseconds kDelay = SaveProgressPolicy::kDelay;

  explicit TSaveProgress(TForm* window, std::chrono::milliseconds delay = kDelay);
  ~TSaveProgress() override;
  TSaveProgress(const TSaveProgress&) = delete;
  TSaveProgress& operator=(const TSaveProgress&) = delete;

  // Writes text to targetName (SaveListingFile) on the save's thread,
  // showing its progress, and throws here what the save threw: ECancelled
  // once the user has cancelled, or the program is ending (a quit request
  // came, the session ends). A save that cannot stop goes on: after a
  // cancel the window stays, without its button, saying so; once the
  // program is ending, nothing shows and the save is waited for.
  void Save(const std::string& targetName, const listing::AreaText& text);
  // The same for any save of total bytes that reports as SaveListingFile
  // does.
  void Run(std::uint64_t total, const SaveWorker::Save& save);

  // The progress window, once shown: for tests.
  HWND Window() const noexcept { return window_; }

 private:
  template <typename Object>
  friend LRESULT CALLBACK WindowProcedure(HWND, UINT, WPARAM, LPARAM) noexcept;
  void Attach(HWND window) noexcept { window_ = window; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // SaveProgressWindow
  void Open() override;
  void DropCancel() override;
  void Show(const std::string& label, int steps) override;
  void WaitForEvents(std::optional<Clock::time_point> until) override;
  void Wake() override;
  bool OwnerRemains() override;
  bool CancelRequested() override;
  void Close() override;
  void CloseWindow();

  HWND owner_;
  HFONT font_;
  int dpi_;
  SaveProgressPolicy policy_;
  HWND window_ = nullptr;  // null until the delay has passed
  HWND text_ = nullptr;
  HWND bar_ = nullptr;
  HWND cancel_ = nullptr;
  bool cancelRequested_ = false;
  bool focusToBar_ = false;  // the button has gone: the bar takes the keyboard
  bool quit_ = false;        // a quit request came while the save ran
  HANDLE wakes_;             // set by the save's thread when it has news
};

}  // namespace components
