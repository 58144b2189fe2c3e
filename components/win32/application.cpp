#include "components/win32/application.h"

#include <commctrl.h>
#include <ole2.h>

#include <utility>

#include "components/error_text.h"
#include "components/win32/form.h"
#include "components/win32/keyboard_navigation.h"
#include "components/win32/wide_text.h"

namespace components {

TApplication* TApplication::instance_ = nullptr;

const char* EPlatformError::ClassName() const noexcept { return "EPlatformError"; }

TApplication::TApplication(const char* /*programName*/) {
  // The window font and the controls follow the screen's resolution
  // themselves, so the system must not stretch the window's picture.
  SetProcessDPIAware();
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  // OLE on the GUI thread: screen readers get the output area's object
  // through COM, and text is dropped on it through OLE.
  oleStarted_ = SUCCEEDED(OleInitialize(nullptr));
  instance_ = this;
}

TApplication::~TApplication() {
  mainForm_.reset();  // the windows go before the application object
  if (forgetMainForm_) forgetMainForm_();
  if (oleStarted_) OleUninitialize();
  instance_ = nullptr;
}

void TApplication::Initialize(const ProgramIdentity& identity) {
  const HINSTANCE module = GetModuleHandleW(nullptr);
  const std::wstring name = Utf8ToWide(identity.icon);
  icon_ =
      static_cast<HICON>(LoadImageW(module, name.c_str(), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                    GetSystemMetrics(SM_CYICON), 0));
  smallIcon_ =
      static_cast<HICON>(LoadImageW(module, name.c_str(), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                    GetSystemMetrics(SM_CYSMICON), 0));
}

void TApplication::Adopt(std::unique_ptr<TForm> form, std::function<void()> forget) {
  // Only one form is ever made; a second would need an owner list.
  if (mainForm_) throw EPlatformError("The program has a main window already");
  mainForm_ = std::move(form);
  forgetMainForm_ = std::move(forget);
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
  if (mainForm_) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    GetStartupInfoW(&startup);
    mainForm_->Show(FirstShowState(startup));
  }
  MSG message;
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) break;  // the quit request, or no queue to read
    HandleMessage(message);
  }
  terminated_ = true;
  if (mainForm_) mainForm_->Hide();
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

void TApplication::SetExceptionDisplay(ExceptionDisplay display) { display_ = std::move(display); }

void TApplication::HandleException(std::exception_ptr error) noexcept {
  ShowError(instance_ != nullptr ? &instance_->display_ : nullptr, std::move(error));
}

}  // namespace components
