#pragma once

#include <QPlainTextEdit>
#include <cstddef>

#include "components/component.h"
#include "listing/memory_area.h"
#include "listing/output_area.h"

namespace components {

// The multi-line output area, used for plain text.
//
// The program's commands see it as a listing::OutputArea. Text that a
// command sets is held here whole, up to Capacity characters, and handed to
// the Qt widget once, when control goes back to the event loop: a command
// that replaces the text once per number then costs nothing in layout.
// Reading always gives the current text. What the user types or pastes is
// limited to MaxLength characters in all.
class TRichEdit : public QPlainTextEdit, public TComponent, public listing::OutputArea {
  Q_OBJECT
  Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
  Q_PROPERTY(bool PlainText READ PlainText WRITE SetPlainText)
  Q_PROPERTY(TScrollStyle ScrollBars READ ScrollBars WRITE SetScrollBars)
  Q_PROPERTY(bool WantReturns READ WantReturns WRITE SetWantReturns)
  Q_PROPERTY(bool WantTabs READ WantTabs WRITE SetWantTabs)
  Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
  Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)

 public:
  enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
  Q_ENUM(TScrollStyle)

  // The most a command may put into the area.
  static constexpr std::size_t kCapacity = 1048576;

  explicit TRichEdit(QWidget* parent = nullptr);

  int MaxLength() const noexcept { return maxLength_; }
  void SetMaxLength(int maxLength) noexcept { maxLength_ = maxLength; }
  bool PlainText() const noexcept { return plainText_; }
  void SetPlainText(bool plainText) noexcept { plainText_ = plainText; }
  TScrollStyle ScrollBars() const noexcept { return scrollBars_; }
  void SetScrollBars(TScrollStyle scrollBars);
  bool WantReturns() const noexcept { return wantReturns_; }
  void SetWantReturns(bool wantReturns) noexcept { wantReturns_ = wantReturns; }
  bool WantTabs() const noexcept { return !tabChangesFocus(); }
  void SetWantTabs(bool wantTabs) { setTabChangesFocus(!wantTabs); }
  bool WordWrap() const noexcept { return lineWrapMode() != NoWrap; }
  void SetWordWrap(bool wordWrap) { setLineWrapMode(wordWrap ? WidgetWidth : NoWrap); }
  bool HideSelection() const noexcept { return hideSelection_; }
  void SetHideSelection(bool hideSelection);

  // listing::OutputArea
  void Clear() override;
  listing::AreaText Text() const override;
  void SetText(listing::AreaText text) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // Characters the user may still add in place of the current selection.
  qsizetype Room() const;
  void ShowHeldTextLater();
  void ShowHeldText();
  void UpdateSelectionVisibility();

  int maxLength_ = 0;  // 0: no limit of its own
  bool plainText_ = true;
  TScrollStyle scrollBars_ = ssBoth;
  bool wantReturns_ = true;
  bool hideSelection_ = true;

  listing::MemoryArea held_{kCapacity};
  bool widgetBehind_ = false;  // held_ has text the widget does not show yet
};

}  // namespace components
