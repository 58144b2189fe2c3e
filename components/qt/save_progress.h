#pragma once

#include <QPointer>
#include <chrono>
#include <cstdint>

#include "components/save_progress_policy.h"
#include "listing/listing_file.h"

class QProgressDialog;
class QWidget;

namespace components {

// The progress of one save, for the user to watch and stop.
//
// A save that is over within the delay shows nothing. Past it, the next report
// opens Qt's progress dialog, window-modal over the window the save was
// started from: the share written, "Се зачувува: <written> од <total> MB"
// and a button «Откажи» (Esc and the close box do the same). The save runs on
// the GUI thread, so from then on each report lets the event loop run once:
// the dialog paints and sees its button, while the window behind it takes
// no input. The dialog goes when this object does.
//
// Made just before the save starts, since the delay counts from then, for
// a window that is shown; lives on the GUI thread.
class TSaveProgress : private SaveProgressWindow {
 public:
  static constexpr std::chrono::milliseconds kDelay = SaveProgressPolicy::kDelay;

  explicit TSaveProgress(QWidget* window, std::chrono::milliseconds delay = kDelay);
  ~TSaveProgress() override;
  TSaveProgress(const TSaveProgress&) = delete;
  TSaveProgress& operator=(const TSaveProgress&) = delete;

  // What SaveListingFile reports to; valid while this object lives.
  listing::SaveProgress Callback();

  // One report of the save. False once the user has cancelled, or the window
  // has closed under the dialog (the end of the session closes it). A save
  // that cannot stop goes on reporting: after a cancel the dialog stays,
  // without its button, saying so; once the window has closed, nothing shows
  // and events wait until the save is over.
  bool Report(std::uint64_t written, std::uint64_t total);

 private:
  // SaveProgressWindow
  void Open() override;
  void DropCancel() override;
  void Show(const std::string& label, int steps) override;
  bool HandleEvents() override;
  bool CancelRequested() override;
  void Close() override;

  QPointer<QWidget> window_;
  SaveProgressPolicy policy_;
  QPointer<QProgressDialog> dialog_;  // null until the delay has passed
};

}  // namespace components
