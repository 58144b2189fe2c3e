#pragma once

#include <QAbstractScrollArea>
#include <QTimer>
#include <cstdint>
#include <string>

#include "components/component.h"
#include "components/qt/qt_text_measurer.h"
#include "components/text_model/edit_model.h"
#include "components/text_model/in_place_store.h"
#include "components/text_model/line_layout.h"
#include "components/text_model/view_navigation.h"
#include "listing/output_area.h"

class QMenu;
class QTextLayout;

namespace components {

// The multi-line output area, used for plain text, for any text a listing
// can make: the full 32-bit range is 51 GB.
//
// The text is a listing::AreaText held by the edit model; the view lays out
// and paints only the lines on screen, so every key, click and command costs
// the same on any length. A command replaces the text once per number: the
// view takes the new text when control is back in the event loop. What the
// user types, pastes or drops is limited to MaxLength characters in all.
class TRichEdit final : public QAbstractScrollArea, public TComponent, public listing::OutputArea {
  Q_OBJECT
  Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
  Q_PROPERTY(bool PlainText READ PlainText WRITE SetPlainText)
  Q_PROPERTY(TScrollStyle ScrollBars READ ScrollBars WRITE SetScrollBars)
  Q_PROPERTY(bool WantReturns READ WantReturns WRITE SetWantReturns)
  Q_PROPERTY(bool WantTabs READ WantTabs WRITE SetWantTabs)
  // Lines always wrap at the area's width: a listing has no line breaks of
  // its own.
  Q_PROPERTY(bool WordWrap READ WordWrap)
  Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)

 public:
  enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
  Q_ENUM(TScrollStyle)

  // The most characters one copy takes to the clipboard.
  static constexpr std::uint64_t kCopyLimit = text_model::kCopyLimit;

  explicit TRichEdit(QWidget* parent = nullptr);
  ~TRichEdit() override;

  int MaxLength() const noexcept { return maxLength_; }
  void SetMaxLength(int maxLength) noexcept;
  bool PlainText() const noexcept { return plainText_; }
  void SetPlainText(bool plainText) noexcept { plainText_ = plainText; }
  TScrollStyle ScrollBars() const noexcept { return scrollBars_; }
  void SetScrollBars(TScrollStyle scrollBars);
  bool WantReturns() const noexcept { return wantReturns_; }
  void SetWantReturns(bool wantReturns) noexcept { wantReturns_ = wantReturns; }
  bool WantTabs() const noexcept { return wantTabs_; }
  void SetWantTabs(bool wantTabs) noexcept { wantTabs_ = wantTabs; }
  bool WordWrap() const noexcept { return true; }
  bool HideSelection() const noexcept { return hideSelection_; }
  void SetHideSelection(bool hideSelection);

  // listing::OutputArea
  void Clear() override;
  listing::AreaText Text() const override { return model_.Text(); }
  void SetText(listing::AreaText&& text) override;
  // A listing's store in place (text_model/in_place_store.h).
  listing::AreaText::Lent LendText() const noexcept {
    return text_model::LendForStore(model_, topLine_, layoutStale_, refreshPending_);
  }
  void SetTextInPlace(const listing::AreaText::Lent& text) noexcept {
    text_model::StoreInPlace(text, model_, textVersion_);
  }

  // What the view shows, for the accessibility interface and tests.
  const text_model::EditModel& Model() const noexcept { return model_; }
  const text_model::LineLayout& Layout() const;
  std::uint64_t TopLine() const noexcept { return topLine_; }
  std::uint64_t VisibleLineCount() const;
  // A line's characters without its line break, as shown.
  QString LineText(std::uint64_t line) const;
  QRect CharacterRect(std::uint64_t offset) const;
  std::uint64_t OffsetAt(QPoint viewportPoint) const;

  // Counts the changes of the text, so that readers of it know when to read
  // it again.
  std::uint64_t TextVersion() const noexcept { return textVersion_; }

  // Edits as the user makes them (undoable), for the accessibility
  // interface: select, replace a range. Replace keeps to MaxLength and
  // reports whether it changed the text.
  void Select(std::uint64_t anchor, std::uint64_t caret);
  bool Replace(std::uint64_t from, std::uint64_t count, const QString& text);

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
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // The layout and the scroll bars follow the text once per change, when
  // control is back in the event loop.
  void TextChanged();
  void Refresh();
  void Relayout() const;
  void UpdateScrollBar();
  void ScrollToLine(std::uint64_t line);
  void EnsureCaretVisible();
  std::uint64_t MaxTopLine() const;

  // The caret moved or the text changed through the user: repaint, keep the
  // caret in view, tell assistive technology.
  void CaretMoved(bool textChanged);
  // Tells assistive technology where the caret is and what changed.
  void NotifyAccessibility(bool textChanged);
  void RestartBlink();

  // Commands of the keyboard and the context menu.
  void MoveCaret(std::uint64_t to, bool extend);
  void MoveByLines(std::int64_t lines, bool extend);
  std::uint64_t LineEndForCaret(std::uint64_t line) const;
  void TypeText(const QString& text);
  void InsertAsMuchAsFits(QString text);
  void Copy();
  void Cut();
  void Paste();
  void DeleteSelection();
  void Undo();
  void Redo();
  QMenu* MakeContextMenu();

  int LineHeight() const;
  int Margin() const noexcept { return 4; }
  // The layout of one shown line, made on demand for painting and hit tests.
  void LayOutLine(QTextLayout& layout, const QString& text) const;
  int CaretX(std::uint64_t offset) const;
  std::uint64_t OffsetAtX(std::uint64_t line, int x) const;
  bool ShowsSelection() const;

  int maxLength_ = 0;  // 0: no limit of its own
  bool plainText_ = true;
  TScrollStyle scrollBars_ = ssBoth;
  bool wantReturns_ = true;
  bool wantTabs_ = false;
  bool hideSelection_ = true;

  text_model::EditModel model_;
  mutable text_model::LineLayout layout_;
  mutable bool layoutStale_ = true;
  mutable QtTextMeasurer measurer_;
  std::uint64_t textVersion_ = 0;
  std::uint64_t topLine_ = 0;
  bool refreshPending_ = false;
  bool settingScrollBar_ = false;
  int desiredX_ = -1;  // kept across Up and Down; -1: take the caret's

  bool caretShown_ = true;
  QTimer blink_;
  bool selecting_ = false;  // the left button is down over the text
  QTimer autoScroll_;
  QPoint lastMouse_;
};

}  // namespace components
