/*
 * Fires OnClick from two paths that meet in Click: the BN_CLICKED notification, and Enter, which
 * the subclassed window procedure handles itself. For Enter to arrive as a key, the button must
 * first claim it when asked through WM_GETDLGCODE.
 */
#include "components/win32/button.h"

#include "components/handler_dispatch.h"

namespace components {

TButton::TButton(TForm& form) : TControl(form, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0) {
  Subclass();
}

void TButton::Click() {
  if (OnClick) CallHandler([this] { OnClick(this); });
}

void TButton::Notify(WORD code) {
  if (code == BN_CLICKED) Click();
}

namespace {

bool IsEnter(const MSG* message) {
  // The query may come without a message, so the pointer is checked before it is read.
  return message != nullptr && (message->message == WM_KEYDOWN || message->message == WM_CHAR) &&
         message->wParam == VK_RETURN;
}

bool ModifierDown() {
  return (GetKeyState(VK_SHIFT) & 0x8000) != 0 || (GetKeyState(VK_CONTROL) & 0x8000) != 0;
}

}  // namespace

LRESULT TButton::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: {
      // Enter reaches the button instead of the window, which would take
      // it for the default button's.
      const LRESULT code = CallClass(message, wParam, lParam);
      return IsEnter(reinterpret_cast<const MSG*>(lParam)) ? code | DLGC_WANTMESSAGE : code;
    }
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        // Bit 30 is set when the key was already down, so holding Enter clicks once. Repeats and
        // Enter with Shift or Ctrl are still swallowed.
        const bool repeated = (lParam & (1L << 30)) != 0;
        if (!repeated && !ModifierDown()) Click();
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == VK_RETURN) return 0;  // handled as a key: no beep
      break;
    default:
      break;
  }
  return CallClass(message, wParam, lParam);
}

}  // namespace components
