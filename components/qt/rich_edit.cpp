#include "components/rich_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <limits>
#include <utility>

#include "components/handler_dispatch.h"
#include "components/qt/rich_edit_accessible.h"
#include "components/qt/text_offsets.h"
#include "listing/errors.h"

namespace components {
namespace {

std::uint64_t CodePointCount(const QString& text) { return CodePointIndex(text, int(text.size())); }

bool IsLineBreak(QChar c) {
  return c == u'\n' || c == u'\r' || c == u'\x85' || c == u'\u2028' || c == u'\u2029';
}

}  // namespace

TRichEdit::TRichEdit(QWidget* parent) : QAbstractScrollArea(parent), measurer_(font()) {
  TRichEditAccessible::Install();
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  viewport()->setCursor(Qt::IBeamCursor);
  SetScrollBars(scrollBars_);

  blink_.setInterval(std::max(1, QApplication::cursorFlashTime() / 2));
  connect(&blink_, &QTimer::timeout, this, [this] {
    caretShown_ = !caretShown_;
    viewport()->update(CharacterRect(model_.Caret()).adjusted(-2, 0, 2, 0));
  });
  autoScroll_.setInterval(50);
  connect(&autoScroll_, &QTimer::timeout, this, [this] {
    const int y = lastMouse_.y();
    if (y < 0 && topLine_ > 0) ScrollToLine(topLine_ - 1);
    if (y >= viewport()->height()) ScrollToLine(topLine_ + 1);
    MoveCaret(OffsetAt(lastMouse_), true);
  });
}

TRichEdit::~TRichEdit() = default;

void TRichEdit::SetMaxLength(int maxLength) noexcept {
  maxLength_ = maxLength;
  model_.SetMaxLength(maxLength > 0 ? static_cast<std::uint64_t>(maxLength) : 0);
}

void TRichEdit::SetScrollBars(TScrollStyle scrollBars) {
  scrollBars_ = scrollBars;
  const bool horizontal = scrollBars == ssHorizontal || scrollBars == ssBoth;
  const bool vertical = scrollBars == ssVertical || scrollBars == ssBoth;
  // Lines wrap at the width, so the horizontal bar is never needed.
  setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TRichEdit::SetHideSelection(bool hideSelection) {
  hideSelection_ = hideSelection;
  viewport()->update();
}

// --- The text as commands see it ---------------------------------------

void TRichEdit::Clear() { SetText(listing::AreaText()); }

void TRichEdit::SetText(listing::AreaText&& text) {
  model_.SetText(std::move(text));
  topLine_ = 0;
  TextChanged();
}

void TRichEdit::TextChanged() {
  layoutStale_ = true;
  ++textVersion_;
  if (!std::exchange(refreshPending_, true)) {
    QMetaObject::invokeMethod(this, &TRichEdit::Refresh, Qt::QueuedConnection);
  }
}

void TRichEdit::Refresh() {
  refreshPending_ = false;
  Relayout();
  topLine_ = std::min(topLine_, MaxTopLine());
  UpdateScrollBar();
  viewport()->update();
  RestartBlink();
  NotifyAccessibility(true);
}

// --- Layout and scrolling ------------------------------------------------

void TRichEdit::Relayout() const {
  if (!layoutStale_) return;
  const int width = std::max(1, viewport()->width() - 2 * Margin());
  layout_.Reset(model_.Text(), text_model::Fixed{width} * 64, measurer_);
  layoutStale_ = false;
}

const text_model::LineLayout& TRichEdit::Layout() const {
  Relayout();
  return layout_;
}

int TRichEdit::LineHeight() const { return std::max(1, fontMetrics().height()); }

std::uint64_t TRichEdit::VisibleLineCount() const {
  return static_cast<std::uint64_t>(
      std::max(1, (viewport()->height() - 2 * Margin()) / LineHeight()));
}

std::uint64_t TRichEdit::MaxTopLine() const {
  return text_model::MaxTopLine(Layout().LineCount(), VisibleLineCount());
}

void TRichEdit::UpdateScrollBar() {
  const std::uint64_t maxTop = MaxTopLine();
  const std::uint64_t visible = VisibleLineCount();
  QScrollBar* bar = verticalScrollBar();
  settingScrollBar_ = true;
  if (maxTop <= text_model::kScrollBarSteps) {
    bar->setRange(0, static_cast<int>(maxTop));
    bar->setPageStep(static_cast<int>(visible));
  } else {
    bar->setRange(0, static_cast<int>(text_model::kScrollBarSteps));
    bar->setPageStep(static_cast<int>(std::max<std::uint64_t>(
        1, text_model::MulDiv64(visible, text_model::kScrollBarSteps, maxTop))));
  }
  bar->setValue(static_cast<int>(text_model::ScrollBarPosition(topLine_, maxTop)));
  horizontalScrollBar()->setRange(0, 0);
  settingScrollBar_ = false;
}

void TRichEdit::scrollContentsBy(int /*dx*/, int /*dy*/) {
  if (settingScrollBar_) return;
  // The user moved the bar.
  const std::uint64_t maxTop = MaxTopLine();
  const auto value = static_cast<std::uint64_t>(std::max(0, verticalScrollBar()->value()));
  topLine_ = text_model::TopLineAtScrollBar(value, maxTop);
  viewport()->update();
}

void TRichEdit::ScrollToLine(std::uint64_t line) {
  topLine_ = std::min(line, MaxTopLine());
  UpdateScrollBar();
  viewport()->update();
}

void TRichEdit::EnsureCaretVisible() {
  const std::uint64_t top =
      text_model::TopLineShowing(topLine_, VisibleLineCount(), Layout().LineOf(model_.Caret()));
  if (top != topLine_) ScrollToLine(top);
}

void TRichEdit::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // Keep the first character on screen where it was.
  const std::uint64_t first = layoutStale_ ? 0 : layout_.LineStart(topLine_);
  layoutStale_ = true;
  topLine_ = Layout().LineOf(first);
  topLine_ = std::min(topLine_, MaxTopLine());
  UpdateScrollBar();
}

// --- Painting ----------------------------------------------------------------

QString TRichEdit::LineText(std::uint64_t line) const {
  const text_model::LineLayout& layout = Layout();
  const std::uint64_t start = layout.LineStart(line);
  QString text = QString::fromStdString(model_.Text().Read(start, layout.LineEnd(line) - start));
  while (!text.isEmpty() && IsLineBreak(text.back())) text.chop(1);
  return text;
}

void TRichEdit::LayOutLine(QTextLayout& layout, const QString& text) const {
  LayOutOneLine(layout, text, font());
}

bool TRichEdit::ShowsSelection() const { return hasFocus() || !hideSelection_; }

void TRichEdit::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const text_model::LineLayout& layout = Layout();
  const int height = LineHeight();
  const QRect area = event->rect();
  const std::uint64_t firstShown =
      topLine_ + static_cast<std::uint64_t>(std::max(0, (area.top() - Margin()) / height));
  const std::uint64_t lastShown = std::min(
      layout.LineCount() - 1,
      topLine_ + static_cast<std::uint64_t>(std::max(0, (area.bottom() - Margin()) / height)));
  const std::uint64_t caretLine = layout.LineOf(model_.Caret());
  const bool selection = model_.HasSelection() && ShowsSelection();

