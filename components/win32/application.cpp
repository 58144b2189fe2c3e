#include "components/win32/application.h"

#include <commctrl.h>
#include <ole2.h>

#include <utility>

#include "components/error_text.h"
#include "components/win32/form.h"
#include "components/win32/keyboard_navigation.h"
#include "components/win32/wide_text.h"

namespace components {

TApplication::TApplication(const char* /*programName*/) {
  // The program is DPI-aware by its manifest (app/resources/tarvelo.manifest),
  // read before anything runs: the window, its font and its controls follow
  // the screen's resolution themselves.
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // OLE on the GUI thread: screen readers get the output area's object
  // through COM, and text is dropped on it through OLE.
  oleStarted_ = SUCCEEDED(OleInitialize(nullptr));
}

TApplication::~TApplication() {
  ReleaseMainForm();  // the windows go before OLE
  if (oleStarted_) OleUninitialize();
}

void TApplication::Initialize(const ProgramIdentity& identity) {
  const HINSTANCE module = GetModuleHandleW(nullptr);
  const std::wstring name = Widen(identity.icon);
  icon_ =
      static_cast<HICON>(LoadImageW(module, name.c_str(), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                    GetSystemMetrics(SM_CYICON), 0));
  smallIcon_ =
      static_cast<HICON>(LoadImageW(module, name.c_str(), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                    GetSystemMetrics(SM_CYSMICON), 0));
}

int FirstShowState(const STARTUPINFOW& startup) noexcept {
  if ((startup.dwFlags & STARTF_USESHOWWINDOW) == 0) return SW_SHOWNORMAL;
  switch (startup.wShowWindow) {
    case SW_SHOWMAXIMIZED:
      return SW_SHOWMAXIMIZED;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      // Restoring it later shows the window in its normal state.
      return SW_SHOWMINIMIZED;
    default:
      return SW_SHOWNORMAL;
  }
}

int TApplication::Run() {
  if (TForm* form = MainForm()) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    form->Show(FirstShowState(startup));
  }
  MSG message;
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) break;  // the quit request, or no queue to read
    HandleMessage(message);
  }
  terminated_ = true;
  if (TForm* form = MainForm()) form->Hide();
  return 0;
}

void TApplication::Terminate() noexcept {
  if (terminated_) return;
  terminated_ = true;
  PostQuitMessage(0);
}

void TApplication::HandleMessage(MSG& message) {
  // Every window procedure of ours catches what its handlers throw; this is
  // for the system's own windows and anything around them.
  try {
    if (TranslateDialogKeys(message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  } catch (...) {
    HandleException(std::current_exception());
  }
}

bool TApplication::ProcessMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    HandleMessage(message);
  }
  return true;
}

}  // namespace components
