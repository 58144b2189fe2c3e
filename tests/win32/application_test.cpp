// The application object on Windows: errors that escape a handler reach the
// error display and the loop goes on; every close ends the loop with exit
// code 0; the first show state follows the starter's request; the error box
// is the system's, over the window, with the stop icon; the controls are
// the common controls of version 6, as the manifest asks.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "app/error_display.h"
#include "components/message_box.h"
#include "listing/errors.h"
#include "window_test_support.h"

namespace {

using win32_test::MainWindow;
using win32_test::PumpFor;
using win32_test::PumpUntil;

// The file of the module whose window procedure a new window of the class
// gets, as the program's controls do, in lower case.
std::wstring ModuleOfClass(const wchar_t* windowClass) {
  const HWND window = CreateWindowExW(0, windowClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return L"(no window)";
  const LONG_PTR procedure = GetWindowLongPtrW(window, GWLP_WNDPROC);
  DestroyWindow(window);
  HMODULE module = nullptr;
  wchar_t path[MAX_PATH] = L"";
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(procedure), &module) ||
      GetModuleFileNameW(module, path, MAX_PATH) == 0) {
    return L"(no module)";
  }
  std::wstring file(path);
  CharLowerBuffW(file.data(), static_cast<DWORD>(file.size()));
  return file;
}

// The manifest (tarvelo.manifest, in this test's resources as in the
// program's) asks for them; without it user32's controls draw as in 1995,
// and the fields take no Ctrl+A. The version shows in the side-by-side
// assembly's folder (Wine's comctl32 6 calls itself 5 within).
TEST(Application, TheFieldsAndButtonsAreTheCommonControlsOfVersion6) {
  MainWindow window;
  for (const wchar_t* windowClass : {L"EDIT", L"BUTTON", L"STATIC"}) {
    const std::wstring module = ModuleOfClass(windowClass);
    EXPECT_NE(module.find(L"\\x86_microsoft.windows.common-controls_6595b64144ccf1df_6."),
              std::wstring::npos)
        << components::WideToUtf8(windowClass) << " is in " << components::WideToUtf8(module);
  }
}

// The handler throws while the loop is dispatching its click, so the error has to be caught there
// for the second click to be handled at all. Two recorded errors and two counted clicks together
// show that the loop survived the first.
TEST(Application, AnErrorFromAHandlerReachesTheDisplayAndTheLoopGoesOn) {
  MainWindow window;
  window.Form().Show();
  int clicks = 0;
  window.Form().Button2->OnClick = [&clicks](components::TObject*) {
    ++clicks;
    throw listing::EFCreateError("Cannot create file x.txt");
  };
  // A click as the button itself reports it, through the window's queue.
  PostMessageW(window.Form().Button2->Handle(), BM_CLICK, 0, 0);
  // This must be an ASSERT: front() on an empty list is undefined, so the test has to stop here if
  // no error arrives.
  ASSERT_TRUE(PumpUntil([&window] { return !window.Errors().empty(); }));
  EXPECT_EQ(window.Errors().front(), "Cannot create file x.txt");
  PostMessageW(window.Form().Button2->Handle(), BM_CLICK, 0, 0);
  ASSERT_TRUE(PumpUntil([&window] { return window.Errors().size() == 2; }));
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(IsWindowVisible(window.Window()));
}

TEST(Application, StartWithABadBoundShowsTheConversionError) {
  MainWindow window;
  window.Form().Show();
  SetWindowTextW(window.Form().Edit1->Handle(), L"abc");
  SetWindowTextW(window.Form().Edit2->Handle(), L"5");
  PostMessageW(window.Form().Button1->Handle(), BM_CLICK, 0, 0);
  ASSERT_TRUE(PumpUntil([&window] { return !window.Errors().empty(); }));
  // The message has no final period at this point; the error box test below expects one at the end
  // of the same text.
  EXPECT_EQ(window.Errors().front(), "'abc' is not a valid integer value");
  EXPECT_EQ(window.Form().re1->Text().ToString(), "");
}

// Each way of closing the main window, made while the loop runs.
struct CloseCase {
  const char* name;
  // Called before the loop starts, so a request has to leave its closing message in the queue with
  // PostMessageW. A message sent instead would be handled at once, outside the loop under test.
  std::function<void(app::TForm1&)> request;
};

class Closing : public ::testing::TestWithParam<CloseCase> {};

