/*
 * Answers assistive technology's questions about a TEdit and carries out its edits on the field
 * itself. Install registers a factory through which Qt obtains the object for a field; Qt then
 * reaches the text and editing sides through interface_cast. No text is kept here: each call goes
 * to the live widget through Field, reading goes through Shown, and insertions and deletions both
 * end in replaceText.
 */
#include "components/qt/edit_accessible.h"

#include <QFontMetrics>
#include <algorithm>

#include "components/edit.h"

namespace components {
namespace {

// Qt tries a class name and then those of its base classes, so null for other names leaves them to
// other factories.
QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
  if (className == QLatin1String(TEdit::staticMetaObject.className())) {
    return new TEditAccessible(static_cast<TEdit*>(object));
  }
  return nullptr;
}

}  // namespace

TEditAccessible::TEditAccessible(TEdit* field)
    : QAccessibleWidget(field, QAccessible::EditableText) {}

// The static local registers the factory once, however many fields call this.
void TEditAccessible::Install() {
  static const bool installed = [] {
    QAccessible::installFactory(MakeInterface);
    return true;
  }();
  (void)installed;
}

TEdit* TEditAccessible::Field() const { return static_cast<TEdit*>(widget()); }

// Any echo mode but Normal reads as empty, so the character count is then 0 as well.
QString TEditAccessible::Shown() const {
  return Field()->echoMode() == QLineEdit::Normal ? Field()->text() : QString();
}

// The casts matter: the result is a void pointer, and each base lies at its own address within the
// object.
void* TEditAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface) {
    return static_cast<QAccessibleEditableTextInterface*>(this);
  }
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TEditAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.readOnly = Field()->isReadOnly();
  state.editable = !Field()->isReadOnly();
  state.passwordEdit = Field()->echoMode() != QLineEdit::Normal;
  state.selectableText = true;
  return state;
}

// The placeholder serves as description only when the base class has none.
QString TEditAccessible::text(QAccessible::Text kind) const {
  QString text;
  if (kind == QAccessible::Value) text = Shown();
  if (text.isEmpty()) text = QAccessibleWidget::text(kind);
  if (text.isEmpty() && kind == QAccessible::Description) text = Field()->placeholderText();
  return text;
}

void TEditAccessible::setText(QAccessible::Text kind, const QString& text) {
  if (kind != QAccessible::Value) {
    QAccessibleWidget::setText(kind, text);
    return;
  }
  Field()->setText(text);
}

void TEditAccessible::selection(int index, int* start, int* end) const {
  *start = *end = 0;
  if (index != 0 || !Field()->hasSelectedText()) return;
  *start = Field()->selectionStart();
  *end = *start + Field()->selectionLength();
}

int TEditAccessible::selectionCount() const { return Field()->hasSelectedText() ? 1 : 0; }

void TEditAccessible::addSelection(int start, int end) { setSelection(0, start, end); }

void TEditAccessible::removeSelection(int index) {
  if (index == 0) Field()->deselect();
}

// Qt's field wants a length, not an end: 1 to 3 selects two characters.
void TEditAccessible::setSelection(int index, int start, int end) {
  if (index == 0) Field()->setSelection(start, end - start);
}

int TEditAccessible::cursorPosition() const { return Field()->cursorPosition(); }

void TEditAccessible::setCursorPosition(int position) { Field()->setCursorPosition(position); }

// The end is clamped from the clamped start, so a reversed range gives an empty string. With
// "100", 2 to 9 gives the last "0".
QString TEditAccessible::text(int start, int end) const {
  const QString shown = Shown();
  start = std::clamp(start, 0, int(shown.size()));
  end = std::clamp(end, start, int(shown.size()));
  return shown.mid(start, end - start);
}

int TEditAccessible::characterCount() const { return int(Shown().size()); }

// The result is in screen coordinates. With the caret at x 30 after three characters 8 wide each,
// offset 1 lies at 30 + 8 - 24 = 14. The offset past the last character gets width 0.
QRect TEditAccessible::characterRect(int offset) const {
  // The field tells where its caret is drawn; a character stands as far
  // from it as the text between them is wide.
  const QString shown = Shown();
  offset = std::clamp(offset, 0, int(shown.size()));
  const QFontMetrics metrics = Field()->fontMetrics();
  const QRect caret = Field()->CaretRect();
  const int caretX = caret.center().x();
  const int x = caretX + metrics.horizontalAdvance(shown.left(offset)) -
                metrics.horizontalAdvance(shown.left(Field()->cursorPosition()));
  const int width = offset < shown.size() ? metrics.horizontalAdvance(shown.mid(offset, 1)) : 0;
  const QRect local(x, caret.top(), width, caret.height());
  return QRect(Field()->mapToGlobal(local.topLeft()), local.size());
}

int TEditAccessible::offsetAtPoint(const QPoint& point) const {
  return Field()->cursorPositionAt(Field()->mapFromGlobal(point));
}

void TEditAccessible::scrollToSubstring(int /*start*/, int end) { Field()->setCursorPosition(end); }

QString TEditAccessible::attributes(int offset, int* start, int* end) const {
  // Plain text: one run without attributes.
  (void)offset;
  *start = 0;
  *end = characterCount();
  return QString();
}

void TEditAccessible::deleteText(int start, int end) { replaceText(start, end, QString()); }

void TEditAccessible::insertText(int offset, const QString& text) {
  replaceText(offset, offset, text);
}

// Works on the field's real text, not on Shown. Replacing 1 to 2 of "100" with "5" gives "150";
// setText also drops the selection and moves the caret to the end.
void TEditAccessible::replaceText(int start, int end, const QString& text) {
  const QString now = Field()->text();
  start = std::clamp(start, 0, int(now.size()));
  end = std::clamp(end, start, int(now.size()));
  Field()->setText(QString(now).replace(start, end - start, text));
}

}  // namespace components
