#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "components/save_progress_policy.h"
#include "listing/listing_file.h"

class QEvent;
class QProgressDialog;
class QWidget;

namespace components {

// The progress of one save, for the user to watch and stop.
//
// The save runs on a thread of its own (SaveProgressPolicy::Run) while the
// GUI thread handles events: the window behind keeps painting and answering
// accessibility requests, but takes no input. A save that is over within
// the delay shows nothing. Past it, Qt's progress dialog opens, window-modal
// over the window the save was started from: the share written,
// "Се зачувува: <written> од <total> MB" and a button «Откажи» (Esc and the
// close box do the same). The dialog goes when the save ends.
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

  // Writes text to targetName (SaveListingFile) on the save's thread,
  // showing its progress, and throws here what the save threw: ECancelled
  // once the user has cancelled, or the window has closed under the dialog
  // (the end of the session closes it). A save that cannot stop goes on:
  // after a cancel the dialog stays, without its button, saying so; once
  // the window has closed, nothing shows and the save is waited for.
  void Save(const std::string& targetName, const listing::AreaText& text);
  // The same for any save of total bytes that reports as SaveListingFile
  // does.
  void Run(std::uint64_t total, const SaveWorker::Save& save);

 private:
  // SaveProgressWindow
  void Open() override;
  void DropCancel() override;
  void Show(const std::string& label, int steps) override;
  void WaitForEvents(std::optional<Clock::time_point> until) override;
  void Wake() override;
  bool OwnerRemains() override;
  bool CancelRequested() override;
  void Close() override;

  QPointer<QWidget> window_;
  SaveProgressPolicy policy_;
  QPointer<QProgressDialog> dialog_;  // null until the delay has passed
  QObject wakes_;                     // where the save's thread posts its news
  // Keeps the window system's close requests from the window while the save
  // runs (before the dialog, whose modality blocks them, is up).
  class CloseBlocker : public QObject {
   protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
  } closeBlocker_;
  QTimer delay_;  // ends a wait when the dialog is to open
};

}  // namespace components
