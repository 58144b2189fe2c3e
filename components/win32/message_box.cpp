#include "components/message_box.h"

#include <windows.h>

#include "components/win32/wide_text.h"

namespace components {

void ShowErrorMessage(const std::string& caption, const std::string& text) {
  // Over the active window, which the box disables meanwhile; with none,
  // task-modal, so that every window of the program is disabled.
  const HWND owner = GetActiveWindow();
  UINT flags = MB_OK | MB_ICONERROR;
  if (owner == nullptr) flags |= MB_TASKMODAL;
  MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(), flags);
}

}  // namespace components
