/*
 * Joins a Qt scroll area to the controller that holds the text, caret, selection and layout. Qt's
 * events are translated into the controller's terms and mostly handed over through Dispatch; the
 * controller in turn calls the methods here to measure, scroll, repaint, drag and reach the
 * clipboard. Text crosses between the two as UTF-8 and positions as code points, while Qt counts
 * UTF-16 units, so an index is converted against the very string it belongs to. Little state stays
 * on this side: the blink phase, the text of a drag between its entry and its drop, and a flag
 * that marks scroll bar changes made for the controller.
 */
#include "components/qt/rich_edit.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextLayout>
#include <QUrl>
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
  // A string_view need not end in a null, so the length goes along with the pointer. Malformed
  // bytes become replacement characters.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text) { return text.toStdString(); }

// The QString index of the character codePoints into text.
int Utf16At(const QString& text, std::uint64_t codePoints) {
  // A character outside the basic plane takes two units: in "a", an emoji and "b", character 2 is
  // the b, at index 3.
  return static_cast<int>(text_model::Utf16Index(Utf16Units(text), codePoints));
}

// The desktop's own bindings of the commands, as Qt's platform theme has
// them; the table of the controller stands for the keys they leave out.
struct StandardBinding {
  QKeySequence::StandardKey key;
  Command command;
};
// Searched from the top in both directions: PressOf takes the first entry whose key matches,
// MenuText the first with the command. No command stands here twice, so the order matters only
// where a platform gives two standard keys the same shortcut.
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
  // The size is written out and must equal the number of entries. With too few, the rest would be
  // filled with key 0, which Qt also reports for keys it does not know, and such a key would then
  // be found here.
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
  // A press with Meta has no table key at all, rather than one stripped of the modifier, which
  // would pass for another shortcut. PressOf can still find a desktop binding for it.
  if (held & Qt::MetaModifier) return std::nullopt;
  return Key{found->second, TableModifiers(held)};
}

bool OpensContextMenu(const QKeyEvent& event) {
  const std::optional<Key> key = TableKey(event);
  return key && text_model::OpensContextMenu(*key);
}

// A key of Qt's as the controller takes it, with the desktop's own binding.
text_model::KeyPress PressOf(const QKeyEvent& event) {
  // The two halves are filled independently: a press may have a table key, a desktop binding, both
  // or neither. Ctrl+C, for one, usually gives both the key kC and the binding kCopy.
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
  // The modifiers decide before the text is read, because Qt gives text for shortcuts too: Ctrl+A
  // carries the control character U+0001, not an empty string.
  if (!TypesCharacter(event.modifiers())) return {};
  return event.text();
}

// A menu entry as Qt's own text controls show it: its words from Qt's
// catalogs in the user's language, found by the English of ours, and the
// desktop's name of its shortcut.
std::string MenuText(Command command) {
  const std::string_view english = text_model::WordsOf(text_model::MenuText(command)).english;
  // The words end at the tab before the shortcut; without a tab, find gives npos and the whole
  // text is taken. The copy into a string also supplies the terminating null that translate needs.
  const std::string words(english.substr(0, english.find('\t')));
  // Where no installed catalog has the words, translate returns them unchanged, so the entry is
  // then shown in English.
  QString shown = QCoreApplication::translate("QWidgetTextControl", words.c_str());
  for (const StandardBinding& binding : kStandardBindings) {
    if (binding.command == command) {
      shown += u'\t' + QKeySequence(binding.key).toString(QKeySequence::NativeText);
      break;
    }
  }
  return ToUtf8(shown);
}

