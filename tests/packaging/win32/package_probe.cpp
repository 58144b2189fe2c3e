// package_probe PROGRAM.exe COMMAND [ARG...]
//
// Looks at what the programs around the Windows packages show, from another
// process of the same Wine prefix (or Windows session): goes through the
// pages of the installer's and the uninstaller's wizards (NSIS's) as a user
// would, and reads what Notepad shows of the packaged texts. Prints in
// UTF-8, one item a line, fields separated by tabs. PROGRAM.exe is the name
// of the program file whose windows count.
//
//   walk MS         for each page in turn: waits until its default button
//                   (Next, Install, Finish, Close) can be pressed, prints
//                   the page and presses that button. Ends when the wizard
//                   has closed and the program ended (exit 0), or a message
//                   box of the program has come up, which it prints (exit
//                   4). MS bounds each wait. A page is printed as
//                     page    N
//                     caption TEXT          (the wizard's title bar)
//                     control CLASS ID TEXT (each visible control that
//                                            shows text, in the system's
//                                            order)
//                   and a message box as "box", its caption and controls.
//                   After a Static or Button control whose text does not
//                   fit it, as GDI measures the text in the control's font
//                   and the control lays it out (a label's words wrapped
//                   unless it is one line, a group box's caption on its
//                   frame, a check box's beside its box):
//                     cut     CLASS ID NEEDED-WxH SHOWN-WxH TEXT
//   answer ID MS    presses button ID (4 Retry, 2 Cancel) of the program's
//                   message box and waits until the box has gone
//   close MS        waits until the wizard's Cancel (or Close) button can be
//                   pressed, presses it and waits until the program has
//                   ended (exit 0) or a message box has come up (exit 4,
//                   printed)
//   shown NAME MS   waits for a window titled NAME... (an editor with the
//                   file NAME open) and prints the text of its Edit control
//   wait-exit MS    waits until no process runs PROGRAM.exe
//   shortcut LNK    prints what the shortcut file LNK starts, as Windows
//                   reads it back: "target PATH" and "folder DIR" (its
//                   working folder, as stored: variables unexpanded)
//
// In texts a tab, a line break and a backslash are written \t, \n, \r, \\.
// Exit codes: 0 done, 1 the window did not come or change in time (or did
// not go), 2 usage, 4 a message box is up.

#include <windows.h>
// After windows.h, which it needs.
#include <fcntl.h>
#include <io.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/win32/probe_print.h"

namespace {

constexpr wchar_t kDialogClass[] = L"#32770";
// The wizard's default button: Next, Install, Finish or Close.
constexpr int kNextButton = 1;
constexpr int kCancelButton = 2;
// A window that does not answer within this time counts as not answering.
constexpr UINT kAnswerMs = 5000;

enum ExitCode { kDone = 0, kNoWindow = 1, kUsage = 2, kMessageBox = 4 };

std::wstring program_name;

using probe_print::Escaped;
using probe_print::Print;

std::wstring LowerCase(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

std::wstring TitleOf(HWND window) {
  std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  title.resize(static_cast<std::size_t>(
      GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
  return title;
}

// A control's text through WM_GETTEXT, which the system copies across
// processes; empty when the control does not answer.
std::wstring TextOf(HWND control) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &length))
    return {};
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, kAnswerMs, &copied))
    return {};
  text.resize(copied < length ? copied : length);
  return text;
}

// The program file's name without its folder, lower case.
std::wstring ProgramOf(DWORD process_id) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process_id);
  if (process == nullptr) return {};
  wchar_t path[MAX_PATH * 4] = {};
  DWORD size = MAX_PATH * 4;
  const bool named = QueryFullProcessImageNameW(process, 0, path, &size) != 0;
  CloseHandle(process);
  if (!named) return {};
  std::wstring_view name(path, size);
  const auto slash = name.find_last_of(L"\\/");
  if (slash != std::wstring_view::npos) name.remove_prefix(slash + 1);
  return LowerCase(std::wstring(name));
}

BOOL CALLBACK CollectDialog(HWND window, LPARAM lParam) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  if (ClassOf(window) == kDialogClass && ProgramOf(process_id) == program_name)
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(window);
  return TRUE;
}