  for (std::uint64_t line = firstShown; line <= lastShown; ++line) {
    const std::uint64_t start = layout.LineStart(line);
    const QString text = LineText(line);
    QTextLayout shown;
    LayOutLine(shown, text);
    QList<QTextLayout::FormatRange> ranges;
    if (selection) {
      const std::uint64_t from = std::max(model_.SelectionStart(), start);
      const std::uint64_t to = std::min(model_.SelectionEnd(), start + CodePointCount(text));
      if (from < to) {
        QTextLayout::FormatRange range;
        range.start = Utf16Index(text, from - start);
        range.length = Utf16Index(text, to - start) - range.start;
        range.format.setBackground(palette().highlight());
        range.format.setForeground(palette().highlightedText());
        ranges.append(range);
      }
    }
    const QPointF origin(Margin(), Margin() + static_cast<double>(line - topLine_) * height);
    painter.setPen(palette().text().color());
    shown.draw(&painter, origin, ranges);
    if (line == caretLine && hasFocus() && caretShown_) {
      shown.drawCursor(&painter, origin, Utf16Index(text, model_.Caret() - start), 1);
    }
  }
}

int TRichEdit::CaretX(std::uint64_t offset) const {
  const std::uint64_t line = Layout().LineOf(offset);
  const QString text = LineText(line);
  QTextLayout shown;
  LayOutLine(shown, text);
  const std::uint64_t start = layout_.LineStart(line);
  const int index = Utf16Index(text, std::min(offset - start, CodePointCount(text)));
  return Margin() + static_cast<int>(shown.lineAt(0).cursorToX(index));
}

