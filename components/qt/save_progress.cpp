#include "components/qt/save_progress.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QString>
#include <QWidget>

#include "components/text_model/program_texts.h"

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
    : window_(window != nullptr ? window->window() : nullptr), policy_(delay) {}

TSaveProgress::~TSaveProgress() { delete dialog_.data(); }

listing::SaveProgress TSaveProgress::Callback() {
  return [this](std::uint64_t written, std::uint64_t total) { return Report(written, total); };
}

bool TSaveProgress::Report(std::uint64_t written, std::uint64_t total) {
  return policy_.Report(written, total, *this);
}

void TSaveProgress::DropCancel() {
  // The dialog hid itself on the cancel: back, with nothing to press.
  dialog_->setCancelButton(nullptr);
  ShowNow(dialog_);
}

void TSaveProgress::Show(const std::string& label, int steps) {
  dialog_->setLabelText(QString::fromStdString(label));
  dialog_->setValue(steps);
}

bool TSaveProgress::HandleEvents() {
  QCoreApplication::processEvents();
  return dialog_ != nullptr && window_ != nullptr && window_->isVisible();
}

bool TSaveProgress::CancelRequested() { return dialog_->wasCanceled(); }

void TSaveProgress::Close() { delete dialog_.data(); }

void TSaveProgress::Open() {
  dialog_ = new ProgressDialog(window_);
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setWindowTitle(QGuiApplication::applicationDisplayName());
  dialog_->setCancelButtonText(
      QString::fromStdString(text_model::TextOf(text_model::ProgramText::kCancel)));
  dialog_->setRange(0, SaveProgressPolicy::kSteps);
  // It stays at the full bar while the file is synced and put in place.
  dialog_->setAutoReset(false);
  // Shown now, not when Qt's own estimate of the remaining time says so.
  dialog_->setMinimumDuration(0);
  ShowNow(dialog_);
}

}  // namespace components
