#include "components/win32/rich_edit.h"

#include "components/win32/form.h"
#include "components/win32/output_area_readers.h"
#include "components/win32/wide_text.h"

namespace components {

TRichEdit::TRichEdit(TForm& form)
    : TControl(form), window_(form.Handle(), RECT{0, 0, 0, 0}, form.Font(), form.NextControlId()) {
  Adopt(window_.Handle());
}

// The area's window goes with it, before the control's own end.
TRichEdit::~TRichEdit() = default;

void TRichEdit::SetAccessibleName(std::string name) {
  window_.Readers().SetName(Widen(name));
  TControl::SetAccessibleName(std::move(name));
}

}  // namespace components