QRect TRichEdit::CharacterRect(std::uint64_t offset) const {
  const std::uint64_t line = Layout().LineOf(offset);
  const std::int64_t row = static_cast<std::int64_t>(line) - static_cast<std::int64_t>(topLine_);
  const std::int64_t y = Margin() + row * LineHeight();
  const int clamped =
      static_cast<int>(std::clamp<std::int64_t>(y, -LineHeight(), viewport()->height()));
  const int x = CaretX(offset);
  const int width = std::max(1, fontMetrics().averageCharWidth());
  return QRect(x, clamped, width, LineHeight());
}

std::uint64_t TRichEdit::OffsetAtX(std::uint64_t line, int x) const {
  const QString text = LineText(line);
  QTextLayout shown;
  LayOutLine(shown, text);
  const int index = shown.lineAt(0).xToCursor(x - Margin());
  return Layout().LineStart(line) + CodePointIndex(text, index);
}

std::uint64_t TRichEdit::OffsetAt(QPoint point) const {
  const text_model::LineLayout& layout = Layout();
  const int y = point.y() - Margin();
  const std::int64_t row = y < 0 ? -1 - (-y - 1) / LineHeight() : y / LineHeight();
  const std::int64_t line =
      std::clamp<std::int64_t>(static_cast<std::int64_t>(topLine_) + row, 0,
                               static_cast<std::int64_t>(layout.LineCount() - 1));
  return OffsetAtX(static_cast<std::uint64_t>(line), point.x());
}

// --- Caret and edits -----------------------------------------------------------

void TRichEdit::Select(std::uint64_t anchor, std::uint64_t caret) {
  model_.Select(anchor, caret);
  desiredX_ = -1;
  CaretMoved(false);
}

void TRichEdit::MoveCaret(std::uint64_t to, bool extend) {
  model_.MoveCaret(to, extend);
  desiredX_ = -1;
  CaretMoved(false);
}

void TRichEdit::CaretMoved(bool textChanged) {
  if (textChanged) {
    layoutStale_ = true;
    ++textVersion_;
  }
  EnsureCaretVisible();
  UpdateScrollBar();
  RestartBlink();
  viewport()->update();
  NotifyAccessibility(textChanged);
}

void TRichEdit::NotifyAccessibility(bool /*textChanged*/) {
  TRichEditAccessible::Notify(this);  // accessibility: components/qt/rich_edit_accessible.cpp
}

void TRichEdit::RestartBlink() {
  caretShown_ = true;
  if (hasFocus() && QApplication::cursorFlashTime() > 0) {
    blink_.start();
  } else {
    blink_.stop();
  }
}

std::uint64_t TRichEdit::LineEndForCaret(std::uint64_t line) const {
  return text_model::LineEndForCaret(Layout(), line, CodePointCount(LineText(line)));
}

void TRichEdit::MoveByLines(std::int64_t lines, bool extend) {
  const int x = desiredX_ >= 0 ? desiredX_ : CaretX(model_.Caret());
  const std::uint64_t to =
      text_model::OffsetByLines(Layout(), model_.Length(), model_.Caret(), lines,
                                [this, x](std::uint64_t line) { return OffsetAtX(line, x); });
  model_.MoveCaret(to, extend);
  CaretMoved(false);
  desiredX_ = x;
}

void TRichEdit::TypeText(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  if (!model_.Insert(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                     /*typed=*/true)) {
    QApplication::beep();  // the area is full
    return;
  }
  desiredX_ = -1;
  CaretMoved(true);
}

