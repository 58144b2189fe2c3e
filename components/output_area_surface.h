#pragma once

#include <cstdint>
#include <utility>

#include "components/text_model/output_area_controller.h"
#include "listing/area_text.h"
#include "listing/output_area.h"

namespace components {

// How an output area shows its scroll bars, as the form names them
// (TRichEdit::ssBoth).
struct ScrollBarStyles {
  enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
};

// The output area's properties and text as the form and a listing see
// them, written once for every back end: each is its controller's
// (text_model::OutputAreaController), which Area, the class that derives
// from this one, gives through its Controller(). What only a window system
// has (its scroll bars) each Area adds itself.
template <typename Area>
class OutputAreaSurface : public listing::OutputArea, public ScrollBarStyles {
 public:
  // 0: no limit of its own.
  int MaxLength() const noexcept { return static_cast<int>(Controller().MaxLength()); }
  void SetMaxLength(int maxLength) noexcept {
    Controller().SetMaxLength(maxLength > 0 ? static_cast<std::uint64_t>(maxLength) : 0);
  }
  // The text is plain text in any case; kept for the description.
  bool PlainText() const noexcept { return plainText_; }
  void SetPlainText(bool plainText) noexcept { plainText_ = plainText; }
  bool WantReturns() const noexcept { return Controller().WantReturns(); }
  void SetWantReturns(bool wantReturns) noexcept { Controller().SetWantReturns(wantReturns); }
  bool WantTabs() const noexcept { return Controller().WantTabs(); }
  void SetWantTabs(bool wantTabs) noexcept { Controller().SetWantTabs(wantTabs); }
  // Lines always wrap at the area's width: a listing has no line breaks of
  // its own.
  bool WordWrap() const noexcept { return true; }
  bool HideSelection() const noexcept { return Controller().HideSelection(); }
  void SetHideSelection(bool hideSelection) { Controller().SetHideSelection(hideSelection); }

  // listing::OutputArea
  void Clear() override { Controller().Clear(); }
  listing::AreaText Text() const override { return Controller().Text(); }
  void SetText(listing::AreaText&& text) override { Controller().SetText(std::move(text)); }
  // A listing's store in place (OutputAreaController::LendText).
  listing::AreaText::Lent LendText() const noexcept { return Controller().LendText(); }
  void SetTextInPlace(const listing::AreaText::Lent& text) noexcept {
    Controller().SetTextInPlace(text);
  }

 private:
  text_model::OutputAreaController& Controller() noexcept {
    return static_cast<Area&>(*this).Controller();
  }
  const text_model::OutputAreaController& Controller() const noexcept {
    return static_cast<const Area&>(*this).Controller();
  }

  bool plainText_ = true;
};

}  // namespace components