// The program's top-level dialogs, shown or not: the wizard and its message
// box.
std::vector<HWND> ProgramDialogs() {
  std::vector<HWND> dialogs;
  EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&dialogs));
  return dialogs;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM lParam) {
  reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(child);
  return TRUE;
}

// Every window inside top, in the system's order.
std::vector<HWND> Controls(HWND top) {
  std::vector<HWND> controls;
  EnumChildWindows(top, CollectChild, reinterpret_cast<LPARAM>(&controls));
  return controls;
}

// The page shown inside the wizard: a dialog of its own, made anew for
// each page.
HWND PageOf(HWND wizard) {
  for (HWND child = GetWindow(wizard, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT))
    if (ClassOf(child) == kDialogClass) return child;
  return nullptr;
}

bool ProgramRuns();

// The wizard is there, shown or not: while it builds a page it stops
// drawing itself, which takes away its visible style for that time. Once it
// has gone, the program ends; until then it may still be there.
struct Screen {
  HWND wizard = nullptr;
  HWND page = nullptr;
  HWND box = nullptr;  // a message box, which the wizard owns
  bool ended = false;  // the program has ended
};

Screen Look() {
  Screen screen;
  for (HWND dialog : ProgramDialogs()) {
    if (GetWindow(dialog, GW_OWNER) == nullptr) {
      screen.wizard = dialog;
      screen.page = PageOf(dialog);
    } else if (IsWindowVisible(dialog)) {
      screen.box = dialog;
    }
  }
  screen.ended = screen.wizard == nullptr && !ProgramRuns();
  return screen;
}

// Waits up to ms for done(screen) to hold, looking every 20 ms.
template <typename Done>
bool WaitFor(UINT ms, Screen& screen, Done done) {
  const ULONGLONG end = GetTickCount64() + ms;
  for (;;) {
    screen = Look();
    if (done(screen)) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(20);
  }
}

// The control's font, made again in this process (GDI handles stay in
// theirs, though Wine lets another process read a font's description); else
// the wizard's, "MS Shell Dlg" at 8 points.
HFONT FontOf(HWND control) {
  DWORD_PTR font = 0;
  LOGFONTW description{};
  if (SendMessageTimeoutW(control, WM_GETFONT, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &font) &&
      font != 0 && GetObjectW(reinterpret_cast<HFONT>(font), sizeof description, &description)) {
    return CreateFontIndirectW(&description);
  }
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                     L"MS Shell Dlg");
}

// The room a control's text needs beside the room the control gives it,
// both in pixels: width and height. Empty when the control is not one
// that shows its text as measured here.
struct Fit {
  SIZE needed{};
  SIZE shown{};
};

std::optional<Fit> FitOf(HWND control, const std::wstring& text) {
  const std::wstring kind = ClassOf(control);
  if (kind != L"Static" && kind != L"Button") return std::nullopt;
  const LONG style = GetWindowLongW(control, GWL_STYLE);
  RECT client{};
  GetClientRect(control, &client);
  const HDC dc = GetDC(nullptr);
  const HFONT font = FontOf(control);
  const HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  UINT flags = DT_CALCRECT | DT_EXPANDTABS;
  LONG room = client.right;
  LONG height = client.bottom;
  bool wraps = false;
  if (kind == L"Static") {
    const LONG type = style & SS_TYPEMASK;
    wraps = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
    if ((style & SS_NOPREFIX) != 0) flags |= DT_NOPREFIX;
  } else {
    const LONG type = style & BS_TYPEMASK;
    wraps = (style & BS_MULTILINE) != 0;
    if (type == BS_GROUPBOX) {
      // On the frame, a character's width in from either end.
      room -= 2 * metrics.tmAveCharWidth;
      height = metrics.tmHeight;
      wraps = false;
    } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
               type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE) {
      room -= GetSystemMetrics(SM_CXMENUCHECK) + metrics.tmAveCharWidth / 2;
    } else {
      // A push button's frame and focus rectangle.
      room -= 2 * (GetSystemMetrics(SM_CXEDGE) + 1);
      height -= 2 * (GetSystemMetrics(SM_CYEDGE) + 1);
    }
  }
  if (wraps) flags |= DT_WORDBREAK;
  RECT needed{0, 0, room, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, flags);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return Fit{{needed.right, needed.bottom}, {room, height}};
}

