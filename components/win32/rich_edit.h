#pragma once

#include <string>

#include "components/output_area_surface.h"
#include "components/win32/control.h"
#include "components/win32/output_area_window.h"

namespace components {

// The multi-line output area, used for plain text, for any text a listing
// can make: the form's component over the output area's window
// (OutputAreaWindow), whose controller holds the text and does the editing.
// What the user types, pastes or drops is limited to MaxLength characters
// in all.
class TRichEdit final : public TControl, public OutputAreaSurface<TRichEdit> {
 public:
  explicit TRichEdit(TForm& form);
  ~TRichEdit() override;

  // The window shows them.
  TScrollStyle ScrollBars() const noexcept { return window_.ScrollBars(); }
  void SetScrollBars(TScrollStyle scrollBars) { window_.SetScrollBars(scrollBars); }

  // Its own MSAA object tells it.
  void SetAccessibleName(std::string name) override;

  // The area's state and its edits: the controller's.
  text_model::OutputAreaController& Controller() noexcept { return window_.Controller(); }
  const text_model::OutputAreaController& Controller() const noexcept {
    return window_.Controller();
  }

  // The surface's, not TControl's caption.
  using OutputAreaSurface<TRichEdit>::Text;
  using OutputAreaSurface<TRichEdit>::SetText;

 private:
  // A member, not behind a pointer: a listing's loop (listing::ListRange)
  // then keeps the area's words in registers, as with the area itself.
  OutputAreaWindow window_;
};

}  // namespace components
