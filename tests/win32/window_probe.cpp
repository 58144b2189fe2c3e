// window_probe [--program NAME.exe] COMMAND [ARG...]
//
// Looks at the program's windows from another process of the same Wine
// prefix (or Windows session), as the end-to-end test needs them, and prints
// what it finds in UTF-8, one item a line, fields separated by tabs:
//
//   layout [main|box|dialog]  the window, its client area and every control:
//       window  CLASS LEFT TOP WIDTH HEIGHT enabled|disabled STYLE TITLE
//               (the outer rect, in screen coordinates; STYLE in hex)
//       client  WIDTH HEIGHT
//       work-area LEFT TOP WIDTH HEIGHT  (of the window's monitor: the
//               screen without its taskbars, in screen coordinates)
//       control CLASS ID LEFT TOP WIDTH HEIGHT enabled|disabled
//               visible|hidden focused|- TEXT            (rect in client coordinates)
//     main: the program's main window, titled "Тарвело"; box: the program's
//     message box with that same title; dialog: any other dialog of the
//     program (the save dialog).
//   text CONTROL     a control's whole text (WM_GETTEXT; the first 16 Mi
//                    characters of a longer one), CONTROL being CLASS#N (the
//                    Nth control of that class in creation order) or the
//                    control's text itself; layout shows 1000 characters
//   area             the output area: "length N", "version N", "lines N",
//                    "top-line N", "selection ANCHOR CARET"
//   tail N           the output area's last N characters
//   wait-tail TEXT MS  waits until the output area's text ends with TEXT:
//                    prints "watching" once it has read the text a first
//                    time, then "seen UNIX-MS", the wall-clock time it saw it
//   wait-window MS   waits for the main window
//   wait-gone MS     waits until the program has no window titled "Тарвело"
//   font FACE PIXELS  the font this prefix gives for FACE at a character
//                    height of PIXELS: "FAMILY LINE-HEIGHT", what sizes that
//                    follow the font are made of (GDI handles stay in their
//                    process, so the program's own font is made again here)
//
// As a screen reader reads a control (CONTROL as for text):
//   msaa CONTROL     its MSAA object (AccessibleObjectFromWindow, OBJID_CLIENT):
//                    "name TEXT", "role N ROLE-TEXT", "state HEX WORD...",
//                    "value TEXT"
//   edit CONTROL     the edit messages: "length N" (WM_GETTEXTLENGTH),
//                    "selection START END" (EM_GETSEL), "line-count N",
//                    "first-visible N", "limit N"; of the caret's line (the
//                    line of EM_LINEINDEX -1) "caret-line N", "caret-line-start
//                    N", "caret-line-length N", "caret-line-text TEXT"
//                    (WM_GETTEXT's at the line's offsets, as screen readers
//                    read it) and "caret-line-got TEXT" (EM_GETLINE's: under
//                    Wine 20 characters at most); "caret-at X Y", where the
//                    system caret stands (GetGUIThreadInfo) in the control's
//                    client coordinates, and "char-at-caret N", the index of
//                    the character there (EM_CHARFROMPOS)
//   wait-event KIND CONTROL MS  waits for a WinEvent of the control:
//                    KIND value (EVENT_OBJECT_VALUECHANGE of its client
//                    object), caret (EVENT_OBJECT_LOCATIONCHANGE of
//                    OBJID_CARET) or selection
//                    (EVENT_OBJECT_TEXTSELECTIONCHANGED of its client
//                    object); prints "watching" once listening, then "seen"
//
// In texts a tab, a line break and a backslash are written \t, \n, \r, \\.
// Exit codes: 0 found (and done), 1 the window is not there (or did not come
// or go in time), 2 usage, 3 the control is not there or does not answer.
// --program limits the search to windows of processes whose program file
// has that name.

#include <windows.h>
// After windows.h, which they need.
#include <fcntl.h>
#include <io.h>
#include <oleacc.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "components/win32/output_area_probe.h"
#include "tests/win32/probe_print.h"

