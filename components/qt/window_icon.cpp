#include "components/qt/window_icon.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileInfoList>
#include <QIcon>
#include <QImageReader>
#include <QObject>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <climits>
#include <utility>

namespace components {
namespace {

// The images in folder up to largest px wide: the desktop picks the one that
// fits where it shows it.
QIcon IconSizes(const QString& folder, int largest) {
  QIcon icon;
  const QFileInfoList images =
      QDir(folder).entryInfoList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
  for (const QFileInfo& image : images) {
    // Read as PNG outright: a reader left to find the format out (as
    // QIcon::addFile's is) first loads every image format plugin there is.
    QImageReader reader(image.filePath(), "png");
    reader.setAutoDetectImageFormat(false);
    if (reader.size().width() > largest) continue;
    icon.addPixmap(QPixmap::fromImage(reader.read()));
  }
  return icon;
}

// Waits for the window's first expose, which Qt answers by painting it, and
// sets the whole icon when control is back in the event loop after that.
class AfterFirstPaint : public QObject {
 public:
  AfterFirstPaint(QWindow* window, QString folder) : QObject(window), folder_(std::move(folder)) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        QApplication::setWindowIcon(IconSizes(folder_, INT_MAX));
        deleteLater();
      });
    }
    return false;
  }

 private:
  QString folder_;
};

}  // namespace

void SetFirstWindowIcon(const QString& folder) {
  QApplication::setWindowIcon(IconSizes(folder, kFirstIconSize));
}

void CompleteWindowIconAfterFirstPaint(QWidget& window, const QString& folder) {
  if (QWindow* handle = window.windowHandle(); handle != nullptr && handle->isExposed()) {
    QApplication::setWindowIcon(IconSizes(folder, INT_MAX));
  } else if (handle != nullptr) {
    new AfterFirstPaint(handle, folder);
  }
}

}  // namespace components
