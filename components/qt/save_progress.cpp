#include "components/save_progress.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMetaObject>
#include <QProgressBar>
#include <QProgressDialog>
#include <QString>
#include <QWidget>

#include "components/qt/work_area.h"

namespace components {
namespace {

// Qt's progress dialog, shown through its forceShow(), which also marks it as
// shown so that setValue() does not show it again: Qt 6.8, unlike 6.4, shows
// a dialog that is already on screen once more, with a second show event
// (and the focus and accessibility work of a new dialog).
class ProgressDialog : public QProgressDialog {
 public:
  using QProgressDialog::QProgressDialog;
  // forceShow() shows nothing while the dialog's own cancel stands: reset()
  // clears it (the save keeps its own).
  void ShowNow() {
    if (wasCanceled()) reset();
    forceShow();
  }
};

void ShowNow(QProgressDialog* dialog) { static_cast<ProgressDialog*>(dialog)->ShowNow(); }

}  // namespace

TSaveProgress::TSaveProgress(QWidget* window, std::chrono::milliseconds delay)
    : window_(window != nullptr ? window->window() : nullptr), policy_(delay) {
  delay_.setSingleShot(true);
}

TSaveProgress::~TSaveProgress() { delete dialog_.data(); }

void TSaveProgress::Save(const std::string& targetName, const listing::AreaText& text) {
  Run(text.ByteSize(), [&targetName, &text](const listing::SaveProgress& report) {
    listing::SaveListingFile(targetName, text, report);
  });
}

void TSaveProgress::Run(std::uint64_t total, const SaveWorker::Save& save) {
  // The close box and Alt+F4 are the user's: the window takes none of them
  // during the save. The end of the session closes it all the same (Close()).
  if (window_ != nullptr) window_->installEventFilter(&closeBlocker_);
  struct Unblock {
    QPointer<QWidget> window;
    QObject* blocker;
    ~Unblock() {
      if (window != nullptr) window->removeEventFilter(blocker);
    }
  } unblock{window_, &closeBlocker_};
  policy_.Run(total, save, *this);
}

bool TSaveProgress::CloseBlocker::eventFilter(QObject* /*watched*/, QEvent* event) {
  if (event->type() != QEvent::Close || !event->spontaneous()) return false;
  event->ignore();
  return true;
}

void TSaveProgress::WaitForEvents(std::optional<Clock::time_point> until) {
  if (until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now());
    if (left.count() <= 0) return;
    delay_.start(left);
  }
  // The window behind takes no input: before the dialog none at all, then
  // the dialog's modality keeps it from the window.
  QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
  if (dialog_ == nullptr || !dialog_->isVisible()) flags |= QEventLoop::ExcludeUserInputEvents;
  QCoreApplication::processEvents(flags);
}

void TSaveProgress::Wake() {
  QMetaObject::invokeMethod(
      &wakes_, [] {}, Qt::QueuedConnection);
}

bool TSaveProgress::OwnerRemains() { return window_ != nullptr && window_->isVisible(); }

void TSaveProgress::DropCancel() {
  // The dialog hid itself on the cancel: back, with nothing to press.
  dialog_->setCancelButton(nullptr);
  ShowNow(dialog_);
  // The keyboard goes to the bar, named by what the label now says, so that
  // a screen reader reads that the save cannot stop where the button was.
  if (auto* bar = dialog_->findChild<QProgressBar*>()) {
    bar->setAccessibleName(QString::fromUtf8(SaveProgressPolicy::kCannotStop));
    bar->setFocusPolicy(Qt::StrongFocus);
    bar->setFocus();
  }
}

void TSaveProgress::Show(const std::string& label, int steps) {
  dialog_->setLabelText(QString::fromStdString(label));
  dialog_->setValue(steps);
}

bool TSaveProgress::CancelRequested() { return dialog_ != nullptr && dialog_->wasCanceled(); }

void TSaveProgress::Close() { delete dialog_.data(); }

void TSaveProgress::Open() {
  dialog_ = new ProgressDialog(window_);
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setWindowTitle(QGuiApplication::applicationDisplayName());
  dialog_->setCancelButtonText(QStringLiteral("Откажи"));
  dialog_->setRange(0, SaveProgressPolicy::kSteps);
  // It stays at the full bar while the file is synced and put in place.
  dialog_->setAutoReset(false);
  // Shown now, not when Qt's own estimate of the remaining time says so.
  dialog_->setMinimumDuration(0);
  KeepInWorkArea(*dialog_);
  ShowNow(dialog_);
}

}  // namespace components