namespace {

constexpr wchar_t kTitle[] = L"Тарвело";
constexpr wchar_t kDialogClass[] = L"#32770";
constexpr wchar_t kOutputAreaClass[] = L"TarveloOutputArea";
// A window that does not answer within this time counts as not answering.
constexpr UINT kAnswerMs = 5000;
// The most of a control's text that layout shows, and that text reads (the
// output area may hold gigabytes; tail reads its end).
constexpr DWORD_PTR kLayoutText = 1000;
constexpr DWORD_PTR kWholeText = DWORD_PTR{1} << 24;

enum ExitCode { kFound = 0, kNoWindow = 1, kUsage = 2, kNoControl = 3 };

using probe_print::Escaped;
using probe_print::Print;

std::wstring Number(std::int64_t value) { return std::to_wstring(value); }

std::wstring Hex(LONG value) {
  wchar_t text[16] = {};
  std::swprintf(text, 16, L"%08lX", static_cast<unsigned long>(value));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

// The caption of a top-level window, which the system keeps itself: no
// message goes to the window, so a busy program still has one.
std::wstring TitleOf(HWND window) {
  std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  title.resize(static_cast<std::size_t>(
      GetWindowTextW(window, title.data(), static_cast<int>(title.size()))));
  return title;
}

// A control's text through WM_GETTEXT, which the system copies across
// processes: its first `limit` UTF-16 units at most. Nothing when the control
// does not answer.
std::optional<std::wstring> TextOf(HWND control, DWORD_PTR limit) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &length))
    return std::nullopt;
  if (length > limit) length = limit;
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, kAnswerMs, &copied))
    return std::nullopt;
  text.resize(copied < length ? copied : length);
  return text;
}

std::wstring LowerCase(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// The program file's name without its folder, lower case.
std::wstring ProgramOf(HWND window) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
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

struct Search {
  std::wstring program;  // empty: any program but this one
  std::vector<HWND> found;
};

BOOL CALLBACK CollectTopLevel(HWND window, LPARAM lParam) {
  auto& search = *reinterpret_cast<Search*>(lParam);
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  if (process_id == GetCurrentProcessId() || !IsWindowVisible(window)) return TRUE;
  if (!search.program.empty() && ProgramOf(window) != search.program) return TRUE;
  search.found.push_back(window);
  return TRUE;
}

std::wstring program_name;

std::vector<HWND> VisibleTopLevelWindows() {
  Search search{program_name, {}};
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The main window: titled "Тарвело", owned by no window, not a dialog.
HWND MainWindow() {
  for (HWND window : VisibleTopLevelWindows())
    if (GetWindow(window, GW_OWNER) == nullptr && TitleOf(window) == kTitle &&
        ClassOf(window) != kDialogClass)
      return window;
  return nullptr;
}

DWORD ProcessOf(HWND window) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  return process_id;
}

// A dialog of the program's process: the message box (titled as the
// program) or another one (the save dialog).
HWND ProgramDialog(bool messageBox) {
  HWND main = MainWindow();
  if (main == nullptr) return nullptr;
  for (HWND window : VisibleTopLevelWindows())
    if (ProcessOf(window) == ProcessOf(main) && ClassOf(window) == kDialogClass &&
        (TitleOf(window) == kTitle) == messageBox)
      return window;
  return nullptr;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM lParam) {
  reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(child);
  return TRUE;
}

// Every window inside top, in the system's order: for controls made one
// after another, the order they were made in.
std::vector<HWND> Controls(HWND top) {
  std::vector<HWND> controls;
  EnumChildWindows(top, CollectChild, reinterpret_cast<LPARAM>(&controls));
  return controls;
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

int PrintLayout(HWND top) {
  RECT outer{};
  GetWindowRect(top, &outer);
  RECT client{};
  GetClientRect(top, &client);
  Print(L"window\t" + ClassOf(top) + L"\t" + Number(outer.left) + L"\t" + Number(outer.top) +
        L"\t" + Number(outer.right - outer.left) + L"\t" + Number(outer.bottom - outer.top) +
        L"\t" + (IsWindowEnabled(top) ? L"enabled" : L"disabled") + L"\t" +
        Hex(GetWindowLongW(top, GWL_STYLE)) + L"\t" + Escaped(TitleOf(top)));
  Print(L"client\t" + Number(client.right) + L"\t" + Number(client.bottom));
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromWindow(top, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& work = monitor.rcWork;
    Print(L"work-area\t" + Number(work.left) + L"\t" + Number(work.top) + L"\t" +
          Number(work.right - work.left) + L"\t" + Number(work.bottom - work.top));
  }
  const HWND focus = FocusOf(top);
  for (HWND control : Controls(top)) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, top, reinterpret_cast<POINT*>(&rect), 2);
    const std::optional<std::wstring> text = TextOf(control, kLayoutText);
    Print(L"control\t" + ClassOf(control) + L"\t" + Number(GetDlgCtrlID(control)) + L"\t" +
          Number(rect.left) + L"\t" + Number(rect.top) + L"\t" + Number(rect.right - rect.left) +
          L"\t" + Number(rect.bottom - rect.top) + L"\t" +
          (IsWindowEnabled(control) ? L"enabled" : L"disabled") + L"\t" +
          (IsWindowVisible(control) ? L"visible" : L"hidden") + L"\t" +
          (control == focus ? L"focused" : L"-") + L"\t" +
          (text ? Escaped(*text) : L"(no answer)"));
  }
  return kFound;
}

