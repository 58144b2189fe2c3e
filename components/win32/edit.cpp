#include "components/win32/edit.h"

#include "components/win32/form.h"
#include "components/win32/keyboard_navigation.h"

namespace components {

TEdit::TEdit(TForm& form)
    : TControl(form, L"EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE) {
  // 0: as much as the control can hold, not its default of 30,000.
  SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
  Subclass();
}

void TEdit::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitToFont();
}

void TEdit::FitToFont() {
  if (!autoSize_) return;
  const HDC dc = GetDC(Handle());
  if (dc == nullptr) return;
  const HGDIOBJ previous = SelectObject(dc, Font());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(Handle(), dc);
  SetPhysicalSize(Bounds().right - Bounds().left, metrics.tmHeight + Form().Scale(8));
}

LRESULT TEdit::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CallClass(message, wParam, lParam);
  // After the class took the focus: a click then places the caret itself.
  if (message == WM_SETFOCUS && FocusMovesByKey()) {
    if (autoSelect_) {
      SendMessageW(Handle(), EM_SETSEL, 0, -1);
    } else {
      // The dialog keys select a field's text on entry; this one keeps none.
      const int end = GetWindowTextLengthW(Handle());
      SendMessageW(Handle(), EM_SETSEL, end, end);
    }
  }
  return result;
}

}  // namespace components
