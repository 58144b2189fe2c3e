#pragma once

#include <QAccessibleWidget>
#include <QString>

namespace components {

class TEdit;

// What assistive technology reads of a field: Qt's own reading of a line
// edit, but with its text one run of attributes. Qt's line edit gives each
// character an empty run of its own, and Orca, which reads a line by its
// runs, then stops a character short: Tab into a field holding "100" said
// "10 selected".
class TEditAccessible : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
 public:
  explicit TEditAccessible(TEdit* field);

  // Makes Qt ask us for the interface of every field.
  static void Install();

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text kind) const override;
  void setText(QAccessible::Text kind, const QString& text) override;

  // QAccessibleTextInterface; the characters, words and lines are Qt's
  // default reading of the text.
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

  // QAccessibleEditableTextInterface
  void deleteText(int start, int end) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int start, int end, const QString& text) override;

 private:
  TEdit* Field() const;
  // The text as a reader may have it: none of a hidden one.
  QString Shown() const;
};

}  // namespace components
