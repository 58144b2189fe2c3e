#pragma once

#include <QAccessibleWidget>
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
  QString text(QAccessible::Text kind) const override;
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
};

}  // namespace components
