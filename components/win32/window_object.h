#pragma once

#include <windows.h>

#include "components/handler_dispatch.h"

namespace components {

// Windows of ours and the objects behind them: the object is kept in the
// window's GWLP_USERDATA, and each of the window's messages goes to its
// HandleMessage(UINT, WPARAM, LPARAM). No exception gets out, since it must
// never unwind through the system's frames: what escapes goes to the error
// display, and the message's result is 0.
//
// For a window class of ours, WindowProcedure<Object> is the class's
// procedure and the object CreateWindowExW's last argument: the object gets
// every message from WM_NCCREATE on, after its Attach(HWND). A system
// control is tied afterwards, with TieWindow, and subclassed with the same
// procedure. Until a window is tied, and once it is untied, the system's
// default procedure has its messages.

inline void TieWindow(HWND window, void* object) noexcept {
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
}

template <typename Object>
Object* ObjectOf(HWND window) noexcept {
  return reinterpret_cast<Object*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

template <typename Object>
LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
  if (message == WM_NCCREATE) {
    auto* created = static_cast<Object*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (created != nullptr) {
      TieWindow(window, created);
      created->Attach(window);
    }
  }
  Object* object = ObjectOf<Object>(window);
  if (object == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  CallHandler([&] { result = object->HandleMessage(message, wParam, lParam); });
  return result;
}

}  // namespace components
