#pragma once

#include <QAbstractScrollArea>
#include <QTimer>
#include <cstdint>
#include <string>

#include "components/output_area_surface.h"
#include "components/qt/control.h"
#include "components/qt/qt_text_measurer.h"
#include "components/text_model/output_area_controller.h"

class QMenu;
class QTextLayout;

namespace components {

// The multi-line output area, used for plain text, for any text a listing
// can make: the full 32-bit range is 51 GB.
//
// Every decision is the window-free controller's (OutputAreaController):
// this widget hands it Qt's events, paints the lines it names, blinks the
// caret, and speaks Qt's clipboard, drag and drop, input method and
// accessibility.
class TRichEdit final : public TControlOf<QAbstractScrollArea>,
                        public OutputAreaSurface<TRichEdit>,
                        private text_model::OutputAreaHost {
  Q_OBJECT
 public:
  explicit TRichEdit(QWidget* parent = nullptr);
  ~TRichEdit() override;

  TScrollStyle ScrollBars() const noexcept { return scrollBars_; }
  void SetScrollBars(TScrollStyle scrollBars);

  // The area's state and its edits, for the properties, the accessibility
  // interface and tests: the controller's.
  text_model::OutputAreaController& Controller() noexcept { return controller_; }
  const text_model::OutputAreaController& Controller() const noexcept { return controller_; }
  // A line's characters without its line break, as shown.
  QString LineText(std::uint64_t line) const;
  // Where the character at offset is drawn, in the viewport's coordinates.
  QRect CharacterRect(std::uint64_t offset) const;
  std::uint64_t OffsetAt(QPoint viewportPoint) const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // text_model::OutputAreaHost
  int ClientWidth() const override;
  int ClientHeight() const override;
  int LineHeight() const override;
  const text_model::TextMeasurer& Measurer() const override { return measurer_; }
  int XOfCharacter(std::string_view line, std::uint64_t index) const override;
  std::uint64_t CharacterAtX(std::string_view line, int x) const override;
  int WheelScrollLines() const override;
  std::string FormatCount(std::uint64_t count) const override;
  void Invalidate() override;
  void SetScrollBar(const text_model::ScrollBarState& bar) override;
  void RequestRefresh() override;
  void StartAutoScroll() override { autoScroll_.start(); }
  void StopAutoScroll() override { autoScroll_.stop(); }
  void CaptureMouse(bool) override {}  // Qt grabs the mouse while a button is down
  bool ClipboardHasText() const override;
  std::optional<std::string> ClipboardText(std::uint64_t maxCharacters) const override;
  bool SetClipboardText(std::string_view text) override;
  void Beep() override;
  int DragStartDistance() const override;
  text_model::DropEffect DragText(std::string_view text) override;
  bool HasPrimarySelection() const override;
  void OfferPrimarySelection() override;
  std::optional<std::string> PrimarySelectionText(std::uint64_t maxCharacters) const override;
  void CommitComposition() override;
  void Announce(std::string_view message) override;
  void ShowContextMenu(int x, int y) override;
  void CaretMoved() override;
  void AccessibilityChanged(unsigned changes) override;

  // A command of the keyboard or the context menu.
  void Execute(text_model::Command command);
  void RestartBlink();
  // Runs an event's work on the controller, where an error goes to the
  // error display.
  template <typename Work>
  void Dispatch(Work&& work);
  // The command a key names in the desktop's own bindings, or in ours.
  bool TakeKey(QKeyEvent* event);
  QMenu* MakeContextMenu();
  // What a drag over the area asks for, and would do with its text, which
  // is read once as it enters.
  text_model::DropEffect RequestedDrop(const QDropEvent& event) const;
  text_model::DropEffect DropEffectOver(QDropEvent& event);
  // The layout of one shown line, made on demand for painting and hit tests.
  void LayOutLine(QTextLayout& layout, const QString& text) const;

  TScrollStyle scrollBars_ = ssBoth;
  QtTextMeasurer measurer_;
  text_model::OutputAreaController controller_;
  bool settingScrollBar_ = false;
  bool caretShown_ = true;
  QTimer blink_;
  QTimer autoScroll_;
  // The text of the drag over the area; nothing when it holds none.
  std::optional<std::string> dragText_;
};

}  // namespace components