// CLASS#N, the Nth control of that class (case does not matter), or the
// control whose text is the selector.
HWND FindControl(HWND top, const std::wstring& selector) {
  const auto hash = selector.rfind(L'#');
  const std::vector<HWND> controls = Controls(top);
  if (hash != std::wstring::npos && hash > 0) {
    const std::wstring wanted = LowerCase(selector.substr(0, hash));
    const int index = std::wcstol(selector.c_str() + hash + 1, nullptr, 10);
    int seen = 0;
    for (HWND control : controls)
      if (LowerCase(ClassOf(control)) == wanted && ++seen == index) return control;
    return nullptr;
  }
  for (HWND control : controls)
    if (TextOf(control, selector.size() + 1) == selector) return control;
  return nullptr;
}

HWND OutputArea(HWND top) {
  for (HWND control : Controls(top))
    if (ClassOf(control) == kOutputAreaClass) return control;
  return nullptr;
}

// The output area's range through its own message; nothing when it does
// not answer in time (it answers only between commands).
std::optional<components::OutputAreaRange> ReadRange(HWND area, std::uint64_t from,
                                                     std::uint64_t count, UINT timeoutMs) {
  return components::ReadOutputAreaRange(area, from, count, timeoutMs);
}

std::optional<components::OutputAreaRange> ReadTail(HWND area, std::uint64_t characters,
                                                    UINT timeoutMs) {
  const auto whole = ReadRange(area, 0, 0, timeoutMs);
  if (!whole) return std::nullopt;
  const std::uint64_t length = whole->header.length;
  const std::uint64_t from = length > characters ? length - characters : 0;
  return ReadRange(area, from, length - from, timeoutMs);
}

