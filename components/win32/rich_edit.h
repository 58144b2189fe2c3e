#pragma once

#include <string>

#include "components/win32/control.h"
#include "components/win32/output_area_window.h"
#include "listing/output_area.h"

namespace components {

// The multi-line output area, used for plain text, for any text a listing
// can make: the form's component over the output area's window
// (OutputAreaWindow), which holds the text and does the editing. What the
// user types, pastes or drops is limited to MaxLength characters in all.
class TRichEdit final : public TControl, public listing::OutputArea {
 public:
  using TScrollStyle = OutputAreaWindow::TScrollStyle;
  static constexpr TScrollStyle ssNone = OutputAreaWindow::ssNone;
  static constexpr TScrollStyle ssHorizontal = OutputAreaWindow::ssHorizontal;
  static constexpr TScrollStyle ssVertical = OutputAreaWindow::ssVertical;
  static constexpr TScrollStyle ssBoth = OutputAreaWindow::ssBoth;

  explicit TRichEdit(TForm& form);
  ~TRichEdit() override;

  int MaxLength() const noexcept { return area_.MaxLength(); }
  void SetMaxLength(int maxLength) noexcept { area_.SetMaxLength(maxLength); }
  // The text is plain text in any case; kept for the description.
  bool PlainText() const noexcept { return plainText_; }
  void SetPlainText(bool plainText) noexcept { plainText_ = plainText; }
  TScrollStyle ScrollBars() const noexcept { return area_.ScrollBars(); }
  void SetScrollBars(TScrollStyle scrollBars) { area_.SetScrollBars(scrollBars); }
  bool WantReturns() const noexcept { return area_.WantReturns(); }
  void SetWantReturns(bool wantReturns) noexcept { area_.SetWantReturns(wantReturns); }
  bool WantTabs() const noexcept { return area_.WantTabs(); }
  void SetWantTabs(bool wantTabs) noexcept { area_.SetWantTabs(wantTabs); }
  // Lines always wrap at the area's width: a listing has no line breaks of
  // its own.
  bool WordWrap() const noexcept { return true; }
  bool HideSelection() const noexcept { return area_.HideSelection(); }
  void SetHideSelection(bool hideSelection) { area_.SetHideSelection(hideSelection); }

  // listing::OutputArea
  void Clear() override { area_.Clear(); }
  listing::AreaText Text() const override { return area_.Text(); }
  void SetText(listing::AreaText&& text) override { area_.SetText(std::move(text)); }
  listing::AreaText::Lent LendText() const noexcept { return area_.LendText(); }
  void SetTextInPlace(const listing::AreaText::Lent& text) noexcept { area_.SetTextInPlace(text); }

  // Its own MSAA object tells it.
  void SetAccessibleName(std::string name) override;

  // The window under it, for what the component does not say.
  OutputAreaWindow& Area() noexcept { return area_; }
  const OutputAreaWindow& Area() const noexcept { return area_; }

 private:
  // A member, not behind a pointer: a listing's loop (listing::ListRange)
  // then keeps the area's words in registers, as with the area itself.
  OutputAreaWindow area_;
  bool plainText_ = true;
};

}  // namespace components
