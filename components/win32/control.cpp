#include "components/win32/control.h"

#include <utility>

#include "components/handler_dispatch.h"
#include "components/win32/application.h"
#include "components/win32/form.h"
#include "components/win32/wide_text.h"
#include "components/win32/window_object.h"

namespace components {

// The window starts with no size and shows nothing until it is given bounds.
TControl::TControl(TForm& form, const wchar_t* windowClass, DWORD style, DWORD extendedStyle)
    : form_(form) {
  const HWND handle = CreateWindowExW(
      extendedStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, form.Handle(),
      // NOLINTNEXTLINE(performance-no-int-to-ptr): a child's menu is its id
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(form.NextControlId())),
      GetModuleHandleW(nullptr), nullptr);
  if (handle == nullptr) throw EPlatformError("Error creating window");
  Adopt(handle);
}

TControl::TControl(TForm& form) : form_(form) {}

void TControl::Adopt(HWND handle) {
  handle_ = handle;
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(form_.Font()), FALSE);
}

TControl::~TControl() {
  // Destroying a parent window destroys its children, so the handle may already be dead here.
  if (handle_ == nullptr || !IsWindow(handle_)) return;
  if (classProc_ != nullptr) {
    // The class procedure goes back first, so that the messages DestroyWindow sends don't reach an
    // object whose derived parts are gone.
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProc_));
    TieWindow(handle_, nullptr);
  }
  DestroyWindow(handle_);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // The width is scaled by itself, not as the difference of two scaled edges, so that rounding
  // can't give equal widths different sizes at different places.
  bounds_ = {form_.Scale(left), form_.Scale(top), form_.Scale(left) + form_.Scale(width),
             form_.Scale(top) + form_.Scale(height)};
  Place();
}

void TControl::SetPhysicalSize(int width, int height) {
  bounds_.right = bounds_.left + width;
  bounds_.bottom = bounds_.top + height;
  Place();
}

void TControl::Place() {
  const POINT scrolled = form_.ScrollPosition();
  // A control at left 20 in a form scrolled by 30 is placed at -10, while bounds_ keeps 20.
  SetWindowPos(handle_, nullptr, bounds_.left - scrolled.x, bounds_.top - scrolled.y,
               bounds_.right - bounds_.left, bounds_.bottom - bounds_.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  form_.ExtentChanged();
}

std::string TControl::Text() const { return WindowTextUtf8(handle_); }

void TControl::SetText(const std::string& text) { SetWindowTextW(handle_, Widen(text).c_str()); }

HFONT TControl::Font() const { return form_.Font(); }

void TControl::Subclass() {
  // Tied before the procedure is swapped, so that the first message to arrive there finds its
  // object.
  TieWindow(handle_, this);
  classProc_ = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProcedure<TControl>)));
}

LRESULT TControl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return CallClass(message, wParam, lParam);
}

LRESULT TControl::CallClass(UINT message, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(classProc_, handle_, message, wParam, lParam);
}

}  // namespace components
