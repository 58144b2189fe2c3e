#include "components/qt/rich_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "components/handler_dispatch.h"
#include "components/qt/key_modifiers.h"
#include "components/qt/rich_edit_accessible.h"
#include "components/text_model/program_texts.h"
#include "components/text_model/unicode_text.h"

namespace components {
namespace {

using text_model::Command;
using text_model::DropEffect;
using text_model::Key;
using text_model::KeyCode;

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text) { return text.toStdString(); }

// The QString index of the character codePoints into text.
int Utf16At(const QString& text, std::uint64_t codePoints) {
  return static_cast<int>(text_model::Utf16Index(Utf16Units(text), codePoints));
}

// The desktop's own bindings of the commands, as Qt's platform theme has
// them; the table of the controller stands for the keys they leave out.
struct StandardBinding {
  QKeySequence::StandardKey key;
  Command command;
};
constexpr std::array kStandardBindings = {
    StandardBinding{QKeySequence::MoveToNextChar, Command::kCharRight},
    StandardBinding{QKeySequence::MoveToPreviousChar, Command::kCharLeft},
    StandardBinding{QKeySequence::MoveToNextWord, Command::kWordRight},
    StandardBinding{QKeySequence::MoveToPreviousWord, Command::kWordLeft},
    StandardBinding{QKeySequence::MoveToStartOfLine, Command::kLineStart},
    StandardBinding{QKeySequence::MoveToEndOfLine, Command::kLineEnd},
    StandardBinding{QKeySequence::MoveToNextLine, Command::kLineDown},
    StandardBinding{QKeySequence::MoveToPreviousLine, Command::kLineUp},
    StandardBinding{QKeySequence::MoveToNextPage, Command::kPageDown},
    StandardBinding{QKeySequence::MoveToPreviousPage, Command::kPageUp},
    StandardBinding{QKeySequence::MoveToStartOfDocument, Command::kTextStart},
    StandardBinding{QKeySequence::MoveToEndOfDocument, Command::kTextEnd},
    StandardBinding{QKeySequence::SelectNextChar, Command::kCharRightExtend},
    StandardBinding{QKeySequence::SelectPreviousChar, Command::kCharLeftExtend},
    StandardBinding{QKeySequence::SelectNextWord, Command::kWordRightExtend},
    StandardBinding{QKeySequence::SelectPreviousWord, Command::kWordLeftExtend},
    StandardBinding{QKeySequence::SelectStartOfLine, Command::kLineStartExtend},
    StandardBinding{QKeySequence::SelectEndOfLine, Command::kLineEndExtend},
    StandardBinding{QKeySequence::SelectNextLine, Command::kLineDownExtend},
    StandardBinding{QKeySequence::SelectPreviousLine, Command::kLineUpExtend},
    StandardBinding{QKeySequence::SelectNextPage, Command::kPageDownExtend},
    StandardBinding{QKeySequence::SelectPreviousPage, Command::kPageUpExtend},
    StandardBinding{QKeySequence::SelectStartOfDocument, Command::kTextStartExtend},
    StandardBinding{QKeySequence::SelectEndOfDocument, Command::kTextEndExtend},
    StandardBinding{QKeySequence::Delete, Command::kDeleteForward},
    StandardBinding{QKeySequence::Backspace, Command::kDeleteBack},
    StandardBinding{QKeySequence::DeleteStartOfWord, Command::kDeleteWordBack},
    StandardBinding{QKeySequence::DeleteEndOfWord, Command::kDeleteWordForward},
    StandardBinding{QKeySequence::Undo, Command::kUndo},
    StandardBinding{QKeySequence::Redo, Command::kRedo},
    StandardBinding{QKeySequence::Cut, Command::kCut},
    StandardBinding{QKeySequence::Copy, Command::kCopy},
    StandardBinding{QKeySequence::Paste, Command::kPaste},
    StandardBinding{QKeySequence::SelectAll, Command::kSelectAll},
};

// A key of Qt's as the controller's table knows it.
std::optional<Key> TableKey(const QKeyEvent& event) {
  static const std::array<std::pair<int, KeyCode>, 19> kKeys = {{
      {Qt::Key_Left, KeyCode::kLeft},
      {Qt::Key_Right, KeyCode::kRight},
      {Qt::Key_Up, KeyCode::kUp},
      {Qt::Key_Down, KeyCode::kDown},
      {Qt::Key_Home, KeyCode::kHome},
      {Qt::Key_End, KeyCode::kEnd},
      {Qt::Key_PageUp, KeyCode::kPageUp},
      {Qt::Key_PageDown, KeyCode::kPageDown},
      {Qt::Key_Backspace, KeyCode::kBackspace},
      {Qt::Key_Delete, KeyCode::kDelete},
      {Qt::Key_Insert, KeyCode::kInsert},
      {Qt::Key_A, KeyCode::kA},
      {Qt::Key_C, KeyCode::kC},
      {Qt::Key_V, KeyCode::kV},
      {Qt::Key_X, KeyCode::kX},
      {Qt::Key_Y, KeyCode::kY},
      {Qt::Key_Z, KeyCode::kZ},
      {Qt::Key_F10, KeyCode::kF10},
      {Qt::Key_Menu, KeyCode::kMenu},
  }};
  const auto found = std::find_if(kKeys.begin(), kKeys.end(),
                                  [&](const auto& entry) { return entry.first == event.key(); });
  if (found == kKeys.end()) return std::nullopt;
  const Qt::KeyboardModifiers held = event.modifiers();
  if (held & Qt::MetaModifier) return std::nullopt;
  return Key{found->second, TableModifiers(held)};
}

bool OpensContextMenu(const QKeyEvent& event) {
  const std::optional<Key> key = TableKey(event);
  return key && text_model::OpensContextMenu(*key);
}

// A key of Qt's as the controller takes it, with the desktop's own binding.
text_model::KeyPress PressOf(const QKeyEvent& event) {
  text_model::KeyPress press{TableKey(event), std::nullopt};
  for (const StandardBinding& binding : kStandardBindings) {
    if (event.matches(binding.key)) {
      press.desktopBinding = binding.command;
      break;
    }
  }
  return press;
}

// What a key types, unless a modifier makes it a shortcut.
QString TypedText(const QKeyEvent& event) {
  if (!TypesCharacter(event.modifiers())) return {};
  return event.text();
}

// A menu entry as Qt's own text controls show it: its words from Qt's
// catalogs in the user's language, found by the English of ours, and the
// desktop's name of its shortcut.
std::string MenuText(Command command) {
  const std::string_view english = text_model::WordsOf(text_model::MenuText(command)).english;
  const std::string words(english.substr(0, english.find('\t')));
  QString shown = QCoreApplication::translate("QWidgetTextControl", words.c_str());
  for (const StandardBinding& binding : kStandardBindings) {
    if (binding.command == command) {
      shown += u'\t' + QKeySequence(binding.key).toString(QKeySequence::NativeText);
      break;
    }
  }
  return ToUtf8(shown);
}

}  // namespace