void TRichEdit::InsertAsMuchAsFits(QString text) {
  const std::uint64_t room = model_.Room();
  if (CodePointCount(text) > room) {
    // As much as fits, like typing it until the area is full.
    QApplication::beep();
    text.truncate(Utf16Index(text, room));
  }
  if (text.isEmpty()) return;
  const QByteArray bytes = text.toUtf8();
  model_.Insert(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  desiredX_ = -1;
  CaretMoved(true);
}

bool TRichEdit::Replace(std::uint64_t from, std::uint64_t count, const QString& text) {
  const std::uint64_t anchor = model_.Anchor();
  const std::uint64_t caret = model_.Caret();
  model_.Select(from, from + count);
  const QByteArray bytes = text.toUtf8();
  if (!model_.Insert(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
    model_.Select(anchor, caret);  // refused: nothing changes
    QApplication::beep();
    return false;
  }
  desiredX_ = -1;
  CaretMoved(true);
  return true;
}

void TRichEdit::Copy() {
  if (!model_.HasSelection()) return;
  const std::uint64_t selected = model_.SelectionLength();
  if (selected > kCopyLimit) {
    QApplication::beep();
    // Told through the error display, like every failure the user meets.
    CallHandler([selected] { throw text_model::TooMuchToCopy(selected); });
    return;
  }
  QGuiApplication::clipboard()->setText(QString::fromStdString(model_.SelectedText()));
}

void TRichEdit::Cut() {
  if (!model_.HasSelection() || model_.SelectionLength() > kCopyLimit) {
    Copy();  // tells why nothing was taken
    return;
  }
  Copy();
  DeleteSelection();
}

void TRichEdit::DeleteSelection() {
  if (model_.Erase(true)) CaretMoved(true);
}

void TRichEdit::Paste() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr || !data->hasText()) return;
  InsertAsMuchAsFits(data->text());
}

void TRichEdit::Undo() {
  if (model_.Undo()) CaretMoved(true);
}

void TRichEdit::Redo() {
  if (model_.Redo()) CaretMoved(true);
}

// --- Keyboard --------------------------------------------------------------

