#pragma once

#include <QAccessibleWidget>
#include <QString>
#include <cstdint>

namespace components {

class TRichEdit;

// What assistive technology reads of the output area: its text, caret and
// selection, and edits made through it. A text of up to kWholeText
// characters is offered whole; a longer one as a window of whole lines
// around the caret, since no reader can take 51 GB. Offsets are those of
// the offered text, in UTF-16 units as Qt's interfaces count them.
class TRichEditAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
 public:
  static constexpr std::uint64_t kWholeText = 1048576;
  // Lines on each side of the caret's in the window of a longer text.
  static constexpr std::uint64_t kWindowLines = 100;

  explicit TRichEditAccessible(TRichEdit* area);

  // Makes Qt ask us for the interface of every output area.
  static void Install();

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text kind) const override;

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

  // QAccessibleEditableTextInterface
  void deleteText(int start, int end) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int start, int end, const QString& text) override;

 private:
  // The offered text: where it starts in the area's text, and what it is.
  struct Window {
    std::uint64_t base = 0;
    QString text;
  };
  const Window& Current() const;
  // Between an offset of the offered text and one of the area's text.
  std::uint64_t ToArea(int offset) const;
  int FromArea(std::uint64_t offset) const;

  TRichEdit* Area() const;

  mutable Window window_;
  mutable std::uint64_t windowVersion_ = ~std::uint64_t{0};
  mutable std::uint64_t windowLine_ = 0;
};

}  // namespace components
