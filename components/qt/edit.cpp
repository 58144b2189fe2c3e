#include "components/edit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "components/form_description/resolution.h"
#include "components/qt/edit_accessible.h"
#include "components/qt/key_modifiers.h"
#include "components/text_model/access_keys.h"

namespace components {

TEdit::TEdit(QWidget* parent) : TControlOf<QLineEdit>(parent) {
  TEditAccessible::Install();
  // The caret's first place is made known now: Qt tells assistive
  // technology of it when it is first set, which would otherwise be when the
  // field first gets the focus, just before the focus is told, and a screen
  // reader would take it for a silent move of the focus and not say the
  // field's name.
  setCursorPosition(0);
  // No limit of its own: Qt's default of 32,767 would cut a long bound and
  // change the number it stands for.
  setMaxLength(std::numeric_limits<int>::max());
}

void TEdit::keyPressEvent(QKeyEvent* event) {
  // The context menu's keys, as in the output area: Qt's field knows only
  // the Menu key, and that through the window system.
  const std::optional<text_model::KeyCode> menuKey =
      event->key() == Qt::Key_F10    ? std::optional(text_model::KeyCode::kF10)
      : event->key() == Qt::Key_Menu ? std::optional(text_model::KeyCode::kMenu)
                                     : std::nullopt;
  if (menuKey && !(event->modifiers() & Qt::MetaModifier) &&
      text_model::OpensContextMenu({*menuKey, TableModifiers(event->modifiers())})) {
    const QPoint below = cursorRect().bottomLeft();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, below, mapToGlobal(below));
    contextMenuEvent(&menu);
    return;
  }
  // Alt with a letter types nothing, as in the output area, where Qt's field
  // would type the letter. With Ctrl it is the field's shortcut, or nothing.
  if (!event->text().isEmpty() && event->text().at(0).isPrint() &&
      !TypesCharacter(event->modifiers()) && !(event->modifiers() & Qt::ControlModifier)) {
    event->ignore();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TEdit::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitToFont();
}

void TEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitToFont();
}

void TEdit::FitToFont() {
  if (autoSize_) resize(width(), fontMetrics().height() + ScaleToResolution(8, logicalDpiY()));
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

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QList<QAction*> actions = menu->actions();
  std::vector<std::string> texts;
  for (const QAction* action : actions) texts.push_back(action->text().toStdString());
  texts = text_model::WithAccessKeys(std::move(texts));
  for (qsizetype i = 0; i < actions.size(); ++i) {
    if (!actions[i]->isSeparator()) actions[i]->setText(QString::fromStdString(texts[i]));
  }
  menu->popup(event->globalPos());
  event->accept();
}

}  // namespace components