std::uint64_t UnixMilliseconds() {
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  const std::uint64_t ticks = (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
  constexpr std::uint64_t kUnixEpoch = 116444736000000000;  // 1970 in 100 ns since 1601
  return (ticks - kUnixEpoch) / 10000;
}

// Waits up to ms for found() to hold, looking every 20 ms.
template <typename Found>
bool WaitFor(UINT ms, Found found) {
  const ULONGLONG end = GetTickCount64() + ms;
  for (;;) {
    if (found()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(20);
  }
}

int Usage();

// --- As a screen reader reads a control -------------------------------------------

// A BSTR's text; the BSTR is freed.
std::wstring Taken(BSTR text) {
  std::wstring taken = text != nullptr ? std::wstring(text, SysStringLen(text)) : std::wstring();
  SysFreeString(text);
  return taken;
}

std::wstring StateWords(LONG state) {
  struct Word {
    LONG flag;
    const wchar_t* word;
  };
  static constexpr Word kWords[] = {
      {STATE_SYSTEM_FOCUSED, L"focused"},       {STATE_SYSTEM_FOCUSABLE, L"focusable"},
      {STATE_SYSTEM_READONLY, L"read-only"},    {STATE_SYSTEM_UNAVAILABLE, L"unavailable"},
      {STATE_SYSTEM_INVISIBLE, L"invisible"},   {STATE_SYSTEM_PROTECTED, L"protected"},
      {STATE_SYSTEM_SELECTABLE, L"selectable"}, {STATE_SYSTEM_MULTISELECTABLE, L"multiselectable"},
  };
  std::wstring words;
  for (const Word& word : kWords) {
    if ((state & word.flag) != 0) words += L"\t" + std::wstring(word.word);
  }
  return words;
}

int PrintAccessible(HWND control) {
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                        reinterpret_cast<void**>(&object))) ||
      object == nullptr) {
    return kNoControl;
  }
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  if (object->get_accName(self, &text) == S_OK) Print(L"name\t" + Escaped(Taken(text)));
  VARIANT role{};
  if (object->get_accRole(self, &role) == S_OK && role.vt == VT_I4) {
    wchar_t roleText[128] = {};
    GetRoleTextW(static_cast<DWORD>(role.lVal), roleText, 128);
    Print(L"role\t" + Number(role.lVal) + L"\t" + roleText);
  }
  VARIANT state{};
  if (object->get_accState(self, &state) == S_OK && state.vt == VT_I4) {
    Print(L"state\t" + Hex(state.lVal) + StateWords(state.lVal));
  }
  text = nullptr;
  if (object->get_accValue(self, &text) == S_OK) Print(L"value\t" + Escaped(Taken(text)));
  object->Release();
  return kFound;
}

// The edit messages as another process sends them: the system copies the
// buffers of those below WM_USER (EM_GETSEL's, EM_GETLINE's) between the
// processes, as it does WM_GETTEXT's.
int PrintEditReading(HWND control) {
  bool answered = true;
  const auto send = [control, &answered](UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(control, message, wParam, lParam, SMTO_ABORTIFHUNG, kAnswerMs,
                             &result)) {
      answered = false;
    }
    return static_cast<LRESULT>(result);
  };
  Print(L"length\t" + Number(send(WM_GETTEXTLENGTH)));
  DWORD start = 0;
  DWORD end = 0;
  send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  Print(L"selection\t" + Number(start) + L"\t" + Number(end));
  Print(L"line-count\t" + Number(send(EM_GETLINECOUNT)));
  Print(L"first-visible\t" + Number(send(EM_GETFIRSTVISIBLELINE)));
  Print(L"limit\t" + Number(static_cast<DWORD>(send(EM_GETLIMITTEXT))));
  const LRESULT lineStart = send(EM_LINEINDEX, static_cast<WPARAM>(-1));
  const LRESULT line = send(EM_LINEFROMCHAR, static_cast<WPARAM>(lineStart));
  Print(L"caret-line\t" + Number(line));
  Print(L"caret-line-start\t" + Number(lineStart));
  const LRESULT lineLength = send(EM_LINELENGTH, static_cast<WPARAM>(lineStart));
  Print(L"caret-line-length\t" + Number(lineLength));
  // The line as screen readers read an edit control's: from its text, at
  // the line's offsets.
  const std::optional<std::wstring> whole = TextOf(control, kWholeText);
  if (!whole) answered = false;
  const std::wstring shown = whole.value_or(std::wstring());
  Print(L"caret-line-text\t" +
        Escaped(lineStart >= 0 && static_cast<std::size_t>(lineStart) <= shown.size()
                    ? shown.substr(static_cast<std::size_t>(lineStart),
                                   static_cast<std::size_t>(std::max<LRESULT>(0, lineLength)))
                    : std::wstring()));
  // And through EM_GETLINE, the buffer's size in its first unit. Wine hands
  // the control a buffer of 20 units from another process, whatever that
  // size says: there this is the line's first 20 characters at most.
  std::wstring text(1024, L'\0');
  text[0] = static_cast<wchar_t>(text.size());
  const LRESULT copied =
      send(EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  Print(L"caret-line-got\t" + Escaped(text));
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(control, nullptr), &thread) &&
      thread.hwndCaret == control) {
    Print(L"caret-at\t" + Number(thread.rcCaret.left) + L"\t" + Number(thread.rcCaret.top));
    const LRESULT at =
        send(EM_CHARFROMPOS, 0, MAKELPARAM(thread.rcCaret.left, thread.rcCaret.top + 1));
    Print(L"char-at-caret\t" + Number(at == -1 ? -1 : LOWORD(at)));
  }
  return answered ? kFound : kNoControl;
}

