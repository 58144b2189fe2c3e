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

QString LabelText(std::uint64_t written, std::uint64_t total) {
  return QStringLiteral("Се зачувува: %1 од %2 MB")
      .arg(QString::number(Megabytes(written)), QString::number(Megabytes(total)));
}

int Steps(std::uint64_t written, std::uint64_t total) {
  if (total == 0 || written >= total) return kSteps;
  // A listing is at most some 51 GB, so the product stays far below 2^64.
  return static_cast<int>(written * kSteps / total);
}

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
  if (stopped_) return false;
  if (dialog_ == nullptr) {
    // Everything is written by the last report: a dialog then would only flash.
    if (written >= total || clock_.elapsed() < delay_.count()) return true;
    Open();
  }
  dialog_->setLabelText(LabelText(written, total));
  dialog_->setValue(Steps(written, total));
  // The only chance the dialog gets to paint and to see a click.
  QCoreApplication::processEvents();
  stopped_ = dialog_ == nullptr || dialog_->wasCanceled() || window_ == nullptr ||
             !window_->isVisible();
  if (stopped_) delete dialog_.data();
  return !stopped_;
}

void TSaveProgress::Open() {
  dialog_ = new QProgressDialog(window_);
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setWindowTitle(QGuiApplication::applicationDisplayName());
  dialog_->setCancelButtonText(QStringLiteral("Откажи"));
  dialog_->setRange(0, kSteps);
  // It stays at the full bar while the file is synced and put in place.
  dialog_->setAutoReset(false);
  // Shown now, not when Qt's own estimate of the remaining time says so.
  dialog_->setMinimumDuration(0);
  dialog_->show();
}

}  // namespace components
