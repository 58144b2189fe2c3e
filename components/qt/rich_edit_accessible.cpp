/*
 * Answers the questions assistive technology asks of the output area through Qt's accessibility
 * interfaces, and tells it what changed. Reads and edits go through the area's controller: offsets
 * arrive in UTF-16 units of the offered text, ToArea turns them into offsets in the area's whole
 * text, and FromArea turns a hit-tested point back. MakeInterface, registered by Install, gives Qt
 * the interface of an area, and that interface registers and deletes a second one, a label without
 * a widget that holds the caret's position. In the other direction, Tell turns the controller's
 * news into Qt events for text, caret and selection, and ends with the label's.
 */
#include "components/qt/rich_edit_accessible.h"

#include <algorithm>
#include <optional>
#include <string>

#include "components/qt/rich_edit.h"

namespace components {
namespace {

// Qt calls this with a class name and the object. The name is compared with the one moc gives
// TRichEdit, which makes the downcast valid.
QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
  if (className == QLatin1String(TRichEdit::staticMetaObject.className())) {
    return new TRichEditAccessible(static_cast<TRichEdit*>(object));
  }
  // Null means the class is not ours, and Qt goes on to its other factories.
  return nullptr;
}

}  // namespace

// The label has no QObject, so Qt cannot find or drop it by one. It is registered by hand instead,
// and what is kept is its id rather than a pointer.
TRichEditAccessible::TRichEditAccessible(TRichEdit* area)
    : QAccessibleWidget(area, QAccessible::EditableText),
      position_(QAccessible::registerAccessibleInterface(new TRichEditPositionAccessible(area))) {}

// Registering handed the label to Qt's cache, so it is deleted through its id. A plain delete
// would leave the cache with a dangling entry.
TRichEditAccessible::~TRichEditAccessible() { QAccessible::deleteAccessibleInterface(position_); }

QAccessibleInterface* TRichEditAccessible::Position() const {
  return QAccessible::accessibleInterface(position_);
}

// match is a mask of the relations asked for. Each pair says what the other object is to this one:
// Label here, and Labelled in the label's own relations(). The two must stay mirror images, so
// that a reader finds the same link from either end.
QList<QPair<QAccessibleInterface*, QAccessible::Relation>> TRichEditAccessible::relations(
    QAccessible::Relation match) const {
  auto related = QAccessibleWidget::relations(match);
  if ((match & QAccessible::Label) != 0) related.append({Position(), QAccessible::Label});
  return related;
}

void TRichEditAccessible::Install() {
  // The static's initializer runs once however often Install is called, so the factory is not
  // added a second time.
  static const bool installed = [] {
    QAccessible::installFactory(MakeInterface);
    return true;
  }();
  (void)installed;
}

TRichEdit* TRichEditAccessible::Area() const { return static_cast<TRichEdit*>(widget()); }

// Each cast moves the pointer to the base asked for. Returning plain this as void* would hand Qt
// the address of a different base, and its calls would go through the wrong table.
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

// Value is the whole offered text, read through the overload that takes two offsets.
QString TRichEditAccessible::text(QAccessible::Text kind) const {
  if (kind == QAccessible::Value) return text(0, characterCount());
  if (kind == QAccessible::Description) {
    return QString::fromStdString(Area()->Controller().CaretPosition());
  }
  return QAccessibleWidget::text(kind);
}

// The one list behind childCount, child and indexOfChild, so their indexes agree. It is built anew
// at each call, and hidden children take no index: when a scroll bar's widget hides, those after
// it move down by one. Windows parented to the area, such as a popup menu, are not part of it.
QList<QWidget*> TRichEditAccessible::Children() const {
  QList<QWidget*> children;
  for (QWidget* child : widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child != Area()->viewport() && !child->isWindow() && !child->isHidden()) {
      children.append(child);
    }
  }
  return children;
}

int TRichEditAccessible::childCount() const { return int(Children().size()); }

QAccessibleInterface* TRichEditAccessible::child(int index) const {
  const QList<QWidget*> children = Children();
  if (index < 0 || index >= children.size()) return nullptr;
  return QAccessible::queryAccessibleInterface(children.at(index));
}

int TRichEditAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (child == nullptr) return -1;
  // An interface without an object, such as the position label, casts to null, which is not in the
  // list, and gives -1.
  return int(Children().indexOf(qobject_cast<QWidget*>(child->object())));
}

const text_model::AccessibleText& TRichEditAccessible::Offered() const {
  return Area()->Controller().Offered();
}

void TRichEditAccessible::selection(int index, int* start, int* end) const {
  const text_model::EditModel& model = Area()->Controller().Model();
  if (index != 0 || !model.HasSelection()) {
    *start = *end = 0;
    return;
  }
  const text_model::AccessibleText::Range selected = Offered().Selection();
  *start = selected.start;
  *end = selected.end;
}

