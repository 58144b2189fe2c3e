#include "components/qt/rich_edit_accessible.h"

#include <algorithm>

#include "components/qt/text_offsets.h"
#include "components/rich_edit.h"

namespace components {
namespace {

QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
  if (className == QLatin1String(TRichEdit::staticMetaObject.className())) {
    return new TRichEditAccessible(static_cast<TRichEdit*>(object));
  }
  return nullptr;
}

}  // namespace

TRichEditAccessible::TRichEditAccessible(TRichEdit* area)
    : QAccessibleWidget(area, QAccessible::EditableText) {}

void TRichEditAccessible::Install() {
  static const bool installed = [] {
    QAccessible::installFactory(MakeInterface);
    return true;
  }();
  (void)installed;
}

TRichEdit* TRichEditAccessible::Area() const { return static_cast<TRichEdit*>(widget()); }

void* TRichEditAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface) {
    return static_cast<QAccessibleEditableTextInterface*>(this);
  }
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TRichEditAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.editable = true;
  state.multiLine = true;
  state.selectableText = true;
  return state;
}

QString TRichEditAccessible::text(QAccessible::Text kind) const {
  if (kind == QAccessible::Value) return Current().text;
  return QAccessibleWidget::text(kind);
}

const TRichEditAccessible::Window& TRichEditAccessible::Current() const {
  const TRichEdit* area = Area();
  const text_model::EditModel& model = area->Model();
  const text_model::LineLayout& layout = area->Layout();
  const bool whole = model.Length() <= kWholeText;
  const std::uint64_t caretLine = whole ? 0 : layout.LineOf(model.Caret());
  // Made anew when the text changes, or when the caret leaves the middle
  // half of a window.
  const bool fresh = windowVersion_ == area->TextVersion() &&
                     (whole || (caretLine + kWindowLines / 2 >= windowLine_ &&
                                caretLine <= windowLine_ + kWindowLines / 2));
  if (fresh) return window_;
  std::uint64_t from = 0;
  std::uint64_t to = model.Length();
  if (!whole) {
    const std::uint64_t first = caretLine > kWindowLines ? caretLine - kWindowLines : 0;
    const std::uint64_t last = std::min(layout.LineCount() - 1, caretLine + kWindowLines);
    from = layout.LineStart(first);
    to = layout.LineEnd(last);
  }
  window_.base = from;
  window_.text = QString::fromStdString(model.Text().Read(from, to - from));
  windowVersion_ = area->TextVersion();
  windowLine_ = caretLine;
  return window_;
}

std::uint64_t TRichEditAccessible::ToArea(int offset) const {
  const Window& window = Current();
  return window.base + CodePointIndex(window.text, std::clamp(offset, 0, int(window.text.size())));
}

int TRichEditAccessible::FromArea(std::uint64_t offset) const {
  const Window& window = Current();
  if (offset <= window.base) return 0;
  return Utf16Index(window.text, offset - window.base);
}

void TRichEditAccessible::selection(int index, int* start, int* end) const {
  const text_model::EditModel& model = Area()->Model();
  if (index != 0 || !model.HasSelection()) {
    *start = *end = 0;
    return;
  }
  *start = FromArea(model.SelectionStart());
  *end = FromArea(model.SelectionEnd());
}

int TRichEditAccessible::selectionCount() const { return Area()->Model().HasSelection() ? 1 : 0; }

void TRichEditAccessible::addSelection(int start, int end) { setSelection(0, start, end); }

void TRichEditAccessible::removeSelection(int index) {
  if (index != 0) return;
  const std::uint64_t caret = Area()->Model().Caret();
  Area()->Select(caret, caret);
}

void TRichEditAccessible::setSelection(int index, int start, int end) {
  if (index != 0) return;
  const std::uint64_t anchor = ToArea(start);
  const std::uint64_t caret = ToArea(end);
  Area()->Select(anchor, caret);
}

int TRichEditAccessible::cursorPosition() const { return FromArea(Area()->Model().Caret()); }

void TRichEditAccessible::setCursorPosition(int position) {
  const std::uint64_t caret = ToArea(position);
  Area()->Select(caret, caret);
}

QString TRichEditAccessible::text(int start, int end) const {
  const QString& text = Current().text;
  start = std::clamp(start, 0, int(text.size()));
  end = std::clamp(end, start, int(text.size()));
  return text.mid(start, end - start);
}

int TRichEditAccessible::characterCount() const { return int(Current().text.size()); }

QRect TRichEditAccessible::characterRect(int offset) const {
  const QRect local = Area()->CharacterRect(ToArea(offset));
  return QRect(Area()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int TRichEditAccessible::offsetAtPoint(const QPoint& point) const {
  return FromArea(Area()->OffsetAt(Area()->viewport()->mapFromGlobal(point)));
}

void TRichEditAccessible::scrollToSubstring(int start, int /*end*/) {
  // Moving the caret there brings it into view.
  setCursorPosition(start);
}

QString TRichEditAccessible::attributes(int offset, int* start, int* end) const {
  // Plain text: one run without attributes.
  *start = 0;
  *end = characterCount();
  (void)offset;
  return QString();
}

void TRichEditAccessible::deleteText(int start, int end) { replaceText(start, end, QString()); }

void TRichEditAccessible::insertText(int offset, const QString& text) {
  replaceText(offset, offset, text);
}

void TRichEditAccessible::replaceText(int start, int end, const QString& text) {
  const std::uint64_t from = ToArea(start);
  const std::uint64_t to = ToArea(std::max(start, end));
  Area()->Replace(from, to - from, text);
}

}  // namespace components