bool TRichEdit::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Editing keys are the area's own while it has the focus.
    auto* key = static_cast<QKeyEvent*>(event);
    const bool editing = key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
                         key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Undo) ||
                         key->matches(QKeySequence::Redo) ||
                         key->matches(QKeySequence::SelectAll) ||
                         key->matches(QKeySequence::Delete) ||
                         (!key->text().isEmpty() && key->text().at(0).isPrint() &&
                          !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
    if (editing) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void TRichEdit::keyPressEvent(QKeyEvent* event) {
  const auto is = [event](QKeySequence::StandardKey key) { return event->matches(key); };
  const Qt::KeyboardModifiers control = event->modifiers() & ~Qt::KeypadModifier;
  const text_model::LineLayout& layout = Layout();
  const std::uint64_t caret = model_.Caret();
  event->accept();

  if (is(QKeySequence::Cut)) return Cut();
  if (is(QKeySequence::Copy)) return Copy();
  if (is(QKeySequence::Paste)) return Paste();
  if (is(QKeySequence::Undo)) return Undo();
  if (is(QKeySequence::Redo) || (event->key() == Qt::Key_Y && control == Qt::ControlModifier) ||
      (event->key() == Qt::Key_Z && control == (Qt::ControlModifier | Qt::ShiftModifier))) {
    return Redo();
  }
  if (is(QKeySequence::SelectAll)) return Select(0, model_.Length());
  if (is(QKeySequence::Delete)) {
    if (model_.Erase(false)) CaretMoved(true);
    return;
  }
  if (event->key() == Qt::Key_Backspace && !(control & ~Qt::ShiftModifier)) {
    if (model_.Erase(true)) CaretMoved(true);
    return;
  }
  if (is(QKeySequence::DeleteEndOfWord) || is(QKeySequence::DeleteStartOfWord)) {
    if (!model_.HasSelection()) {
      const bool forward = is(QKeySequence::DeleteEndOfWord);
      const std::uint64_t to =
          forward ? model_.NextWordStart(caret) : model_.PreviousWordStart(caret);
      model_.Select(caret, to);
    }
    return DeleteSelection();
  }

  // Moves, and with Shift, selections.
  struct Move {
    QKeySequence::StandardKey move;
    QKeySequence::StandardKey select;
  };
  const auto target = [&](QKeySequence::StandardKey key) -> std::uint64_t {
    const std::uint64_t line = layout.LineOf(caret);
    switch (key) {
      case QKeySequence::MoveToNextChar:
      case QKeySequence::SelectNextChar:
        return std::min(caret + 1, model_.Length());
      case QKeySequence::MoveToPreviousChar:
      case QKeySequence::SelectPreviousChar:
        return caret == 0 ? 0 : caret - 1;
      case QKeySequence::MoveToNextWord:
      case QKeySequence::SelectNextWord:
        return model_.NextWordStart(caret);
      case QKeySequence::MoveToPreviousWord:
      case QKeySequence::SelectPreviousWord:
        return model_.PreviousWordStart(caret);
      case QKeySequence::MoveToStartOfLine:
      case QKeySequence::SelectStartOfLine:
        return layout.LineStart(line);
      case QKeySequence::MoveToEndOfLine:
      case QKeySequence::SelectEndOfLine:
        return LineEndForCaret(line);
      case QKeySequence::MoveToStartOfDocument:
      case QKeySequence::SelectStartOfDocument:
        return 0;
      default:
        return model_.Length();
    }
  };
  for (const Move& move :
       {Move{QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
        Move{QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
        Move{QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
        Move{QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
        Move{QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
        Move{QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
        Move{QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
        Move{QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument}}) {
    if (is(move.select)) return MoveCaret(target(move.select), true);
    if (is(move.move)) {
      // Left and Right first close a selection at its own end.
      if (model_.HasSelection() && move.move == QKeySequence::MoveToNextChar) {
        return MoveCaret(model_.SelectionEnd(), false);
      }
      if (model_.HasSelection() && move.move == QKeySequence::MoveToPreviousChar) {
        return MoveCaret(model_.SelectionStart(), false);
      }
      return MoveCaret(target(move.move), false);
    }
  }
  const auto page = static_cast<std::int64_t>(VisibleLineCount());
  if (is(QKeySequence::MoveToNextLine) || is(QKeySequence::SelectNextLine)) {
    return MoveByLines(1, is(QKeySequence::SelectNextLine));
  }
  if (is(QKeySequence::MoveToPreviousLine) || is(QKeySequence::SelectPreviousLine)) {
    return MoveByLines(-1, is(QKeySequence::SelectPreviousLine));
  }
  if (is(QKeySequence::MoveToNextPage) || is(QKeySequence::SelectNextPage)) {
    ScrollToLine(topLine_ + static_cast<std::uint64_t>(page));
    return MoveByLines(page, is(QKeySequence::SelectNextPage));
  }
  if (is(QKeySequence::MoveToPreviousPage) || is(QKeySequence::SelectPreviousPage)) {
    ScrollToLine(topLine_ > static_cast<std::uint64_t>(page) ? topLine_ - page : 0);
    return MoveByLines(-page, is(QKeySequence::SelectPreviousPage));
  }

  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Without WantReturns the typed line break is dropped, and nothing else
    // happens.
    if (wantReturns_) TypeText(QStringLiteral("\n"));
    return;
  }
  if (event->key() == Qt::Key_Tab && wantTabs_) return TypeText(QStringLiteral("\t"));

  const QString typed = event->text();
  const bool printable = !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [](QChar c) {
    return c.isPrint() || c.isSurrogate();
  });
  if (printable && !(control & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
    return TypeText(typed);
  }
  event->ignore();  // Esc and the rest go on to the window
}

void TRichEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty()) InsertAsMuchAsFits(event->commitString());
  event->accept();
}

QVariant TRichEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  const std::uint64_t caret = model_.Caret();
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      return CharacterRect(caret).translated(viewport()->pos());
    case Qt::ImFont:
      return font();
    case Qt::ImHints:
      return int(Qt::ImhMultiLine);
    case Qt::ImSurroundingText:
      return LineText(Layout().LineOf(caret));
    case Qt::ImCursorPosition: {
      const std::uint64_t line = Layout().LineOf(caret);
      return Utf16Index(LineText(line), caret - layout_.LineStart(line));
    }
    case Qt::ImAnchorPosition: {
      const std::uint64_t line = Layout().LineOf(caret);
      const std::uint64_t start = layout_.LineStart(line);
      const std::uint64_t anchor = std::clamp(model_.Anchor(), start, layout_.LineEnd(line));
      return Utf16Index(LineText(line), anchor - start);
    }
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// --- Mouse -------------------------------------------------------------------

void TRichEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  lastMouse_ = event->position().toPoint();
  MoveCaret(OffsetAt(lastMouse_), event->modifiers() & Qt::ShiftModifier);
  selecting_ = true;
}

void TRichEdit::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
  lastMouse_ = event->position().toPoint();
  MoveCaret(OffsetAt(lastMouse_), true);
  // Beyond the top or bottom edge the text scrolls while the button is down.
  const bool outside = lastMouse_.y() < 0 || lastMouse_.y() >= viewport()->height();
  if (outside && !autoScroll_.isActive()) autoScroll_.start();
  if (!outside) autoScroll_.stop();
}

void TRichEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    selecting_ = false;
    autoScroll_.stop();
  }
}

void TRichEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  model_.WordAround(OffsetAt(event->position().toPoint()), start, end);
  Select(start, end);
}

