#include "components/edit.h"

#include <QFocusEvent>

namespace components {

TEdit::TEdit(QWidget* parent) : QLineEdit(parent) {
  // The caret's first place is made known now: Qt tells assistive
  // technology of it when it is first set, which would otherwise be when the
  // field first gets the focus, just before the focus is told, and a screen
  // reader would take it for a silent move of the focus and not say the
  // field's name.
  setCursorPosition(0);
}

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