// The text a drag or a selection carries as plain text, and nothing for
// one without: a file's link alone (text/uri-list) is no text to take,
// though Qt reads it as text, and X11's sources offer it as one.
std::optional<std::string> PlainTextOf(const QMimeData* data) {
  if (data == nullptr) return std::nullopt;
  const QStringList formats = data->formats();
  // The semicolon lets in forms with a parameter, such as "text/plain;charset=utf-8", but not
  // another type that merely begins with the same letters.
  const bool plain = std::any_of(formats.begin(), formats.end(), [](const QString& format) {
    return format == u"text/plain" || format.startsWith(u"text/plain;");
  });
  if (!plain) return std::nullopt;
  const QString text = data->text();
  if (data->hasUrls()) {
    // Qt offers a link as text too, one a line: then it is the link alone.
    QStringList links;
    for (const QUrl& url : data->urls()) {
      links << url.toString() << QString::fromUtf8(url.toEncoded()) << url.toLocalFile();
    }
    const QStringList lines =
        text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts);
    // One line that is not a link, such as a title beside it, keeps the whole text. With no lines
    // at all this is true, so links with empty text count as links alone.
    const bool onlyLinks = std::all_of(lines.begin(), lines.end(),
                                       [&](const QString& line) { return links.contains(line); });
    if (onlyLinks) return std::nullopt;
  }
  return ToUtf8(text);
}

// The area's selection as the primary selection, read from the area only
// when a program asks for it: a selection may be millions of characters.
class PrimarySelectionData final : public QMimeData {
 public:
  PrimarySelectionData(const text_model::OutputAreaController& area, QObject* owner)
      : area_(&area), owner_(owner) {}

  // Names the format without reading the selection, so a program that only asks what is on offer
  // causes no copying.
  QStringList formats() const override { return {QStringLiteral("text/plain")}; }

 protected:
  QVariant retrieveData(const QString& format, QMetaType type) const override {
    // The controller is a member of the owner, as OfferPrimarySelection passes them, so area_ may
    // be used only after owner_ is found alive. The clipboard can keep this object longer than the
    // widget lives.
    if (owner_.isNull() || !format.startsWith(u"text/plain")) return {};
    const std::optional<std::string> text = area_->PrimaryText();
    if (!text) return {};
    const QString shown = FromUtf8(*text);
    // QMimeData asks for bytes in data() and for a string in text(); the bytes are given as UTF-8.
    if (type.id() == QMetaType::QByteArray) return shown.toUtf8();
    return shown;
  }

 private:
  const text_model::OutputAreaController* area_;
  QPointer<QObject> owner_;  // the area, which may go before the selection
};

}  // namespace

// The measurer takes the font the widget has now; changeEvent replaces it when the font changes.
// The controller gets this object as the view it calls back into.
TRichEdit::TRichEdit(QWidget* parent)
    : TControlOf<QAbstractScrollArea>(parent), measurer_(font()), controller_(*this) {
  TRichEditAccessible::Install();
  // Orca's say all stops at the end of the offered text: Orca 43 reads on
  // only through a flows-to relation, which Qt before 6.8 cannot offer, and
  // Orca 48 drops one that leads back to the area itself. So the window
  // reaches far ahead of the caret.
  controller_.SetOfferedReach(text_model::AccessibleText::Reach::kReadAhead);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  viewport()->setCursor(Qt::IBeamCursor);
  SetScrollBars(scrollBars_);

  // Qt's flash time covers the shown and the hidden phase together, so 1000 ms gives a 500 ms
  // interval. A time of zero means no blinking: the interval is then held at 1, but RestartBlink
  // does not start the timer.
  blink_.setInterval(std::max(1, QApplication::cursorFlashTime() / 2));
  connect(&blink_, &QTimer::timeout, this, [this] {
    caretShown_ = !caretShown_;
    const text_model::CharacterPlace place = controller_.CaretPlace();
    // Only a strip around the caret is repainted: with the caret at x = 10 it covers columns 8 to
    // 12, which leaves room for rounding on either side.
    viewport()->update(QRect(place.x - 2, place.top, 5, place.height));
  });
  autoScroll_.setInterval(text_model::OutputAreaController::kAutoScrollMilliseconds);
  connect(&autoScroll_, &QTimer::timeout, this,
          [this] { Dispatch([this] { controller_.AutoScrollTick(); }); });
}

TRichEdit::~TRichEdit() = default;

// Some callers capture locals by reference and read them right afterwards, as keyPressEvent does
// with result and dropEvent with done. The work must therefore be finished or abandoned when this
// returns; if abandoned, the initial values of those locals stand.
template <typename Work>
void TRichEdit::Dispatch(Work&& work) {
  CallHandler(std::forward<Work>(work));
}

