#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>

#include "components/save_progress_policy.h"
#include "listing/listing_file.h"

namespace components {

class TForm;

// The progress of one save, for the user to watch and stop.
//
// A save that is over within the delay shows nothing. Past it, the next
// report opens a small window owned by the window the save was started
// from, which is disabled meanwhile: a bar with the share written,
// "Се зачувува: <written> од <total> MB" and a button «Откажи» (Esc and the
// close box do the same). The save runs on the GUI thread, so from then on
// each report handles the messages waiting once: the window paints and sees
// its button, while the window behind it takes no input. It goes when this
// object does.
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

  // What SaveListingFile reports to; valid while this object lives.
  listing::SaveProgress Callback();

  // One report of the save. False once the user has cancelled, or the
  // program is ending (a quit request came). A save that cannot stop goes
  // on reporting: after a cancel the window stays, without its button,
  // saying so; once the program is ending, nothing shows and messages wait
  // until the save is over.
  bool Report(std::uint64_t written, std::uint64_t total);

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
  bool HandleEvents() override;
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
};

}  // namespace components
