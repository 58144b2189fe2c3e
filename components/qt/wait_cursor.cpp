#include "components/wait_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace components {

// Qt hands the cursor to the window system at once, without the event loop,
// which does not run while the program is busy.
void ShowWaitCursor(bool shown) {
  if (shown) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else {
    QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace components