void TRichEdit::SetScrollBars(TScrollStyle scrollBars) {
  scrollBars_ = scrollBars;
  const bool vertical = scrollBars == ssVertical || scrollBars == ssBoth;
  // Lines wrap at the width, so the horizontal bar is never needed.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With AsNeeded the bar appears only while SetScrollBar gives it a range above zero. Its coming
  // and going can change the viewport's width, which reaches the controller through resizeEvent.
  setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// --- What the controller asks of Qt ------------------------------------------------

int TRichEdit::ClientWidth() const { return viewport()->width(); }
int TRichEdit::ClientHeight() const { return viewport()->height(); }
// At least 1, so that no font can give the controller a line height of zero.
int TRichEdit::LineHeight() const { return std::max(1, fontMetrics().height()); }

// Painting, XOfCharacter and CharacterAtX share this layout, so a click lands on the character
// that is drawn there. A change to the layout in one of them alone would break that agreement.
void TRichEdit::LayOutLine(QTextLayout& layout, const QString& text) const {
  LayOutOneLine(layout, text, font());
}

int TRichEdit::XOfCharacter(std::string_view line, std::uint64_t index) const {
  const QString text = FromUtf8(line);
  QTextLayout shown;
  LayOutLine(shown, text);
  // The result counts from the start of the line, without the margin that paintEvent adds when it
  // draws. The fraction is cut off: 12.9 becomes 12.
  return static_cast<int>(shown.lineAt(0).cursorToX(Utf16At(text, index)));
}

std::uint64_t TRichEdit::CharacterAtX(std::string_view line, int x) const {
  const QString text = FromUtf8(line);
  QTextLayout shown;
  LayOutLine(shown, text);
  // xToCursor gives the nearest boundary between characters, in UTF-16 units. The floor at 0
  // matters because a negative index would turn into a huge one as a size_t.
  return text_model::CodePointIndex(
      Utf16Units(text), static_cast<std::size_t>(std::max(0, shown.lineAt(0).xToCursor(x))));
}

int TRichEdit::WheelScrollLines() const { return QApplication::wheelScrollLines(); }

std::string TRichEdit::FormatCount(std::uint64_t count) const {
  // The digits are grouped as the user's locale does it: 1234567 reads 1,234,567 in American
  // English.
  return ToUtf8(QLocale().toString(static_cast<qulonglong>(count)));
}

void TRichEdit::Invalidate() { viewport()->update(); }

void TRichEdit::SetScrollBar(const text_model::ScrollBarState& bar) {
  QScrollBar* vertical = verticalScrollBar();
  // Changing the range or the value makes Qt call scrollContentsBy at once. The flag stops it from
  // reporting the controller's own position back as a move by the user.
  settingScrollBar_ = true;
  // The range comes before the value, because setValue clamps to the range in force: when it grows
  // from 10 to 50, a position of 40 set first would stop at 10.
  vertical->setRange(0, bar.range);
  vertical->setPageStep(bar.page);
  vertical->setValue(bar.position);
  horizontalScrollBar()->setRange(0, 0);
  settingScrollBar_ = false;
}

void TRichEdit::RequestRefresh() {
  // Queued, so the refresh runs from the event loop in this widget's thread and not inside the
  // controller's call that asked for it. With the widget as the context, a refresh still waiting
  // is dropped when the widget is destroyed.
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
    // The size in UTF-16 units is never below the number of characters, so a text within the limit
    // by units also fits by characters. Below that size, adding 1 cannot overflow. With a limit of
    // 5, eight plain letters are cut to six.
    text.truncate(Utf16At(text, maxCharacters + 1));
  }
  return ToUtf8(text);
}

bool TRichEdit::SetClipboardText(std::string_view text) {
  QGuiApplication::clipboard()->setText(FromUtf8(text));
  // Qt's setText reports no result, so there is no failure to pass on.
  return true;
}

void TRichEdit::Beep() { QApplication::beep(); }

void TRichEdit::Announce(std::string_view message) {
  TRichEditAccessible::Announce(this, FromUtf8(message));
}