// What wait-event looks for, and whether it came.
struct Awaited {
  HWND control;
  DWORD event;
  LONG object;
  bool seen = false;
} awaited{};

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG /*child*/,
                         DWORD, DWORD) {
  if (window == awaited.control && event == awaited.event && object == awaited.object)
    awaited.seen = true;
}

int WaitForEvent(HWND control, const std::wstring& kind, UINT ms) {
  if (kind == L"value") {
    awaited = {control, EVENT_OBJECT_VALUECHANGE, OBJID_CLIENT};
  } else if (kind == L"caret") {
    awaited = {control, EVENT_OBJECT_LOCATIONCHANGE, OBJID_CARET};
  } else if (kind == L"selection") {
    awaited = {control, EVENT_OBJECT_TEXTSELECTIONCHANGED, OBJID_CLIENT};
  } else {
    return Usage();
  }
  DWORD processId = 0;
  GetWindowThreadProcessId(control, &processId);
  // Out of context: the events come to this thread's queue.
  HWINEVENTHOOK hook = SetWinEventHook(awaited.event, awaited.event, nullptr, OnWinEvent, processId,
                                       0, WINEVENT_OUTOFCONTEXT);
  if (hook == nullptr) return kNoControl;
  Print(L"watching");
  const bool seen = WaitFor(ms, [] {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    return awaited.seen;
  });
  UnhookWinEvent(hook);
  if (!seen) return kNoControl;
  Print(L"seen");
  return kFound;
}

int Usage() {
  std::fputs(
      "usage: window_probe [--program NAME.exe] layout [main|box|dialog] | text CONTROL | area |\n"
      "       tail N | wait-tail TEXT MS | wait-window MS | wait-gone MS | font FACE PIXELS |\n"
      "       msaa CONTROL | edit CONTROL |\n"
      "       wait-event value|caret|selection CONTROL MS\n",
      stderr);
  return kUsage;
}

