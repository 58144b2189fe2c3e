#include "components/edit.h"

#include <QFocusEvent>

namespace components {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {}

void TEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  const bool fromKeyboard = event->reason() == Qt::TabFocusReason ||
                            event->reason() == Qt::BacktabFocusReason ||
                            event->reason() == Qt::ShortcutFocusReason;
  if (!fromKeyboard) return;
  if (autoSelect_) {
    selectAll();
  } else {
    deselect();
  }
}

}  // namespace components
