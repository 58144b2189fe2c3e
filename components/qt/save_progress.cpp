#include "components/save_progress.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QString>
#include <QWidget>

namespace components {
namespace {

// Steps of the bar: finer than percent, so that a 51 GB save still moves.
constexpr int kSteps = 1000;
// Sizes in whole decimal megabytes, as file managers count them.
constexpr std::uint64_t kMegabyte = 1000000;

std::uint64_t Megabytes(std::uint64_t bytes) { return bytes / kMegabyte; }

QString LabelText(std::uint64_t written, std::uint64_t total, bool cancelled) {
  QString text = QStringLiteral("Се зачувува: %1 од %2 MB")
                     .arg(QString::number(Megabytes(written)), QString::number(Megabytes(total)));
  if (cancelled) text += QStringLiteral("\nОва зачувување не може да се прекине.");
  return text;
}

int Steps(std::uint64_t written, std::uint64_t total) {
  if (total == 0 || written >= total) return kSteps;
  // A listing is at most some 51 GB, so the product stays far below 2^64.
  return static_cast<int>(written * kSteps / total);
}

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
    : window_(window != nullptr ? window->window() : nullptr), delay_(delay) {
  clock_.start();
}

TSaveProgress::~TSaveProgress() { delete dialog_.data(); }

listing::SaveProgress TSaveProgress::Callback() {
  return [this](std::uint64_t written, std::uint64_t total) { return Report(written, total); };
}

bool TSaveProgress::Report(std::uint64_t written, std::uint64_t total) {
  // The program is closing: there is no one to show the rest to.
  if (windowGone_) return false;
  if (dialog_ == nullptr) {
    // Everything is written by the last report: a dialog then would only flash.
    if (written >= total || clock_.elapsed() < delay_.count()) return true;
    Open();
  } else if (cancelled_ && !dialog_->isVisible()) {
    // Cancelled, and yet the save goes on: one in place cannot stop. The
    // dialog comes back with nothing to press, so that the window neither
    // takes input nor seems to hang.
    dialog_->setCancelButton(nullptr);
    ShowNow(dialog_);
  }
  dialog_->setLabelText(LabelText(written, total, cancelled_));
  dialog_->setValue(Steps(written, total));
  // The only chance the dialog gets to paint and to see a click.
  QCoreApplication::processEvents();
  if (dialog_ == nullptr || window_ == nullptr || !window_->isVisible()) {
    windowGone_ = true;
    delete dialog_.data();
    return false;
  }
  cancelled_ = cancelled_ || dialog_->wasCanceled();
  return !cancelled_;
}

void TSaveProgress::Open() {
  dialog_ = new ProgressDialog(window_);
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setWindowTitle(QGuiApplication::applicationDisplayName());
  dialog_->setCancelButtonText(QStringLiteral("Откажи"));
  dialog_->setRange(0, kSteps);
  // It stays at the full bar while the file is synced and put in place.
  dialog_->setAutoReset(false);
  // Shown now, not when Qt's own estimate of the remaining time says so.
  dialog_->setMinimumDuration(0);
  ShowNow(dialog_);
}

}  // namespace components
