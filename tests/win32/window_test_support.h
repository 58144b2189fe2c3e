#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/Unit1.h"
#include "components/application.h"
#include "components/error_text.h"
#include "components/win32/wide_text.h"

namespace win32_test {

// How long a test waits for what should come before calling it a fault: on a
// machine whose every core is busy, a window or a dialog under Wine may take
// many seconds.
inline constexpr std::chrono::minutes kWaitBound{3};

// Handles the GUI thread's messages as the loop does, until done() holds or
// the time is up. Says whether done() came to hold.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = kWaitBound) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    components::TApplication::ProcessMessages();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    Sleep(5);
  }
}

// Lets the queue run for a while, for input that should change nothing.
inline void PumpFor(std::chrono::milliseconds time) {
  PumpUntil([] { return false; }, time);
}

// Key presses and clicks as the user makes them, through the system's input.
// key with modifier (VK_SHIFT, VK_CONTROL) held, or alone where it is 0.
inline void SendKeyWith(WORD modifier, WORD key) {
  std::vector<INPUT> inputs;
  const auto add = [&inputs](WORD virtualKey, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  };
  if (modifier != 0) add(modifier, false);
  add(key, false);
  add(key, true);
  if (modifier != 0) add(modifier, true);
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

inline void SendKey(WORD key, bool shift = false) { SendKeyWith(shift ? VK_SHIFT : 0, key); }

inline void ClickAt(HWND window, POINT client) {
  POINT screen = client;
  ClientToScreen(window, &screen);
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  INPUT inputs[3] = {};
  for (INPUT& input : inputs) {
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(screen.x, 65536, width) + 1;
    input.mi.dy = MulDiv(screen.y, 65536, height) + 1;
  }
  inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
  inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
  SendInput(3, inputs, sizeof(INPUT));
}

// Messages that came to the error display.
struct ShownErrors {
  std::vector<std::string> messages;
  std::function<void(std::exception_ptr)> Display() {
    return [this](std::exception_ptr error) {
      messages.push_back(components::ErrorMessage(std::move(error)));
    };
  }
};

// The program's start-up up to the loop: the application object with its
// icon and title, and the main window from the real description, not yet
// shown. A quit request left by an earlier test is dropped first.
class MainWindow {
 public:
  MainWindow() : application_("win32_components_tests") {
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    application_.Initialize({"MAINICON", "0.0.1", "io.github.tarvelo.tarvelo"});
    application_.SetTitle("Тарвело");
    application_.SetExceptionDisplay(errors_.Display());
    application_.CreateForm(app::Form1);
  }

  components::TApplication& Application() { return application_; }
  app::TForm1& Form() { return *app::Form1; }
  HWND Window() { return app::Form1->Handle(); }
  const std::vector<std::string>& Errors() const { return errors_.messages; }

  // Shows it and waits until it is the active window with a control focused.
  bool ShowAndActivate() {
    Form().Show();
    // The window manager maps and focuses the window a little later; input
    // sent before that is lost.
    PumpFor(std::chrono::milliseconds(1000));
    SetForegroundWindow(Window());
    return PumpUntil([this] {
      return GetForegroundWindow() == Window() && GetFocus() != nullptr &&
             IsChild(Window(), GetFocus());
    });
  }

 private:
  ShownErrors errors_;
  components::TApplication application_;
};

inline std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// A modal window of the system's (a message box, the save dialog) that the
// GUI thread shows: found by another thread, which acts on it and lets the
// GUI thread's modal loop end.
class ModalWatcher {
 public:
  // act runs on the watcher's thread with the first enabled dialog-class
  // window (#32770) of the GUI thread.
  explicit ModalWatcher(std::function<void(HWND)> act)
      : guiThread_(GetCurrentThreadId()), thread_([this, act = std::move(act)] {
          const auto end = std::chrono::steady_clock::now() + kWaitBound;
          while (!stop_ && std::chrono::steady_clock::now() < end) {
            HWND found = nullptr;
            EnumThreadWindows(guiThread_, &FindDialog, reinterpret_cast<LPARAM>(&found));
            if (found != nullptr) {
              Sleep(200);  // let it finish setting itself up
              act(found);
              seen_ = true;
              return;
            }
            Sleep(20);
          }
        }) {}
  ~ModalWatcher() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  ModalWatcher(const ModalWatcher&) = delete;
  ModalWatcher& operator=(const ModalWatcher&) = delete;

  // Whether a dialog came and was acted on. Waits for the watcher to be done:
  // the modal loop that act ends may return before the watcher's thread does.
  bool Seen() {
    if (thread_.joinable()) thread_.join();
    return seen_;
  }

 private:
  static BOOL CALLBACK FindDialog(HWND window, LPARAM result) {
    if (ClassOf(window) == L"#32770" && IsWindowVisible(window)) {
      *reinterpret_cast<HWND*>(result) = window;
      return FALSE;
    }
    return TRUE;
  }

  DWORD guiThread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> seen_{false};
  std::thread thread_;
};

inline std::string TextOf(HWND window) { return components::WindowTextUtf8(window); }

}  // namespace win32_test