TRichEdit::TRichEdit(QWidget* parent)
    : TControlOf<QAbstractScrollArea>(parent), measurer_(font()), controller_(*this) {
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
    viewport()->update(CharacterRect(controller_.Model().Caret()).adjusted(-2, 0, 2, 0));
  });
  autoScroll_.setInterval(text_model::OutputAreaController::kAutoScrollMilliseconds);
  connect(&autoScroll_, &QTimer::timeout, this,
          [this] { Dispatch([this] { controller_.AutoScrollTick(); }); });
}

TRichEdit::~TRichEdit() = default;

template <typename Work>
void TRichEdit::Dispatch(Work&& work) {
  CallHandler(std::forward<Work>(work));
}

void TRichEdit::SetScrollBars(TScrollStyle scrollBars) {
  scrollBars_ = scrollBars;
  const bool vertical = scrollBars == ssVertical || scrollBars == ssBoth;
  // Lines wrap at the width, so the horizontal bar is never needed.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// --- What the controller asks of Qt ------------------------------------------------

int TRichEdit::ClientWidth() const { return viewport()->width(); }
int TRichEdit::ClientHeight() const { return viewport()->height(); }
int TRichEdit::LineHeight() const { return std::max(1, fontMetrics().height()); }

void TRichEdit::LayOutLine(QTextLayout& layout, const QString& text) const {
  LayOutOneLine(layout, text, font());
}

int TRichEdit::XOfCharacter(std::string_view line, std::uint64_t index) const {
  const QString text = FromUtf8(line);
  QTextLayout shown;
  LayOutLine(shown, text);
  return static_cast<int>(shown.lineAt(0).cursorToX(Utf16At(text, index)));
}

std::uint64_t TRichEdit::CharacterAtX(std::string_view line, int x) const {
  const QString text = FromUtf8(line);
  QTextLayout shown;
  LayOutLine(shown, text);
  return text_model::CodePointIndex(
      Utf16Units(text), static_cast<std::size_t>(std::max(0, shown.lineAt(0).xToCursor(x))));
}

int TRichEdit::WheelScrollLines() const { return QApplication::wheelScrollLines(); }

std::string TRichEdit::FormatCount(std::uint64_t count) const {
  return ToUtf8(QLocale().toString(static_cast<qulonglong>(count)));
}

void TRichEdit::Invalidate() { viewport()->update(); }

void TRichEdit::SetScrollBar(const text_model::ScrollBarState& bar) {
  QScrollBar* vertical = verticalScrollBar();
  settingScrollBar_ = true;
  vertical->setRange(0, bar.range);
  vertical->setPageStep(bar.page);
  vertical->setValue(bar.position);
  horizontalScrollBar()->setRange(0, 0);
  settingScrollBar_ = false;
}

void TRichEdit::RequestRefresh() {
  QMetaObject::invokeMethod(
      this, [this] { Dispatch([this] { controller_.Refresh(); }); }, Qt::QueuedConnection);
}

bool TRichEdit::ClipboardHasText() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data != nullptr && data->hasText();
}

