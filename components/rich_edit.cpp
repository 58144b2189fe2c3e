/*
 * Text reaches the area by two routes. A command's text goes into held_ and raises widgetBehind_;
 * a queued call later moves it into the widget and lowers the flag, which also tells Text() which
 * copy is current. Typed, composed and pasted text goes to the widget directly, measured against
 * Room() first. Focus changes only recolour the selection.
 */
#include "components/rich_edit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <algorithm>
#include <limits>
#include <utility>

namespace components {

TRichEdit::TRichEdit(QWidget* parent) : QPlainTextEdit(parent) {
  SetScrollBars(scrollBars_);
  SetWantTabs(false);
  SetWordWrap(true);
}

void TRichEdit::SetScrollBars(TScrollStyle scrollBars) {
  scrollBars_ = scrollBars;
  const bool horizontal = scrollBars == ssHorizontal || scrollBars == ssBoth;
  const bool vertical = scrollBars == ssVertical || scrollBars == ssBoth;
  setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TRichEdit::SetHideSelection(bool hideSelection) {
  hideSelection_ = hideSelection;
  UpdateSelectionVisibility();
}

void TRichEdit::Clear() {
  held_.Clear();
  ShowHeldTextLater();
}

listing::AreaText TRichEdit::Text() const {
  if (widgetBehind_) return held_.Text();
  return listing::AreaText(toPlainText().toStdString());
}

void TRichEdit::SetText(listing::AreaText text) {
  held_.SetText(std::move(text));  // refuses, and keeps its text, beyond kCapacity
  ShowHeldTextLater();
}

void TRichEdit::ShowHeldTextLater() {
  // Once per command: the widget takes the text when control is back in the
  // event loop.
  if (!std::exchange(widgetBehind_, true)) {
    // Three accepted SetText calls in one command post a single call, and the widget lays out just
    // the third text.
    QMetaObject::invokeMethod(this, &TRichEdit::ShowHeldText, Qt::QueuedConnection);
  }
}

void TRichEdit::ShowHeldText() {
  if (!widgetBehind_) return;
  setPlainText(QString::fromStdString(held_.Text().ToString()));
  // Lowered after setPlainText, so that a textChanged handler calling Text() meanwhile still reads
  // held_, which is emptied last.
  widgetBehind_ = false;
  held_.Clear();  // the widget holds the text now
}

qsizetype TRichEdit::Room() const {
  if (maxLength_ <= 0) return std::numeric_limits<qsizetype>::max();
  const QTextCursor cursor = textCursor();
  const qsizetype length = document()->characterCount() - 1;  // less the final separator
  const qsizetype selected = cursor.selectionEnd() - cursor.selectionStart();
  // With maxLength_ 10, 8 characters present and 3 of them selected, 10 - (8 - 3) gives 5. A
  // command may have set more than maxLength_ allows, hence the floor of 0.
  return std::max<qsizetype>(0, maxLength_ - (length - selected));
}

void TRichEdit::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !wantReturns_) {
    event->accept();  // the typed line break is dropped; nothing else happens
    return;
  }
  const QString typed = event->text();
  // Backspace and the arrows give empty or unprintable text, so they still work in a full area.
  const bool inserts = !typed.isEmpty() && !isReadOnly() &&
                       std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.isPrint(); });
  if (inserts && typed.size() > Room()) {
    QApplication::beep();
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TRichEdit::inputMethodEvent(QInputMethodEvent* event) {
  const qsizetype room = Room();
  if (event->commitString().size() > room) {
    QApplication::beep();
    // Rebuilt rather than dropped, even with no room: Qt must still get the preedit text and learn
    // that the composition ended.
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(event->commitString().left(room), event->replacementStart(),
                        event->replacementLength());
    QPlainTextEdit::inputMethodEvent(&cut);
    return;
  }
  QPlainTextEdit::inputMethodEvent(event);
}

void TRichEdit::insertFromMimeData(const QMimeData* source) {
  if (source == nullptr || !source->hasText()) return;
  QString text = source->text();
  const qsizetype room = Room();
  if (text.size() > room) {
    // As much of the pasted text as fits, like typing it until the area is full.
    QApplication::beep();
    text.truncate(room);
    // The cut can split a surrogate pair: with room 3, "ab" plus an emoji (4 units) leaves a lone
    // half, which goes too. If nothing is left, returning early keeps the selection that
    // insertText would have removed.
    if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
    if (text.isEmpty()) return;
  }
  textCursor().insertText(text);
  ensureCursorVisible();
}

void TRichEdit::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  UpdateSelectionVisibility();
}

void TRichEdit::focusOutEvent(QFocusEvent* event) {
  QPlainTextEdit::focusOutEvent(event);
  UpdateSelectionVisibility();
}

void TRichEdit::UpdateSelectionVisibility() {
  // Qt keeps showing a selection when the area loses the focus; HideSelection
  // paints it as plain text instead.
  QPalette colours = QApplication::palette(this);
  if (hideSelection_ && !hasFocus()) {
    // Both groups, since the area can lack the focus in an active window as well as in an inactive
    // one. Starting from the application's palette brings the normal colours back on focus.
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
      colours.setColor(group, QPalette::Highlight, colours.color(group, QPalette::Base));
      colours.setColor(group, QPalette::HighlightedText, colours.color(group, QPalette::Text));
    }
  }
  setPalette(colours);
}

}  // namespace components