int TRichEdit::DragStartDistance() const { return QApplication::startDragDistance(); }

text_model::DropEffect TRichEdit::DragText(std::string_view text) {
  // Neither object is deleted here: the drag owns the data after setMimeData, and Qt disposes of
  // the drag once it is over. exec returns only when the drag has ended, so a drop onto this same
  // area is handled by dropEvent while this call is still running.
  auto* drag = new QDrag(this);
  auto* data = new QMimeData;
  data->setText(FromUtf8(text));
  drag->setMimeData(data);
  // A plain drag moves, as in Qt's own text controls; Ctrl copies.
  switch (drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction)) {
    case Qt::MoveAction:
    case Qt::TargetMoveAction:
      return DropEffect::kMove;
    case Qt::CopyAction:
      return DropEffect::kCopy;
    // A cancelled or refused drag ends here, and so does a link, so the caller sees that nothing
    // was taken.
    default:
      return DropEffect::kNone;
  }
}

bool TRichEdit::HasPrimarySelection() const {
  return QGuiApplication::clipboard()->supportsSelection();
}

void TRichEdit::OfferPrimarySelection() {
  // The clipboard takes ownership of the new object. It reads the controller when a program asks,
  // so that program gets the selection as it is then, not as it was when offered.
  QGuiApplication::clipboard()->setMimeData(new PrimarySelectionData(controller_, this),
                                            QClipboard::Selection);
}

std::optional<std::string> TRichEdit::PrimarySelectionText(std::uint64_t /*maxCharacters*/) const {
  return PlainTextOf(QGuiApplication::clipboard()->mimeData(QClipboard::Selection));
}

void TRichEdit::CommitComposition() {
  // The input method answers with an event that commits its text. Once
  // the focus has gone, Qt has reset the method, which commits its text,
  // if at all, to the new focus: what is shown here is cancelled.
  if (hasFocus()) {
    QGuiApplication::inputMethod()->commit();
  } else {
    controller_.Compose({}, 0);
  }
}