std::wstring Size(const SIZE& size) {
  return std::to_wstring(size.cx) + L"x" + std::to_wstring(size.cy);
}

void PrintWindow(std::wstring_view heading, HWND top) {
  Print(heading);
  Print(L"caption\t" + Escaped(TitleOf(top)));
  for (HWND control : Controls(top)) {
    if (!IsWindowVisible(control)) continue;
    // A picture's text is its resource's number.
    const LONG type = GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK;
    if (ClassOf(control) == L"Static" && (type == SS_BITMAP || type == SS_ICON)) continue;
    const std::wstring text = TextOf(control);
    if (text.empty()) continue;
    Print(L"control\t" + ClassOf(control) + L"\t" + std::to_wstring(GetDlgCtrlID(control)) + L"\t" +
          Escaped(text));
    const std::optional<Fit> fit = FitOf(control, text);
    if (fit && (fit->needed.cx > fit->shown.cx || fit->needed.cy > fit->shown.cy)) {
      Print(L"cut\t" + ClassOf(control) + L"\t" + std::to_wstring(GetDlgCtrlID(control)) + L"\t" +
            Size(fit->needed) + L"\t" + Size(fit->shown) + L"\t" + Escaped(text));
    }
  }
}

// The page as it stays: shown, which the wizard does once the page is
// built, and its default button enabled (the progress page enables it once
// done; the button may be enabled before the page is there).
bool CanGoOn(const Screen& screen) {
  if (screen.wizard == nullptr || screen.page == nullptr || !IsWindowVisible(screen.page))
    return false;
  HWND next = GetDlgItem(screen.wizard, kNextButton);
  return next != nullptr && IsWindowVisible(next) && IsWindowEnabled(next) &&
         IsWindowEnabled(screen.wizard);
}

int Walk(UINT ms) {
  Screen screen;
  if (!WaitFor(ms, screen, [](const Screen& s) { return s.wizard != nullptr; })) return kNoWindow;
  for (int number = 1;; ++number) {
    HWND page = screen.page;
    const bool ready = WaitFor(ms, screen, [&](const Screen& s) {
      return s.box != nullptr || s.ended || (s.page != nullptr && s.page != page) || CanGoOn(s);
    });
    if (!ready) return kNoWindow;
    if (screen.box != nullptr) {
      PrintWindow(L"box", screen.box);
      return kMessageBox;
    }
    if (screen.ended) return kDone;
    if (screen.page != page) {  // a page that went on by itself
      --number;
      continue;
    }
    // The wizard enables its button and sets its caption in one turn of
    // its own thread (the progress page's "Completed"): a message it
    // answers comes back once that turn is over.
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(screen.wizard, WM_NULL, 0, 0, SMTO_NORMAL, ms, &answer);
    PrintWindow(L"page\t" + std::to_wstring(number), screen.wizard);
    PostMessageW(screen.wizard, WM_COMMAND, MAKEWPARAM(kNextButton, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(screen.wizard, kNextButton)));
    const bool moved = WaitFor(ms, screen, [&](const Screen& s) {
      return s.box != nullptr || s.ended || (s.page != nullptr && s.page != page);
    });
    if (!moved) return kNoWindow;
  }
}

int Close(UINT ms) {
  Screen screen;
  const auto can_close = [](const Screen& s) {
    HWND cancel = s.wizard != nullptr ? GetDlgItem(s.wizard, kCancelButton) : nullptr;
    return cancel != nullptr && IsWindowVisible(cancel) && IsWindowEnabled(cancel) &&
           IsWindowEnabled(s.wizard);
  };
  if (!WaitFor(ms, screen, can_close)) return kNoWindow;
  PostMessageW(screen.wizard, WM_COMMAND, MAKEWPARAM(kCancelButton, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(screen.wizard, kCancelButton)));
  if (!WaitFor(ms, screen, [](const Screen& s) { return s.box != nullptr || s.ended; }))
    return kNoWindow;
  if (screen.box == nullptr) return kDone;
  PrintWindow(L"box", screen.box);
  return kMessageBox;
}