void TRichEdit::wheelEvent(QWheelEvent* event) {
  const int notches = event->angleDelta().y();
  if (notches == 0) return QAbstractScrollArea::wheelEvent(event);
  std::int64_t lines = static_cast<std::int64_t>(notches) * QApplication::wheelScrollLines() / 120;
  if (lines == 0) lines = notches > 0 ? 1 : -1;
  const auto up = static_cast<std::uint64_t>(lines > 0 ? lines : -lines);
  ScrollToLine(lines > 0 ? (topLine_ > up ? topLine_ - up : 0) : topLine_ + up);
  event->accept();
}

// --- Context menu, dropping ---------------------------------------------------

QMenu* TRichEdit::MakeContextMenu() {
  // The texts and shortcuts of Qt's own text controls, in their language.
  const auto entry = [](const char* text, QKeySequence::StandardKey key) {
    return QCoreApplication::translate("QWidgetTextControl", text) + u'\t' +
           QKeySequence(key).toString(QKeySequence::NativeText);
  };
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const bool selected = model_.HasSelection();
  const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
  const bool canPaste = clipboard != nullptr && clipboard->hasText() && model_.Room() > 0;
  menu->addAction(entry("&Undo", QKeySequence::Undo), this, &TRichEdit::Undo)
      ->setEnabled(model_.CanUndo());
  menu->addAction(entry("&Redo", QKeySequence::Redo), this, &TRichEdit::Redo)
      ->setEnabled(model_.CanRedo());
  menu->addSeparator();
  menu->addAction(entry("Cu&t", QKeySequence::Cut), this, &TRichEdit::Cut)->setEnabled(selected);
  menu->addAction(entry("&Copy", QKeySequence::Copy), this, &TRichEdit::Copy)->setEnabled(selected);
  menu->addAction(entry("&Paste", QKeySequence::Paste), this, &TRichEdit::Paste)
      ->setEnabled(canPaste);
  menu->addAction(QCoreApplication::translate("QWidgetTextControl", "Delete"), this,
                  &TRichEdit::DeleteSelection)
      ->setEnabled(selected);
  menu->addSeparator();
  menu->addAction(entry("Select All", QKeySequence::SelectAll), this,
                  [this] { Select(0, model_.Length()); })
      ->setEnabled(model_.Length() != 0);
  return menu;
}

void TRichEdit::contextMenuEvent(QContextMenuEvent* event) {
  MakeContextMenu()->popup(event->globalPos());
  event->accept();
}

void TRichEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void TRichEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasText()) event->acceptProposedAction();
}

void TRichEdit::dropEvent(QDropEvent* event) {
  const QString text = event->mimeData()->text();
  model_.MoveCaret(OffsetAt(event->position().toPoint()), false);
  if (CodePointCount(text) > model_.Room()) {
    // Part of the text is taken: the source must keep all of it.
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->acceptProposedAction();
  }
  InsertAsMuchAsFits(text);
}

// --- Focus and looks -----------------------------------------------------------

void TRichEdit::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  RestartBlink();
  viewport()->update();
}

void TRichEdit::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  RestartBlink();
  viewport()->update();
}

void TRichEdit::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    measurer_ = QtTextMeasurer(font());
    layoutStale_ = true;
    Refresh();
  }
}

}  // namespace components