int Run(const std::vector<std::wstring>& args) {
  if (args.empty()) return Usage();
  const std::wstring& command = args[0];
  const auto argument = [&](std::size_t i) { return i < args.size() ? args[i] : std::wstring(); };

  if (command == L"wait-window") {
    const UINT ms = std::wcstoul(argument(1).c_str(), nullptr, 10);
    return WaitFor(ms, [] { return MainWindow() != nullptr; }) ? kFound : kNoWindow;
  }
  if (command == L"wait-gone") {
    const UINT ms = std::wcstoul(argument(1).c_str(), nullptr, 10);
    return WaitFor(ms,
                   [] {
                     for (HWND window : VisibleTopLevelWindows())
                       if (TitleOf(window) == kTitle) return false;
                     return true;
                   })
               ? kFound
               : kNoWindow;
  }

  if (command == L"font" && args.size() == 3) {
    const int pixels = std::wcstol(args[2].c_str(), nullptr, 10);
    HFONT font = CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, args[1].c_str());
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    std::wstring family(LF_FACESIZE, L'\0');
    if (const UINT size = GetOutlineTextMetricsW(dc, 0, nullptr); size != 0) {
      std::vector<char> buffer(size);
      auto* outline = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
      GetOutlineTextMetricsW(dc, size, outline);
      family = reinterpret_cast<const wchar_t*>(
          buffer.data() + reinterpret_cast<std::size_t>(outline->otmpFamilyName));
    } else {
      family.resize(static_cast<std::size_t>(GetTextFaceW(dc, LF_FACESIZE, family.data())));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    Print(family + L"\t" + Number(metrics.tmHeight));
    return kFound;
  }

  HWND main = MainWindow();
  if (main == nullptr) {
    std::fputs(
        "window_probe: no window titled \"\xD0\xA2\xD0\xB0\xD1\x80\xD0\xB2\xD0\xB5\xD0\xBB"
        "\xD0\xBE\"\n",
        stderr);
    return kNoWindow;
  }
  if (command == L"layout") {
    const std::wstring which = args.size() > 1 ? args[1] : L"main";
    if (which == L"main") return PrintLayout(main);
    if (which != L"box" && which != L"dialog") return Usage();
    HWND dialog = ProgramDialog(which == L"box");
    return dialog != nullptr ? PrintLayout(dialog) : kNoWindow;
  }
  if ((command == L"msaa" || command == L"edit") && args.size() == 2) {
    HWND control = FindControl(main, args[1]);
    if (control == nullptr) return kNoControl;
    return command == L"msaa" ? PrintAccessible(control) : PrintEditReading(control);
  }
  if (command == L"wait-event" && args.size() == 4) {
    HWND control = FindControl(main, args[2]);
    if (control == nullptr) return kNoControl;
    return WaitForEvent(control, args[1], std::wcstoul(args[3].c_str(), nullptr, 10));
  }
  if (command == L"text" && args.size() == 2) {
    HWND control = FindControl(main, args[1]);
    const std::optional<std::wstring> text =
        control != nullptr ? TextOf(control, kWholeText) : std::optional<std::wstring>();
    if (!text) return kNoControl;
    Print(Escaped(*text));
    return kFound;
  }

  HWND area = OutputArea(main);
  if (area == nullptr) return kNoControl;
  if (command == L"area") {
    const auto range = ReadRange(area, 0, 0, kAnswerMs);
    if (!range) return kNoControl;
    const auto& h = range->header;
    Print(L"length\t" + std::to_wstring(h.length));
    Print(L"version\t" + std::to_wstring(h.textVersion));
    Print(L"lines\t" + std::to_wstring(h.lineCount));
    Print(L"top-line\t" + std::to_wstring(h.topLine));
    Print(L"selection\t" + std::to_wstring(h.anchor) + L"\t" + std::to_wstring(h.caret));
    return kFound;
  }
  if (command == L"tail" && args.size() == 2) {
    const auto tail = ReadTail(area, std::wcstoull(args[1].c_str(), nullptr, 10), kAnswerMs);
    if (!tail) return kNoControl;
    Print(Escaped(tail->text));
    return kFound;
  }
  if (command == L"wait-tail" && args.size() == 3) {
    const std::wstring& wanted = args[1];
    const UINT ms = std::wcstoul(args[2].c_str(), nullptr, 10);
    // Each look waits for the program to answer: while a command runs, the
    // answer comes the moment it ends.
    bool first = true;
    const bool seen = WaitFor(ms, [&] {
      const auto tail = ReadTail(area, wanted.size(), ms);
      if (tail && std::exchange(first, false)) Print(L"watching");
      return tail && tail->text == wanted;
    });
    if (!seen) return kNoControl;
    Print(L"seen\t" + std::to_wstring(UnixMilliseconds()));
    return kFound;
  }
  return Usage();
}

}  // namespace

int main() {
  // Places and sizes as the screen has them: Wine 10, as Windows does, gives
  // a program that does not say it is DPI-aware the places of a DPI-aware
  // one's windows scaled down to 96 dpi.
  SetProcessDPIAware();
  // The arguments as UTF-16, whatever the code page.
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr) return Usage();
  std::vector<std::wstring> args(argv + 1, argv + argc);
  LocalFree(argv);
  // No CR before each LF: the lines go to a test that reads them as text.
  _setmode(_fileno(stdout), _O_BINARY);
  // MSAA objects of other processes come through COM.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (args.size() >= 2 && args[0] == L"--program") {
    program_name = LowerCase(args[1]);
    args.erase(args.begin(), args.begin() + 2);
  }
  return Run(args);
}
