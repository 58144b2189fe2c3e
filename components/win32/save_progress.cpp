#include "components/win32/save_progress.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>

#include "components/handler_dispatch.h"
#include "components/win32/application.h"
#include "components/win32/form.h"
#include "components/win32/keyboard_navigation.h"
#include "components/win32/wide_text.h"
#include "components/win32/window_object.h"
#include "components/win32/work_area.h"

namespace components {
namespace {

constexpr wchar_t kWindowClass[] = L"TarveloSaveProgress";
// A class name can be registered only once per module, so a later save finds the class already
// there and returns early.
void RegisterWindowClass(WNDPROC procedure) {
  const HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(module, kWindowClass, &existing)) return;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = module;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour used as a class brush is passed as its index plus one, so that index 0 differs
  // from no brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kWindowClass;
  if (RegisterClassExW(&windowClass) == 0) throw EPlatformError("Error creating window class");
}

}  // namespace

TSaveProgress::TSaveProgress(TForm* window, std::chrono::milliseconds delay)
    : owner_(window != nullptr ? window->Handle() : nullptr),
      font_(window != nullptr ? window->Font() : nullptr),
      dpi_(window != nullptr ? window->PixelsPerInch() : 96),
      policy_(delay),
      wakes_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
  if (wakes_ == nullptr) throw EPlatformError("Error creating event");
}

TSaveProgress::~TSaveProgress() {
  CloseWindow();
  CloseHandle(wakes_);
}

void TSaveProgress::Save(const std::string& targetName, const listing::AreaText& text) {
  Run(text.ByteSize(), [&targetName, &text](const listing::SaveProgress& report) {
    listing::SaveListingFile(targetName, text, report);
  });
}

void TSaveProgress::Run(std::uint64_t total, const SaveWorker::Save& save) {
  // The window behind takes no input while the save runs, with the progress
  // window or without; enabled again before the progress window goes, so
  // that the activation returns to it.
  const bool disabled = owner_ != nullptr && EnableWindow(owner_, FALSE) == 0;
  struct Enable {
    HWND owner;
    ~Enable() {
      if (owner != nullptr) EnableWindow(owner, TRUE);
    }
  } enable{disabled ? owner_ : nullptr};
  policy_.Run(total, save, *this);
}

void TSaveProgress::WaitForEvents(std::optional<Clock::time_point> until) {
  DWORD timeout = INFINITE;
  if (until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now());
    timeout = static_cast<DWORD>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
  }
  MsgWaitForMultipleObjectsEx(1, &wakes_, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (!TApplication::ProcessMessages()) quit_ = true;
}

void TSaveProgress::Wake() { SetEvent(wakes_); }

bool TSaveProgress::OwnerRemains() {
  return !quit_ && (owner_ == nullptr || IsWindowVisible(owner_));
}

void TSaveProgress::DropCancel() {
  DestroyWindow(cancel_);
  cancel_ = nullptr;
  focusToBar_ = true;
}

void TSaveProgress::Show(const std::string& label, int steps) {
  SetWindowTextW(text_, Utf8ToWide(label).c_str());
  SendMessageW(bar_, PBM_SETPOS, static_cast<WPARAM>(steps), 0);
  // Where the button was, the keyboard goes to the bar once the label says
  // that the save cannot stop: a screen reader reads the bar by that label.
  if (std::exchange(focusToBar_, false)) SetFocus(bar_);
}

// Reading clears the flag, so one press is told once.
bool TSaveProgress::CancelRequested() { return std::exchange(cancelRequested_, false); }

void TSaveProgress::Close() { CloseWindow(); }

void TSaveProgress::Open() {
  RegisterWindowClass(&WindowProcedure<TSaveProgress>);
  const auto scale = [this](int length) { return MulDiv(length, dpi_, 96); };
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  const DWORD extendedStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  RECT outer{0, 0, scale(320), scale(112)};
  AdjustWindowRectEx(&outer, style, FALSE, extendedStyle);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  // Centred over the window it belongs to.
  RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner_ != nullptr) GetWindowRect(owner_, &over);
  // Within the screen's work area, also where the window reaches past it.
  const int centredLeft = over.left + (over.right - over.left - width) / 2;
  const int centredTop = over.top + (over.bottom - over.top - height) / 2;
  const RECT place =
      PlaceInMonitorWorkArea({centredLeft, centredTop, centredLeft + width, centredTop + height});
  const int left = place.left;
  const int top = place.top;
  const TApplication* application = TApplication::Instance();
  const std::wstring title = Utf8ToWide(application != nullptr ? application->Title() : "");
  window_ = CreateWindowExW(extendedStyle, kWindowClass, title.c_str(), style, left, top, width,
                            height, owner_, nullptr, GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) throw EPlatformError("Error creating window");
  const HINSTANCE module = GetModuleHandleW(nullptr);
  text_ =
      CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, scale(12),
                      scale(10), scale(296), scale(30), window_, nullptr, module, nullptr);
  bar_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, scale(12), scale(44),
                         scale(296), scale(18), window_, nullptr, module, nullptr);
  // IDCANCEL: Esc presses it.
  cancel_ = CreateWindowExW(
      0, L"BUTTON", L"Откажи", WS_CHILD | WS_VISIBLE | WS_TABSTOP, scale(116), scale(74), scale(88),
      scale(25), window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDCANCEL)), module, nullptr);
  for (const HWND control : {text_, bar_, cancel_}) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  }
  SendMessageW(bar_, PBM_SETRANGE32, 0, SaveProgressPolicy::kSteps);
  EnableDialogKeys(window_);
  ShowWindow(window_, SW_SHOW);
  SetFocus(cancel_);
  UpdateWindow(window_);
}

// Does nothing without a window, so the destructor may follow Close.
void TSaveProgress::CloseWindow() {
  if (window_ == nullptr) return;
  // Enabled before the window goes, so that the activation returns to it.
  if (owner_ != nullptr) EnableWindow(owner_, TRUE);
  DisableDialogKeys(window_);
  // Untied before it is destroyed, so the messages of its destruction go to the default procedure,
  // not to this object.
  TieWindow(window_, nullptr);
  DestroyWindow(window_);
  window_ = text_ = bar_ = cancel_ = nullptr;
}

LRESULT TSaveProgress::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) cancelRequested_ = true;
      return 0;
    // Not passed on, since the default handling would destroy the window while the handles here
    // still refer to it.
    case WM_CLOSE:
      cancelRequested_ = true;
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

}  // namespace components