void TRichEdit::CaretMoved() {
  RestartBlink();
  // The candidate window follows the caret.
  if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

void TRichEdit::AccessibilityChanged(unsigned changes) {
  // Without a reader nobody asks, and nothing is followed.
  if (!QAccessible::isActive()) return;
  TRichEditAccessible::Tell(this, controller_.TakeAccessibilityNews(changes));
}

void TRichEdit::RestartBlink() {
  // Each restart begins with a full shown phase, so the caret stays visible while it is being
  // moved. When the timer is stopped the flag stays true: the caret is steady with the focus, and
  // without it paintEvent draws none.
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
  // The width is the font's average, not that of the character at the offset, and is at least 1 so
  // that the rectangle is never empty.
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
  // QRect::bottom is the last row inside the rectangle, so 1 is added for an exclusive end: a
  // rectangle from 0 with height 20 has bottom 19 and asks for rows 0 to 20.
  for (const text_model::PaintedLine& line :
       controller_.LinesToPaint(dirty.top(), dirty.bottom() + 1)) {
    const QString text = FromUtf8(line.text);
    QTextLayout shown;
    LayOutLine(shown, text);
    QList<QTextLayout::FormatRange> ranges;
    if (line.selectionFrom < line.selectionTo) {
      QTextLayout::FormatRange range;
      // Both ends are converted before the length is taken, as a character may be two units. With
      // characters 1 to 3 selected in "a", an emoji, "b" and "c", the start is 1, the end 4 and
      // the length 3.
      range.start = Utf16At(text, line.selectionFrom);
      range.length = Utf16At(text, line.selectionTo) - range.start;
      range.format.setBackground(palette().highlight());
      range.format.setForeground(palette().highlightedText());
      ranges.append(range);
    }
    if (line.compositionFrom < line.compositionTo) {
      QTextLayout::FormatRange range;
      range.start =
          static_cast<int>(text_model::Utf16Index(Utf16Units(text), line.compositionFrom));
      range.length =
          static_cast<int>(text_model::Utf16Index(Utf16Units(text), line.compositionTo)) -
          range.start;
      range.format.setFontUnderline(true);
      range.format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
      ranges.append(range);
    }
    const QPointF origin(text_model::OutputAreaController::kMargin, line.y);
    // The pen colours both the unselected text and the caret drawn below.
    painter.setPen(palette().text().color());
    shown.draw(&painter, origin, ranges);
    // The test is whether the line has a caret at all; position 0, at the start of the line,
    // counts as one.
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
  // Qt asks this before it tries shortcuts. Accepting makes the key arrive in keyPressEvent, so
  // that Ctrl+Z undoes here instead of triggering a window action with the same shortcut.
  if (event->type() == QEvent::ShortcutOverride) {
    // Editing keys are the area's own while it has the focus.
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = TypedText(*key);
    // Only a printable first character claims the key. Esc, Tab and Return carry control
    // characters, so shortcuts on them still reach the window unless they are commands here.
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
  // Commands are looked for before text, so a key that is bound to a command is never typed as
  // well.
  if (text_model::CommandFor(press) || OpensContextMenu(*event)) {
    return Dispatch([&] { controller_.KeyDown(press); });
  }
  // Qt's text for these keys is a carriage return, while the controller is given a newline.
  // Modifiers are not looked at, so Shift+Return gives a newline too unless it was a command
  // above.
  const QString typed = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
                            ? QStringLiteral("\n")
                            : TypedText(*event);
  text_model::TypeResult result = text_model::TypeResult::kNotText;
  Dispatch([&] { result = controller_.Type(ToUtf8(typed)); });
  if (result == text_model::TypeResult::kNotText) event->ignore();  // Esc, Tab: the window's
}

void TRichEdit::inputMethodEvent(QInputMethodEvent* event) {
  const QString committed = event->commitString();
  const QString composed = event->preeditString();
  // Without a cursor attribute the caret stands at the end of the composed text. The attribute's
  // start comes from the input method, so it is clamped below before it is used as an index.
  qsizetype caret = composed.size();
  for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
    if (attribute.type == QInputMethodEvent::Cursor) caret = attribute.start;
  }
  caret = std::clamp<qsizetype>(caret, 0, composed.size());
  Dispatch([&] {
    // The composition ends before its text is committed.
    if (!controller_.Composition().empty()) controller_.Compose({}, 0);
    // One event can commit a finished syllable and carry the beginning of the next. The insertion
    // therefore comes first, and the new composition starts at the caret it leaves.
    if (!committed.isEmpty()) controller_.InsertAsMuchAsFits(ToUtf8(committed));
    controller_.Compose(
        ToUtf8(composed),
        text_model::CodePointIndex(Utf16Units(composed), static_cast<std::size_t>(caret)));
  });
  event->accept();
}

QVariant TRichEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  const text_model::EditModel& model = controller_.Model();
  const std::uint64_t caret = model.Caret();
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle: {
      const text_model::CharacterPlace place = controller_.CaretPlace();
      // The controller's places count from the viewport, while Qt expects the widget's own
      // coordinates.
      return QRect(place.x, place.top, 1, place.height).translated(viewport()->pos());
    }
    case Qt::ImFont:
      return font();
    case Qt::ImHints:
      return int(Qt::ImhMultiLine);
    case Qt::ImSurroundingText:
      // The surroundings are the caret's laid-out line alone, so the answer stays short however
      // long the text is. The cursor and anchor positions below index into this same string and
      // must keep using the same line.
      return LineText(controller_.Layout().LineOf(caret));
    case Qt::ImCursorPosition: {
      const std::uint64_t line = controller_.Layout().LineOf(caret);
      return Utf16At(LineText(line), caret - controller_.Layout().LineStart(line));
    }
    case Qt::ImAnchorPosition: {
      const std::uint64_t line = controller_.Layout().LineOf(caret);
      const std::uint64_t start = controller_.Layout().LineStart(line);
      // A selection may begin on another line, so its anchor is brought to the nearer end of this
      // one: on a line from 100 to 140, an anchor at 20 becomes 100 and is reported as position 0.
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
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::MiddleButton && HasPrimarySelection()) {
    event->accept();
    return Dispatch([&] { controller_.MiddleClick({at.x(), at.y()}); });
  }
  // A middle click also comes here where the system has no primary selection.
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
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
  // Qt sends this event in place of the second press, so the controller sees a press, a release,
  // the double click and then another release.
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  Dispatch([&] { controller_.DoubleClick({at.x(), at.y()}); });
}

void TRichEdit::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // A purely horizontal turn has no vertical part and is left to the base class.
  if (delta == 0) return QAbstractScrollArea::wheelEvent(event);
  Dispatch([&] { controller_.Wheel(delta); });
  event->accept();
}