// The area has at most one selection, so 0 is the one index the selection methods act on.
int TRichEditAccessible::selectionCount() const {
  return Area()->Controller().Model().HasSelection() ? 1 : 0;
}

// With room for one selection, adding one replaces what was selected.
void TRichEditAccessible::addSelection(int start, int end) { setSelection(0, start, end); }

// The selection collapses onto the caret, which stays where it is; the text is untouched.
void TRichEditAccessible::removeSelection(int index) {
  if (index != 0) return;
  const std::uint64_t caret = Area()->Controller().Model().Caret();
  Area()->Controller().SelectForReader(caret, caret);
}

void TRichEditAccessible::setSelection(int index, int start, int end) {
  if (index != 0) return;
  // Both offsets are converted before anything is selected: the offered text can be a window
  // around the caret, and moving the caret can move what the offsets count from. The end becomes
  // the caret, so a start after the end selects backwards.
  const std::uint64_t anchor = ToArea(start);
  const std::uint64_t caret = ToArea(end);
  Area()->Controller().SelectForReader(anchor, caret);
}

int TRichEditAccessible::cursorPosition() const { return Offered().Caret(); }

void TRichEditAccessible::setCursorPosition(int position) {
  const std::uint64_t caret = ToArea(position);
  Area()->Controller().SelectForReader(caret, caret);
}

QString TRichEditAccessible::text(int start, int end) const {
  const std::u16string& text = Offered().Text();
  // Offsets out of range are cut to the text, and the end is held at or after the start. With 10
  // units, (8, 20) gives the last two, and (7, 3) becomes (7, 7), an empty string.
  start = std::clamp(start, 0, int(text.size()));
  end = std::clamp(end, start, int(text.size()));
  return QString::fromUtf16(text.data() + start, end - start);
}

int TRichEditAccessible::characterCount() const { return Offered().Length(); }

QRect TRichEditAccessible::characterRect(int offset) const {
  const QRect local = Area()->CharacterRect(ToArea(offset));
  // CharacterRect answers in the viewport's coordinates and readers expect the screen's. Mapping
  // only shifts the corner, so the size is kept.
  return QRect(Area()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

// The way of characterRect in reverse: screen to viewport, then the area's offset, then the
// offered text's.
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

namespace {

std::optional<text_model::AccessibleText::Unit> UnitOf(QAccessible::TextBoundaryType type) {
  switch (type) {
    case QAccessible::CharBoundary:
      return text_model::AccessibleText::Unit::kCharacter;
    case QAccessible::WordBoundary:
      return text_model::AccessibleText::Unit::kWord;
    case QAccessible::LineBoundary:
    // A listing has no sentences, and a reader's say all goes by sentence:
    // the view's lines, as readers take them from a text without sentence
    // boundaries, rather than all of the offered text as one.
    case QAccessible::SentenceBoundary:
      return text_model::AccessibleText::Unit::kLine;
    default:
      return std::nullopt;  // paragraphs: Qt's own reading
  }
}

}  // namespace

// Where no unit lies before the offset, both ends are -1 and the text is empty. textAfterOffset
// answers likewise.
QString TRichEditAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType type,
                                              int* start, int* end) const {
  const auto unit = UnitOf(type);
  if (!unit) return QAccessibleTextInterface::textBeforeOffset(offset, type, start, end);
  const auto range = Offered().Before(*unit, offset);
  *start = range ? range->start : -1;
  *end = range ? range->end : -1;
  return range ? text(range->start, range->end) : QString();
}

QString TRichEditAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType type,
                                             int* start, int* end) const {
  const auto unit = UnitOf(type);
  if (!unit) return QAccessibleTextInterface::textAfterOffset(offset, type, start, end);
  const auto range = Offered().After(*unit, offset);
  *start = range ? range->start : -1;
  *end = range ? range->end : -1;
  return range ? text(range->start, range->end) : QString();
}

// At gives a plain range, not an optional one, so there is no -1 case here.
QString TRichEditAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType type,
                                          int* start, int* end) const {
  const auto unit = UnitOf(type);
  if (!unit) return QAccessibleTextInterface::textAtOffset(offset, type, start, end);
  const text_model::AccessibleText::Range range = Offered().At(*unit, offset);
  *start = range.start;
  *end = range.end;
  return text(range.start, range.end);
}

void TRichEditAccessible::deleteText(int start, int end) { replaceText(start, end, QString()); }

void TRichEditAccessible::insertText(int offset, const QString& text) {
  replaceText(offset, offset, text);
}

// Deleting and inserting both come here, as a replacement with empty text and as one of an empty
// range.
void TRichEditAccessible::replaceText(int start, int end, const QString& text) {
  const std::uint64_t from = ToArea(start);
  // An end before the start counts as the start. For (5, 3) both conversions take 5, so the length
  // is 0 and the text is inserted there; otherwise the unsigned subtraction below could wrap round
  // to a huge length.
  const std::uint64_t to = ToArea(std::max(start, end));
  Area()->Controller().Replace(from, to - from, text.toStdString());
}