TEST_P(Closing, EndsTheLoopWithExitCodeZero) {
  MainWindow window;
  GetParam().request(window.Form());
  // Run takes up the message already waiting in the queue and returns only when the loop ends, so
  // a request that fails to close the window would hang here rather than fail an expectation.
  const int exitCode = window.Application().Run();
  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(IsWindowVisible(window.Window()));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, Closing,
    ::testing::Values(
        CloseCase{"Exit",
                  [](app::TForm1& form) { PostMessageW(form.Button3->Handle(), BM_CLICK, 0, 0); }},
        CloseCase{
            "CloseBox",
            [](app::TForm1& form) { PostMessageW(form.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        CloseCase{"CloseMessage",
                  [](app::TForm1& form) { PostMessageW(form.Handle(), WM_CLOSE, 0, 0); }},
        CloseCase{"EndOfSession",
                  [](app::TForm1& form) {
                    // Asked first, and it agrees at once.
                    EXPECT_EQ(SendMessageW(form.Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
                    // TRUE in wParam says that the session really is ending; the next test sends
                    // the same message with FALSE.
                    PostMessageW(form.Handle(), WM_ENDSESSION, TRUE, 0);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// Windows sends WM_ENDSESSION with FALSE when the session stays after all, for example because
// another program refused. Taking the message alone as a reason to quit would end the program
// wrongly.
TEST(Application, ALoggingOffThatDoesNotHappenKeepsTheProgramRunning) {
  MainWindow window;
  window.Form().Show();
  SendMessageW(window.Window(), WM_ENDSESSION, FALSE, 0);
  EXPECT_FALSE(window.Application().Terminated());
  EXPECT_TRUE(IsWindowVisible(window.Window()));
}

// wShowWindow counts only when STARTF_USESHOWWINDOW is set, so the first row asks for maximized
// and still gets normal. The three minimized requests all come out as SW_SHOWMINIMIZED, and
// SW_HIDE comes out as normal, so a starter cannot make the window begin hidden.
TEST(Application, FirstShowStateFollowsTheStartersRequest) {
  const struct {
    DWORD flags;
    WORD show;
    int expected;
  } cases[] = {
      {0, SW_SHOWMAXIMIZED, SW_SHOWNORMAL},  // no request: the flag is off
      {STARTF_USESHOWWINDOW, SW_SHOWNORMAL, SW_SHOWNORMAL},
      {STARTF_USESHOWWINDOW, SW_SHOWDEFAULT, SW_SHOWNORMAL},
      {STARTF_USESHOWWINDOW, SW_HIDE, SW_SHOWNORMAL},
      {STARTF_USESHOWWINDOW, SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
      {STARTF_USESHOWWINDOW, SW_SHOWMINIMIZED, SW_SHOWMINIMIZED},
      {STARTF_USESHOWWINDOW, SW_MINIMIZE, SW_SHOWMINIMIZED},
      {STARTF_USESHOWWINDOW, SW_SHOWMINNOACTIVE, SW_SHOWMINIMIZED},
  };
  for (const auto& c : cases) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = c.flags;
    startup.wShowWindow = c.show;
    EXPECT_EQ(components::FirstShowState(startup), c.expected)
        << "flags " << c.flags << ", show " << c.show;
  }
}

// Walks the direct children of the box. The static control's type is a number in the low style
// bits, not a flag, so it is masked out and compared whole; STM_GETICON then tells whether an icon
// is actually set.
bool ShowsAnIcon(HWND box) {
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
        SendMessageW(child, STM_GETICON, 0, 0) != 0) {
      return true;
    }
  }
  return false;
}

std::string DialogText(HWND box) {
  // A message box's text is its static control 0xFFFF.
  return win32_test::TextOf(GetDlgItem(box, 0xFFFF));
}

TEST(Application, TheErrorBoxIsOverTheWindowWithTheTitleTheMessageAndThePeriod) {
  MainWindow window;
  ASSERT_TRUE(window.ShowAndActivate());
  // From here on errors go to the real box, which is modal, so the watcher has to be in place
  // before the click that raises the error.
  window.Application().SetExceptionDisplay(app::ShowErrorBox);
  SetWindowTextW(window.Form().Edit1->Handle(), L"abc");
  std::string caption;
  std::string text;
  bool ownerDisabled = false;
  bool hasIcon = false;
  // Runs while the box is up and Click has not yet returned. Everything is read before IDOK is
  // posted, because the box and its controls are gone once it is dismissed. The owner can be seen
  // disabled only during this time.
  win32_test::ModalWatcher watcher([&](HWND box) {
    caption = win32_test::TextOf(box);
    text = DialogText(box);
    ownerDisabled = !IsWindowEnabled(window.Window());
    hasIcon = ShowsAnIcon(box);
    // Without this the box would wait for a user and Click would never return.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  window.Form().Button1->Click();
  EXPECT_TRUE(watcher.Seen());
  EXPECT_EQ(caption, "Тарвело");
  EXPECT_EQ(text, "'abc' is not a valid integer value.");
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(hasIcon);
  // Dismissed: the window takes input again.
  EXPECT_TRUE(IsWindowEnabled(window.Window()));
}

// No MainWindow is made, so the box has neither an owner nor an application object to draw on. Its
// text is built from the class name, a colon, the message and a period: EOutOfResources and "Out
// of room" give "EOutOfResources: Out of room."
TEST(Application, AStartUpFailureBoxNeedsNoWindow) {
  std::string caption;
  std::string text;
  win32_test::ModalWatcher watcher([&](HWND box) {
    caption = win32_test::TextOf(box);
    text = DialogText(box);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  app::ShowStartUpFailure(std::make_exception_ptr(listing::EOutOfResources("Out of room")));
  EXPECT_TRUE(watcher.Seen());
  EXPECT_EQ(caption, "Application Error");
  EXPECT_EQ(text, "EOutOfResources: Out of room.");
}

}  // namespace
