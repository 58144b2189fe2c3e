// Times of the Windows output area on the full 32-bit range, as the user
// meets them: taking a command's text, repainting, the keys that go far, a
// step and a click, an edit of the whole text, a relayout (the keys of a
// sequence also each on its own); what a screen
// reader reads after a key, beside a system EDIT read the same way. Each is
// the median of several runs, in milliseconds, the paint it causes included.
// Then ListRange per number into the area, beside the same listing into an
// area that only holds its text and beside the decade generator writing its
// characters (decade_generator.h), at 1..10^6, 1..10^8 and over the full
// range.
#include <windows.h>
// After windows.h, which they need.
#include <ole2.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "bench/decade_generator.h"
#include "components/handler_dispatch.h"
#include "components/win32/output_area_window.h"
#include "components/win32/wide_text.h"
#include "listing/list_range.h"
#include "listing/memory_area.h"

namespace components {

void HandleEscapedError() noexcept { std::fprintf(stderr, "an error reached the display\n"); }

}  // namespace components

namespace {

HWND host = nullptr;
components::OutputAreaWindow* area = nullptr;

double Now() {
  LARGE_INTEGER counter;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(counter.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The message loop until it is idle: the deferred refresh, paints, input.
void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (IsDialogMessageW(host, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  UpdateWindow(area->Handle());
}

// A key as the area receives it, with its modifiers held in the thread's
// key state, and the paint it asks for: the area's own cost, without the
// input queue's.
void Keys(std::vector<WORD> chord) {
  BYTE state[256];
  GetKeyboardState(state);
  BYTE held[256];
  std::copy(std::begin(state), std::end(state), held);
  for (std::size_t i = 0; i + 1 < chord.size(); ++i) held[chord[i]] = 0x80;
  SetKeyboardState(held);
  SendMessageW(area->Handle(), WM_KEYDOWN, chord.back(), 1);
  SendMessageW(area->Handle(), WM_KEYUP, chord.back(), 0xC0000001);
  SetKeyboardState(state);
  UpdateWindow(area->Handle());
}

listing::AreaText FullRange() {
  listing::AreaText text;
  text.AppendListing({-2147483647 - 1, 2147483647});
  return text;
}

void Report(
    const char* name, int runs, const std::function<void()>& action,
    const std::function<void()>& before = [] {}) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    before();
    const double start = Now();
    action();
    times.push_back(Now() - start);
  }
  std::sort(times.begin(), times.end());
  std::printf("%-52s %10.3f ms\n", name, times[times.size() / 2]);
}

// Each key of a sequence on its own: the sequence runs again and again, so
// that each key starts where the one before it left the area, and each
// key's median is shown.
void ReportEach(int runs, const std::vector<std::pair<const char*, std::vector<WORD>>>& keys) {
  std::vector<std::vector<double>> times(keys.size());
  for (int run = 0; run < runs; ++run) {
    for (std::size_t key = 0; key < keys.size(); ++key) {
      const double start = Now();
      Keys(keys[key].second);
      times[key].push_back(Now() - start);
    }
  }
  for (std::size_t key = 0; key < keys.size(); ++key) {
    std::sort(times[key].begin(), times[key].end());
    const std::string name = std::string("  of which ") + keys[key].first;
    std::printf("%-52s %10.3f ms\n", name.c_str(), times[key][times[key].size() / 2]);
  }
}

listing::AreaText Listing(std::int32_t lower, std::int32_t upper) {
  listing::AreaText text;
  text.AppendListing({lower, upper});
  return text;
}

// What a screen reader reads of an edit control after the caret moved: the
// selection, the caret's line and its text.
void ReadCaretLine(HWND control) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  const LRESULT line = SendMessageW(control, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0);
  const LRESULT first = SendMessageW(control, EM_LINEINDEX, static_cast<WPARAM>(-1), 0);
  const LRESULT length = SendMessageW(control, EM_LINELENGTH, static_cast<WPARAM>(first), 0);
  std::wstring text(static_cast<std::size_t>(std::max<LRESULT>(length, 1)), L'\0');
  text[0] = static_cast<wchar_t>(text.size());
  SendMessageW(control, EM_GETLINE, static_cast<WPARAM>(line),
               reinterpret_cast<LPARAM>(text.data()));
}

// And of its MSAA object: the object, its name and its value.
void ReadObject(HWND control) {
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                        reinterpret_cast<void**>(&object)))) {
    return;
  }
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  object->get_accName(self, &text);
  SysFreeString(text);
  text = nullptr;
  object->get_accValue(self, &text);
  SysFreeString(text);
  object->Release();
}

}  // namespace

