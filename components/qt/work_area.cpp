/*
 * Picks the screen for a window's frame, has PlaceInWorkArea compute the corner in that screen's
 * work area, and moves the window there. For a dialog, an event filter retries this on the
 * dialog's events until the frame is known. It then removes itself, so later moves are left alone.
 */
#include "components/qt/work_area.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "components/window_placement.h"

namespace components {
namespace {

ScreenRect FromQt(const QRect& rect) {
  return ScreenRect{rect.x(), rect.y(), rect.width(), rect.height()};
}

// Waits for the dialog's frame, as the window manager puts it around the
// dialog after it shows, and then places the dialog once.
class WorkAreaKeeper : public QObject {
 public:
  explicit WorkAreaKeeper(QWidget& dialog) : QObject(&dialog), dialog_(dialog) {
    dialog.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &dialog_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                                event->type() == QEvent::Show || event->type() == QEvent::Expose)) {
      Place();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void Place() {
    if (!MoveIntoWorkArea(dialog_)) return;
    dialog_.removeEventFilter(this);
    // Deferred, because this object's eventFilter() is still on the stack.
    deleteLater();
  }

  QWidget& dialog_;
};

}  // namespace

QPoint FramePlaceInWorkArea(const QRect& frame) {
  const QScreen* screen = QGuiApplication::screenAt(frame.center());
  // A centre on no screen falls back to the primary one; with no screen at all the frame keeps its
  // place.
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return frame.topLeft();
  const ScreenRect placed = PlaceInWorkArea(FromQt(screen->availableGeometry()), FromQt(frame));
  return {placed.left, placed.top};
}

bool MoveIntoWorkArea(QWidget& window) {
  const QWindow* handle = window.windowHandle();
  // Null margins count as no frame yet, so a window that never gets a frame is never moved.
  if (!window.isVisible() || handle == nullptr || handle->frameMargins().isNull()) return false;
  const QRect frame = window.frameGeometry();
  const QPoint place = FramePlaceInWorkArea(frame);
  // For a top-level window move() takes the frame's corner, so place needs no margins added.
  if (place != frame.topLeft()) window.move(place);
  return true;
}

// The dialog is the keeper's parent and deletes it if it is still waiting.
void KeepInWorkArea(QWidget& dialog) { new WorkAreaKeeper(dialog); }

}  // namespace components