int Answer(int button, UINT ms) {
  Screen screen;
  if (!WaitFor(ms, screen, [](const Screen& s) { return s.box != nullptr; })) return kNoWindow;
  HWND box = screen.box;
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
  return WaitFor(ms, screen, [&](const Screen& s) { return s.box != box; }) ? kDone : kNoWindow;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM lParam) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  if (IsWindowVisible(window) && ProgramOf(process_id) == program_name)
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(window);
  return TRUE;
}

// The editor's title names the file once it has read it.
int Shown(const std::wstring& name, UINT ms) {
  const ULONGLONG end = GetTickCount64() + ms;
  for (;;) {
    std::vector<HWND> windows;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    for (HWND window : windows) {
      if (TitleOf(window).rfind(name, 0) != 0) continue;
      for (HWND control : Controls(window)) {
        if (LowerCase(ClassOf(control)) != L"edit") continue;
        Print(Escaped(TextOf(control)));
        return kDone;
      }
    }
    if (GetTickCount64() >= end) return kNoWindow;
    Sleep(20);
  }
}

bool ProgramRuns() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return true;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  bool found = false;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
       more = Process32NextW(snapshot, &entry))
    found = LowerCase(entry.szExeFile) == program_name;
  CloseHandle(snapshot);
  return found;
}

int WaitForExit(UINT ms) {
  const ULONGLONG end = GetTickCount64() + ms;
  while (ProgramRuns()) {
    if (GetTickCount64() >= end) return kNoWindow;
    Sleep(20);
  }
  return kDone;
}

int Shortcut(const std::wstring& file) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return kUsage;
  int result = kNoWindow;
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* persisted = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persisted)))) {
      wchar_t text[MAX_PATH * 4] = {};
      if (SUCCEEDED(persisted->Load(file.c_str(), STGM_READ))) {
        // The raw path: SLGP_RAWPATH keeps variables as stored.
        if (SUCCEEDED(link->GetPath(text, MAX_PATH * 4, nullptr, SLGP_RAWPATH))) {
          Print(std::wstring(L"target\t") + Escaped(text));
        }
        text[0] = L'\0';
        if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH * 4))) {
          Print(std::wstring(L"folder\t") + Escaped(text));
          result = kDone;
        }
      }
      persisted->Release();
    }
    link->Release();
  }
  CoUninitialize();
  return result;
}

int Usage() {
  std::fputs(
      "usage: package_probe PROGRAM.exe walk MS | close MS | answer ID MS | shown NAME MS |\n"
      "       wait-exit MS | shortcut LNK\n",
      stderr);
  return kUsage;
}

int Run(const std::vector<std::wstring>& args) {
  if (args.size() < 3) return Usage();
  program_name = LowerCase(args[0]);
  const std::wstring& command = args[1];
  const UINT ms = std::wcstoul(args.back().c_str(), nullptr, 10);
  if (command == L"walk" && args.size() == 3) return Walk(ms);
  if (command == L"close" && args.size() == 3) return Close(ms);
  if (command == L"answer" && args.size() == 4)
    return Answer(static_cast<int>(std::wcstol(args[2].c_str(), nullptr, 10)), ms);
  if (command == L"shown" && args.size() == 4) return Shown(args[2], ms);
  if (command == L"wait-exit" && args.size() == 3) return WaitForExit(ms);
  if (command == L"shortcut" && args.size() == 3) return Shortcut(args[2]);
  return Usage();
}

}  // namespace

int main() {
  // The arguments as UTF-16, whatever the code page.
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) return Usage();
  std::vector<std::wstring> args(argv + 1, argv + argc);
  LocalFree(argv);
  // No CR before each LF: the lines go to a test that reads them as text.
  _setmode(_fileno(stdout), _O_BINARY);
  return Run(args);
}