std::optional<std::string> TRichEdit::ClipboardText(std::uint64_t maxCharacters) const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data == nullptr || !data->hasText()) return std::nullopt;
  QString text = data->text();
  // What may fit and one character more, which tells that the rest did not.
  if (maxCharacters < static_cast<std::uint64_t>(text.size())) {
    text.truncate(Utf16At(text, maxCharacters + 1));
  }
  return ToUtf8(text);
}

bool TRichEdit::SetClipboardText(std::string_view text) {
  QGuiApplication::clipboard()->setText(FromUtf8(text));
  return true;
}

void TRichEdit::Beep() { QApplication::beep(); }

void TRichEdit::Announce(std::string_view message) {
  TRichEditAccessible::Announce(this, FromUtf8(message));
}

void TRichEdit::CaretMoved() { RestartBlink(); }

void TRichEdit::AccessibilityChanged(unsigned changes) {
  // Without a reader nobody asks, and nothing is followed.
  if (!QAccessible::isActive()) return;
  TRichEditAccessible::Tell(this, controller_.TakeAccessibilityNews(changes));
}

void TRichEdit::RestartBlink() {
  caretShown_ = true;
  if (hasFocus() && QApplication::cursorFlashTime() > 0) {
    blink_.start();
  } else {
    blink_.stop();
  }
}

// --- What the view shows -----------------------------------------------------------

QString TRichEdit::LineText(std::uint64_t line) const {
  return FromUtf8(controller_.LineText(line));
}

QRect TRichEdit::CharacterRect(std::uint64_t offset) const {
  const text_model::CharacterPlace place = controller_.PlaceOf(offset);
  const int width = std::max(1, fontMetrics().averageCharWidth());
  return QRect(place.x, place.top, width, place.height);
}

std::uint64_t TRichEdit::OffsetAt(QPoint point) const {
  return controller_.OffsetAt({point.x(), point.y()});
}

void TRichEdit::Execute(Command command) {
  Dispatch([this, command] { controller_.Execute(command); });
}

void TRichEdit::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect dirty = event->rect();
  for (const text_model::PaintedLine& line :
       controller_.LinesToPaint(dirty.top(), dirty.bottom() + 1)) {
    const QString text = FromUtf8(line.text);
    QTextLayout shown;
    LayOutLine(shown, text);
    QList<QTextLayout::FormatRange> ranges;
    if (line.selectionFrom < line.selectionTo) {
      QTextLayout::FormatRange range;
      range.start = Utf16At(text, line.selectionFrom);
      range.length = Utf16At(text, line.selectionTo) - range.start;
      range.format.setBackground(palette().highlight());
      range.format.setForeground(palette().highlightedText());
      ranges.append(range);
    }
    const QPointF origin(text_model::OutputAreaController::kMargin, line.y);
    painter.setPen(palette().text().color());
    shown.draw(&painter, origin, ranges);
    if (line.caret && hasFocus() && caretShown_) {
      shown.drawCursor(&painter, origin, Utf16At(text, *line.caret), 1);
    }
  }
}

void TRichEdit::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Dispatch([this] { controller_.SizeChanged(); });
}

void TRichEdit::scrollContentsBy(int /*dx*/, int /*dy*/) {
  if (settingScrollBar_) return;
  // The user moved the bar, which already shows where.
  Dispatch([this] { controller_.ScrollToBarPosition(verticalScrollBar()->value(), true); });
}

// --- Keyboard ------------------------------------------------------------------------

