#include "components/qt/button.h"

#include <QKeyEvent>

#include "components/handler_dispatch.h"

namespace components {

TButton::TButton(QWidget* parent) : TControlOf<QPushButton>(parent) {
  setAutoDefault(false);
  setDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    if (OnClick) CallHandler([this] { OnClick(this); });
  });
}

void TButton::keyPressEvent(QKeyEvent* event) {
  // Qt's push buttons take Enter only inside dialogs; this program's take it
  // wherever they have the focus.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (!event->isAutoRepeat()) click();
    return;
  }
  QPushButton::keyPressEvent(event);
}

}  // namespace components