// --- Context menu, dropping ------------------------------------------------------------

QMenu* TRichEdit::MakeContextMenu() {
  // popup returns while the menu is still open, so the menu lives on the heap and deletes itself
  // when closed. It is built anew for each opening, with the entries enabled as the controller's
  // state then allows.
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const text_model::MenuItem& item :
       text_model::MenuItems(controller_.ContextMenu(), MenuText)) {
    if (!item.command) {
      menu->addSeparator();
      continue;
    }
    // The action runs after this loop has ended, so it captures the command by value and not the
    // item.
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
  const Qt::DropActions possible = event.possibleActions();
  // A move needs both the source's permission and its proposal; anything else falls back to a copy
  // if that is allowed. A source that proposes a copy but permits only a move gets kNone.
  const bool move = event.proposedAction() == Qt::MoveAction && (possible & Qt::MoveAction);
  if (move) return DropEffect::kMove;
  return possible & Qt::CopyAction ? DropEffect::kCopy : DropEffect::kNone;
}

DropEffect TRichEdit::DropEffectOver(QDropEvent& event) {
  const QPoint at = event.position().toPoint();
  // Without plain text the drag is refused before the controller is asked. Otherwise its answer
  // may differ from the request, so the action is set from the answer and not from the one
  // proposed.
  const DropEffect effect =
      dragText_ ? controller_.DropEffectFor(*dragText_, {at.x(), at.y()}, RequestedDrop(event))
                : DropEffect::kNone;
  // The source hears this before the drop, and some act on it alone.
  if (effect == DropEffect::kNone) {
    event.setDropAction(Qt::IgnoreAction);
    event.ignore();
  } else {
    event.setDropAction(effect == DropEffect::kMove ? Qt::MoveAction : Qt::CopyAction);
    event.accept();
  }
  return effect;
}

void TRichEdit::dragEnterEvent(QDragEnterEvent* event) {
  // Read once on entry and kept, since moves arrive in a steady stream and fetching the text from
  // another program can be slow.
  dragText_ = PlainTextOf(event->mimeData());
  DropEffectOver(*event);
}

void TRichEdit::dragMoveEvent(QDragMoveEvent* event) { DropEffectOver(*event); }

void TRichEdit::dragLeaveEvent(QDragLeaveEvent* event) {
  dragText_.reset();
  event->accept();
}

void TRichEdit::dropEvent(QDropEvent* event) {
  if (!dragText_) dragText_ = PlainTextOf(event->mimeData());
  // The stored text is taken out before the drop runs, so nothing of this drag is left for the
  // next one, however the drop ends.
  const std::optional<std::string> text = std::exchange(dragText_, std::nullopt);
  const QPoint at = event->position().toPoint();
  const DropEffect requested = RequestedDrop(*event);
  DropEffect done = DropEffect::kNone;
  if (text) Dispatch([&] { done = controller_.Drop(*text, {at.x(), at.y()}, requested); });
  if (done == DropEffect::kNone) {
    event->setDropAction(Qt::IgnoreAction);
    return event->ignore();
  }
  // The source hears what was done, not what was requested: it removes its own text after a move,
  // so a copy reported as a move would lose that text.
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
    // The measurer took its digit and space widths from the old font when it was built. It is
    // replaced before SizeChanged, so that the controller does not lay the lines out by stale
    // widths.
    measurer_ = QtTextMeasurer(font());
    Dispatch([this] { controller_.SizeChanged(); });
  }
}

}  // namespace components
