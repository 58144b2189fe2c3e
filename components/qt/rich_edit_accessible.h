#pragma once

#include <QAccessibleWidget>
#include <QPointer>
#include <QString>
#include <cstdint>

#include "components/text_model/output_area_controller.h"

namespace components {

class TRichEdit;

// What assistive technology reads of the output area: its text, caret and
// selection, and edits made through it, as text_model::AccessibleText
// offers them: the whole text, or a window of lines around the caret, since
// no reader can take 51 GB. Offsets are those of the offered text, in UTF-16
// units as Qt's interfaces count them.
class TRichEditAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
 public:
  explicit TRichEditAccessible(TRichEdit* area);
  ~TRichEditAccessible() override;

  // Makes Qt ask us for the interface of every output area.
  static void Install();
  // Tells assistive technology what the area's controller says changed:
  // the text, as Qt's own text controls tell it, then the caret and the
  // selection.
  static void Tell(TRichEdit* area, const text_model::AccessibilityNews& news);
  // Has a screen reader say message at once: through Qt's announcement,
  // which Qt has from 6.8 on; before that Qt has no way, and nothing is said.
  static void Announce(TRichEdit* area, const QString& message);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  // Its description is where the caret is in the whole text, "ред 5 од 100",
  // as the controller's CaretPosition says.
  QString text(QAccessible::Text kind) const override;
  // Labelled by its position label besides what Qt finds.
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override;
  // The scroll bars; the viewport is the area itself to a reader, and would
  // say it has the focus too, being the area's focus proxy.
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;

  // QAccessibleTextInterface
  void selection(int index, int* start, int* end) const override;
  int selectionCount() const override;
  void addSelection(int start, int end) override;
  void removeSelection(int index) override;
  void setSelection(int index, int start, int end) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int start, int end) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int start, int end) override;
  QString attributes(int offset, int* start, int* end) const override;
  // The view's characters, words and wrapped lines; a sentence is a line.
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                           int* end) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                          int* end) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                       int* end) const override;

  // QAccessibleEditableTextInterface
  void deleteText(int start, int end) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int start, int end, const QString& text) override;

 private:
  // The offered text, brought up to the area.
  const text_model::AccessibleText& Offered() const;
  std::uint64_t ToArea(int offset) const { return Offered().ToArea(offset); }
  int FromArea(std::uint64_t offset) const { return Offered().FromArea(offset); }
  QList<QWidget*> Children() const;

  TRichEdit* Area() const;
  // The position changed: the label's new name, and for Orca 48 the focus
  // told again, which makes it read the description anew.
  static void TellPosition(TRichEdit* area);
  // The label that tells where the caret is (TRichEditPositionAccessible).
  QAccessibleInterface* Position() const;

  QAccessible::Id position_ = 0;
};

// The output area's label as a screen reader reads it: the area's name and
// where the caret is in the whole text, "Резултат, ред 5 од 100" (the name
// alone for a text of one line). Orca 43 reads a text area's label in place
// of its name, on focus and in its "where am I", and speaks a changed name
// only of the object with the focus: so the label's changes, told as they
// come, keep what it reads current without being spoken at every step or
// breaking a say all. Orca 48 reads a label once and keeps it; it reads the
// position from the area's description instead (TellPosition). No widget
// shows the label; it is not among the area's children.
class TRichEditPositionAccessible : public QAccessibleInterface {
 public:
  explicit TRichEditPositionAccessible(TRichEdit* area) : area_(area) {}

  bool isValid() const override { return !area_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
      QAccessible::Relation match) const override;
  QString text(QAccessible::Text kind) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::StaticText; }
  QAccessible::State state() const override;

 private:
  QPointer<TRichEdit> area_;
};

}  // namespace components