bool TRichEdit::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    // Editing keys are the area's own while it has the focus.
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = TypedText(*key);
    if (text_model::CommandFor(PressOf(*key)) || OpensContextMenu(*key) ||
        (!typed.isEmpty() && typed.at(0).isPrint())) {
      event->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void TRichEdit::keyPressEvent(QKeyEvent* event) {
  event->accept();
  const text_model::KeyPress press = PressOf(*event);
  if (text_model::CommandFor(press) || OpensContextMenu(*event)) {
    return Dispatch([&] { controller_.KeyDown(press); });
  }
  const QString typed = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                            ? QStringLiteral("\n")
                            : TypedText(*event);
  text_model::TypeResult result = text_model::TypeResult::kNotText;
  Dispatch([&] { result = controller_.Type(ToUtf8(typed)); });
  if (result == text_model::TypeResult::kNotText) event->ignore();  // Esc, Tab: the window's
}

void TRichEdit::inputMethodEvent(QInputMethodEvent* event) {
  const QString committed = event->commitString();
  if (!committed.isEmpty()) Dispatch([&] { controller_.InsertAsMuchAsFits(ToUtf8(committed)); });
  event->accept();
}

QVariant TRichEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  const text_model::EditModel& model = controller_.Model();
  const std::uint64_t caret = model.Caret();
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
      return LineText(controller_.Layout().LineOf(caret));
    case Qt::ImCursorPosition: {
      const std::uint64_t line = controller_.Layout().LineOf(caret);
      return Utf16At(LineText(line), caret - controller_.Layout().LineStart(line));
    }
    case Qt::ImAnchorPosition: {
      const std::uint64_t line = controller_.Layout().LineOf(caret);
      const std::uint64_t start = controller_.Layout().LineStart(line);
      const std::uint64_t anchor =
          std::clamp(model.Anchor(), start, controller_.Layout().LineEnd(line));
      return Utf16At(LineText(line), anchor - start);
    }
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// --- Mouse ---------------------------------------------------------------------------

void TRichEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  const QPoint at = event->position().toPoint();
  const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
  Dispatch([&] { controller_.MouseDown({at.x(), at.y()}, extend); });
}

void TRichEdit::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  const QPoint at = event->position().toPoint();
  Dispatch([&] { controller_.MouseMove({at.x(), at.y()}); });
}

void TRichEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) Dispatch([this] { controller_.MouseUp(); });
}

void TRichEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  Dispatch([&] { controller_.DoubleClick({at.x(), at.y()}); });
}

void TRichEdit::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) return QAbstractScrollArea::wheelEvent(event);
  Dispatch([&] { controller_.Wheel(delta); });
  event->accept();
}

// --- Context menu, dropping ------------------------------------------------------------

QMenu* TRichEdit::MakeContextMenu() {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const text_model::MenuItem& item :
       text_model::MenuItems(controller_.ContextMenu(), MenuText)) {
    if (!item.command) {
      menu->addSeparator();
      continue;
    }
    const Command command = *item.command;
    menu->addAction(FromUtf8(item.text), this, [this, command] { Execute(command); })
        ->setEnabled(item.enabled);
  }
  return menu;
}

void TRichEdit::ShowContextMenu(int x, int y) {
  MakeContextMenu()->popup(viewport()->mapToGlobal(QPoint(x, y)));
}

void TRichEdit::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  if (event->reason() == QContextMenuEvent::Keyboard) {
    // The Menu key, as Qt hands it on: where it opens is the controller's.
    Dispatch([this] { controller_.KeyDown({Key{KeyCode::kMenu}, std::nullopt}); });
    return;
  }
  MakeContextMenu()->popup(event->globalPos());
}

DropEffect TRichEdit::RequestedDrop(const QDropEvent& event) const {
  if (!event.mimeData()->hasText()) return DropEffect::kNone;
  return controller_.DropEffectFor(event.proposedAction() == Qt::MoveAction ? DropEffect::kMove
                                                                            : DropEffect::kCopy);
}

void TRichEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (RequestedDrop(*event) == DropEffect::kNone) return event->ignore();
  event->acceptProposedAction();
}

void TRichEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (RequestedDrop(*event) == DropEffect::kNone) return event->ignore();
  event->acceptProposedAction();
}

void TRichEdit::dropEvent(QDropEvent* event) {
  const DropEffect requested = RequestedDrop(*event);
  if (requested == DropEffect::kNone) return event->ignore();
  const QPoint at = event->position().toPoint();
  DropEffect done = DropEffect::kNone;
  Dispatch([&] {
    done = controller_.Drop(ToUtf8(event->mimeData()->text()), {at.x(), at.y()}, requested);
  });
  if (done == DropEffect::kNone) return event->ignore();
  event->setDropAction(done == DropEffect::kMove ? Qt::MoveAction : Qt::CopyAction);
  event->accept();
}

// --- Focus and looks -----------------------------------------------------------------

void TRichEdit::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  Dispatch([this] { controller_.FocusChanged(true); });
}

void TRichEdit::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // The focus moved only into a menu, the area's own or the window's: the
  // window keeps it, as a Windows menu leaves it, so the selection that Cut
  // or Copy will take stays shown.
  if (event->reason() == Qt::PopupFocusReason) return;
  Dispatch([this] { controller_.FocusChanged(false); });
}

void TRichEdit::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    measurer_ = QtTextMeasurer(font());
    Dispatch([this] { controller_.SizeChanged(); });
  }
}

}  // namespace components