int main() {
  OleInitialize(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = L"TarveloOutputAreaBench";
  RegisterClassW(&windowClass);
  host = CreateWindowExW(WS_EX_CONTROLPARENT, windowClass.lpszClassName, L"Тарвело",
                         WS_OVERLAPPEDWINDOW | WS_VISIBLE, 192, 107, 678, 388, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
  HFONT font =
      CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
  components::OutputAreaWindow output(host, RECT{192, 32, 665, 345}, font, 100);
  area = &output;
  output.SetMaxLength(256);
  output.SetWantReturns(false);
  SetForegroundWindow(host);
  SetFocus(output.Handle());
  Pump();

  Report("SetText(full range), refresh and paint", 15, [] {
    area->SetText(FullRange());
    Pump();
  });
  Report("repaint of the whole area (full range)", 25, [] {
    InvalidateRect(area->Handle(), nullptr, FALSE);
    UpdateWindow(area->Handle());
  });
  Report("Ctrl+End then Ctrl+Home (full range)", 15, [] {
    Keys({VK_CONTROL, VK_END});
    Keys({VK_CONTROL, VK_HOME});
  });
  ReportEach(15, {{"Ctrl+End", {VK_CONTROL, VK_END}}, {"Ctrl+Home", {VK_CONTROL, VK_HOME}}});
  Report(
      "a typed character at the start (full range)", 15,
      [] {
        SendMessageW(area->Handle(), WM_CHAR, L'7', 1);
        UpdateWindow(area->Handle());
      },
      [] { area->SetMaxLength(0); });
  area->SetMaxLength(256);
  Report("scroll bar: a line down (full range)", 25, [] {
    SendMessageW(area->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    UpdateWindow(area->Handle());
  });
  Report("PageDown (full range)", 25, [] { Keys({VK_NEXT}); });
  // Each step and each hit finds where characters start around it.
  Report("Right then Left (full range)", 25, [] {
    Keys({VK_RIGHT});
    Keys({VK_LEFT});
  });
  Report("a click in the middle of a line (full range)", 25, [] {
    SendMessageW(area->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(230, 40));
    SendMessageW(area->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(230, 40));
    UpdateWindow(area->Handle());
  });
  Report("Ctrl+A, Delete, Ctrl+Z (full range)", 15, [] {
    Keys({VK_CONTROL, 'A'});
    Keys({VK_DELETE});
    Keys({VK_CONTROL, 'Z'});
  });
  ReportEach(
      15, {{"Ctrl+A", {VK_CONTROL, 'A'}}, {"Delete", {VK_DELETE}}, {"Ctrl+Z", {VK_CONTROL, 'Z'}}});
  Report("resize by one pixel: relayout and paint (full range)", 15, [] {
    static int grow = 1;
    RECT bounds;
    GetWindowRect(area->Handle(), &bounds);
    SetWindowPos(area->Handle(), nullptr, 0, 0, bounds.right - bounds.left + grow,
                 bounds.bottom - bounds.top, SWP_NOMOVE | SWP_NOZORDER);
    grow = -grow;
    Pump();
  });
  // The listing per number, in nanoseconds: the window's area (its refresh
  // and paint after the time), an area that only holds its text, and the
  // generator, in turn for each range.
  const struct {
    const char* name;
    std::int32_t lower;
    std::int32_t upper;
    int runs;
  } ranges[] = {{"1..10^6", 1, 1000000, 5},
                {"1..10^8", 1, 100000000, 3},
                {"the full range", -2147483647 - 1, 2147483647, 1}};
  std::vector<char> buffer;
  for (const auto& range : ranges) {
    const std::string lower = std::to_string(range.lower);
    const std::string upper = std::to_string(range.upper);
    const double numbers = static_cast<double>(range.upper) - range.lower + 1;
    const auto perNumber = [numbers](double ms) { return ms * 1e6 / numbers; };
    std::vector<double> window;
    std::vector<double> memory;
    std::vector<double> generator;
    for (int run = 0; run < range.runs; ++run) {
      double start = Now();
      listing::ListRange(lower, upper, *area);
      window.push_back(Now() - start);
      Pump();
      start = Now();
      {
        listing::MemoryArea memoryArea;
        listing::ListRange(lower, upper, memoryArea);
      }
      memory.push_back(Now() - start);
      start = Now();
      volatile char last = bench::GenerateListing({range.lower, range.upper}, buffer);
      (void)last;
      generator.push_back(Now() - start);
    }
    for (auto* times : {&window, &memory, &generator}) std::sort(times->begin(), times->end());
    std::printf(
        "ListRange %-14s per number: window %.2f ns, MemoryArea %.2f ns, generator %.2f ns"
        " (window %.0f ms)\n",
        range.name, perNumber(window[window.size() / 2]), perNumber(memory[memory.size() / 2]),
        perNumber(generator[generator.size() / 2]), window[window.size() / 2]);
  }

  // A screen reader after Ctrl+End: the area on the full range, a system
  // EDIT on 1..100 (it holds no more than a few megabytes).
  area->SetText(FullRange());
  Pump();
  Keys({VK_CONTROL, VK_END});
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE,
                              0, 0, 473, 313, host, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SetWindowTextW(edit, components::Widen(Listing(1, 100).ToString()).c_str());
  SendMessageW(edit, EM_SETSEL, 392, 392);
  Report("caret's line by the edit messages (full range)", 25,
         [] { ReadCaretLine(area->Handle()); });
  Report("caret's line by the edit messages (system EDIT, 1..100)", 25,
         [edit] { ReadCaretLine(edit); });
  Report("MSAA object, name and value (full range)", 25, [] { ReadObject(area->Handle()); });
  Report("MSAA object, name and value (system EDIT, 1..100)", 25, [edit] { ReadObject(edit); });
  Report("Up, then the caret's line read (full range)", 25, [] {
    Keys({VK_UP});
    ReadCaretLine(area->Handle());
  });
  // A text offered whole, up to 1,048,576 characters, is read again at
  // each edit, to tell readers what changed; a longer one only around the
  // caret.
  DestroyWindow(edit);
  area->SetMaxLength(0);
  for (const std::int32_t upper : {144000, 150000}) {
    area->SetText(Listing(1, upper));
    Pump();
    Keys({VK_CONTROL, VK_END});
    const std::string name = "a character typed and erased, 1.." + std::to_string(upper) +
                             (upper == 144000 ? " (offered whole)" : " (lines around)");
    Report(name.c_str(), 15, [] {
      SendMessageW(area->Handle(), WM_CHAR, L'7', 1);
      UpdateWindow(area->Handle());
      Keys({VK_BACK});
    });
  }
  area = nullptr;
  return 0;
}