// --- Where the caret is ----------------------------------------------------------

QWindow* TRichEditPositionAccessible::window() const {
  // area_ turns null once the area is destroyed, hence the check before each use. The handle
  // itself is null until the window has a native one.
  return isValid() ? area_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TRichEditPositionAccessible::parent() const {
  return isValid() ? QAccessible::queryAccessibleInterface(area_.data()) : nullptr;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> TRichEditPositionAccessible::relations(
    QAccessible::Relation match) const {
  if (!isValid() || (match & QAccessible::Labelled) == 0) return {};
  return {{parent(), QAccessible::Labelled}};
}

QString TRichEditPositionAccessible::text(QAccessible::Text kind) const {
  if (kind != QAccessible::Name || !isValid()) return QString();
  const QString position = QString::fromStdString(area_->Controller().CaretPosition());
  if (position.isEmpty()) return area_->accessibleName();
  return area_->accessibleName() + QStringLiteral(", ") + position;
}

// Empty, since nothing on the screen shows the label; state() says invisible to match.
QRect TRichEditPositionAccessible::rect() const { return QRect(); }

QAccessible::State TRichEditPositionAccessible::state() const {
  QAccessible::State state;
  state.invisible = true;
  return state;
}

// --- Telling assistive technology ---------------------------------------------

void TRichEditAccessible::Announce(TRichEdit* area, const QString& message) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
  // With no assistive technology listening there is nobody to tell.
  if (!QAccessible::isActive()) return;
  QAccessibleAnnouncementEvent event(area, message);
  // Said at once: the user has just pressed the key that was refused.
  event.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);
  QAccessible::updateAccessibility(&event);
#else
  (void)area;
  (void)message;
#endif
}

void TRichEditAccessible::Tell(TRichEdit* area, const text_model::AccessibilityNews& news) {
  // Read once, so that the events below agree on where the caret is.
  const int caret = area->Controller().Offered().Caret();
  // Qt's bridges read each kind of text event as its own class: a plain
  // QAccessibleEvent of a text kind is read past its end. A window that only
  // moved with the caret is no new text: the caret's event tells of it.
  if (news.text && news.text->edited) {
    const QString removed = QString::fromStdU16String(news.text->removed);
    const QString inserted = QString::fromStdU16String(news.text->inserted);
    // What was removed and inserted picks the event's class: typing "x" has nothing removed and is
    // an insertion, deleting "ab" has nothing inserted and is a removal, and typing "x" over "ab"
    // is an update with both.
    if (removed.isEmpty()) {
      QAccessibleTextInsertEvent event(area, news.text->position, inserted);
      event.setCursorPosition(caret);
      QAccessible::updateAccessibility(&event);
    } else if (inserted.isEmpty()) {
      QAccessibleTextRemoveEvent event(area, news.text->position, removed);
      event.setCursorPosition(caret);
      QAccessible::updateAccessibility(&event);
    } else {
      QAccessibleTextUpdateEvent event(area, news.text->position, removed, inserted);
      event.setCursorPosition(caret);
      QAccessible::updateAccessibility(&event);
    }
  }
  if (news.caretMoved) {
    QAccessibleTextCursorEvent moved(area, caret);
    QAccessible::updateAccessibility(&moved);
  }
  if (news.selectionChanged) {
    const text_model::AccessibleText::Range selected = area->Controller().Offered().Selection();
    QAccessibleTextSelectionEvent event(area, selected.start, selected.end);
    event.setCursorPosition(caret);
    QAccessible::updateAccessibility(&event);
  }
  if (news.positionChanged) TellPosition(area);
}

void TRichEditAccessible::TellPosition(TRichEdit* area) {
  // The downcast relies on Install having run, so that Qt got this area's interface from
  // MakeInterface.
  auto* accessible = static_cast<TRichEditAccessible*>(QAccessible::queryAccessibleInterface(area));
  QAccessibleInterface* position = accessible != nullptr ? accessible->Position() : nullptr;
  if (position == nullptr) return;
  // The label's new name, which the reader's library keeps from the event.
  QAccessibleEvent named(position, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
  // Orca from 48 on reads a label once and keeps it, and reads the area's
  // description in its "where am I" from its library's copy, which a
  // change event would update but Orca would speak. It drops that copy
  // when told again that the area has the focus, and says nothing then.
  if (area->hasFocus()) {
    // The state in this event names the flags that changed, not their new values.
    QAccessible::State focused;
    focused.focused = true;
    QAccessibleStateChangeEvent again(area, focused);
    QAccessible::updateAccessibility(&again);
  }
}

}  // namespace components
