// How other programs read the Windows output area, screen readers among
// them: the edit messages and WM_GETTEXT beside a system multi-line EDIT of
// the same size, font and text under the same system, on the full range the
// view around the caret, the MSAA object, the events a screen reader
// follows, and the range message, from another process too.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>
// After windows.h, which it needs.
#include <oleacc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "components/win32/output_area_probe.h"
#include "components/win32/output_area_readers.h"
#include "components/win32/output_area_window.h"
#include "components/win32/wide_text.h"
#include "tests/win32/googletest_under_wine.h"
#include "tests/win32/output_area_fixture.h"

namespace {

using components::OutputAreaWindow;
using output_area_fixture::CreateWindowFont;
using output_area_fixture::FullRangeText;
using output_area_fixture::Listing;
using output_area_fixture::RegisterHostClass;

constexpr wchar_t kHostClass[] = L"TarveloReadingTestHost";
const RECT kAreaBounds{192, 32, 192 + 473, 32 + 313};

class ReadingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterHostClass(kHostClass); }

  void SetUp() override {
    font = CreateWindowFont();
    static const HWND shared = CreateWindowExW(
        WS_EX_CONTROLPARENT, kHostClass, L"Тарвело", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1200,
        420, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    host = shared;
    area = std::make_unique<OutputAreaWindow>(host, kAreaBounds, font, 100);
    // The system's edit control beside it, its text as wide as the area's:
    // the same client width, and the area's margins.
    edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE, 700, 32, 473, 313,
                           host, reinterpret_cast<HMENU>(101), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                 MAKELPARAM(OutputAreaWindow::kMargin, OutputAreaWindow::kMargin));
    SetForegroundWindow(host);
    Pump();
  }

  void TearDown() override {
    area.reset();
    DestroyWindow(edit);
    DeleteObject(font);
    Pump();
  }

  void Pump() {
    for (int idle = 0; idle < 3;) {
      MSG message;
      bool any = false;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        any = true;
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      idle = any ? 0 : idle + 1;
      Sleep(2);
    }
  }

  void Focus(HWND window) {
    SetFocus(window);
    Pump();
    ASSERT_EQ(GetFocus(), window);
  }

  // Presses keys named like "Ctrl+Shift+End", one chord after another,
  // through the system's input.
  void Keys(const std::string& sequence) {
    struct Name {
      const char* name;
      WORD key;
    };
    static constexpr Name kNames[] = {{"Ctrl", VK_CONTROL}, {"Shift", VK_SHIFT}, {"End", VK_END},
                                      {"Home", VK_HOME},    {"Up", VK_UP},       {"Down", VK_DOWN},
                                      {"Left", VK_LEFT},    {"Right", VK_RIGHT}, {"Z", 'Z'}};
    std::size_t at = 0;
    while (at < sequence.size()) {
      std::size_t end = sequence.find(' ', at);
      if (end == std::string::npos) end = sequence.size();
      const std::string chord = sequence.substr(at, end - at);
      at = end + 1;
      std::vector<WORD> keys;
      for (std::size_t from = 0; from <= chord.size();) {
        std::size_t plus = chord.find('+', from);
        if (plus == std::string::npos) plus = chord.size();
        const std::string part = chord.substr(from, plus - from);
        const auto* found = std::find_if(std::begin(kNames), std::end(kNames),
                                         [&part](const Name& name) { return part == name.name; });
        ASSERT_NE(found, std::end(kNames)) << part;
        keys.push_back(found->key);
        from = plus + 1;
      }
      std::vector<INPUT> inputs;
      const auto add = [&inputs](WORD key, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        const bool extended = key >= VK_PRIOR && key <= VK_DOWN;
        input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
        inputs.push_back(input);
      };
      for (const WORD key : keys) add(key, false);
      for (auto key = keys.rbegin(); key != keys.rend(); ++key) add(*key, true);
      ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)),
                inputs.size());
      Pump();
    }
  }

  void Type(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (const wchar_t unit : text) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = unit;
      input.ki.dwFlags = KEYEVENTF_UNICODE;
      inputs.push_back(input);
      input.ki.dwFlags |= KEYEVENTF_KEYUP;
      inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Pump();
  }

  void SetText(listing::AreaText text) {
    area->SetText(std::move(text));
    Pump();
  }
  // The same text in both.
  void SetBoth(listing::AreaText text) {
    SetWindowTextW(edit, components::Widen(text.ToString()).c_str());
    area->SetText(std::move(text));
    Pump();
  }

  HFONT font = nullptr;
  HWND host = nullptr;
  HWND edit = nullptr;
  std::unique_ptr<OutputAreaWindow> area;
};

// --- Reading helpers -------------------------------------------------------------

LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendMessageW(window, message, wParam, lParam);
}

// EM_GETLINE into a buffer of room units.
std::wstring LineOf(HWND window, LRESULT line, WORD room = 1000) {
  std::wstring buffer(std::max<std::size_t>(room, 1), L'\0');
  std::memcpy(buffer.data(), &room, sizeof room);
  const LRESULT copied =
      Send(window, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer.data()));
  buffer.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
  return buffer;
}

// WM_GETTEXT into a buffer of room units, the terminator's included.
std::wstring TextOf(HWND window, std::size_t room) {
  std::wstring buffer(room + 1, L'#');
  const LRESULT copied = Send(window, WM_GETTEXT, room, reinterpret_cast<LPARAM>(buffer.data()));
  EXPECT_EQ(buffer[static_cast<std::size_t>(copied)], L'\0') << "terminated";
  buffer.resize(static_cast<std::size_t>(copied));
  return buffer;
}
std::wstring TextOf(HWND window) {
  return TextOf(window, static_cast<std::size_t>(Send(window, WM_GETTEXTLENGTH)) + 1);
}

struct Selection {
  DWORD start = 0;
  DWORD end = 0;
  LRESULT returned = 0;
  bool operator==(const Selection&) const = default;
};
Selection SelectionOf(HWND window) {
  Selection selection;
  selection.returned = Send(window, EM_GETSEL, reinterpret_cast<WPARAM>(&selection.start),
                            reinterpret_cast<LPARAM>(&selection.end));
  return selection;
}

// The line a screen reader reads at the caret: the caret's line by its
// offsets, in the control's text.
std::wstring CaretLineOf(HWND window) {
  const LRESULT start = Send(window, EM_LINEINDEX, static_cast<WPARAM>(-1));
  const LRESULT length = Send(window, EM_LINELENGTH, static_cast<WPARAM>(start));
  return TextOf(window).substr(static_cast<std::size_t>(start), static_cast<std::size_t>(length));
}

// What an MSAA client gets of a window's client object.
struct Seen {
  std::wstring name;
  std::wstring value;
  LONG role = 0;
  LONG state = 0;
};

IAccessible* ObjectOf(HWND window) {
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                        reinterpret_cast<void**>(&object)))) {
    return nullptr;
  }
  return object;
}

VARIANT Self() {
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  return self;
}

std::wstring Taken(BSTR text) {
  std::wstring taken = text != nullptr ? std::wstring(text, SysStringLen(text)) : std::wstring();
  SysFreeString(text);
  return taken;
}

Seen SeenOf(HWND window) {
  Seen seen;
  IAccessible* object = ObjectOf(window);
  if (object == nullptr) return seen;
  BSTR text = nullptr;
  if (object->get_accName(Self(), &text) == S_OK) seen.name = Taken(text);
  text = nullptr;
  if (object->get_accValue(Self(), &text) == S_OK) seen.value = Taken(text);
  VARIANT role{};
  if (object->get_accRole(Self(), &role) == S_OK) seen.role = role.lVal;
  VARIANT state{};
  if (object->get_accState(Self(), &state) == S_OK) seen.state = state.lVal;
  object->Release();
  return seen;
}

// The WinEvents of a window, as a screen reader hooks them: out of context,
// so that they come through this thread's message loop.
class EventLog {
 public:
  struct Event {
    DWORD event;
    LONG object;
    bool operator==(const Event&) const = default;
  };

  explicit EventLog(HWND window) {
    window_ = window;
    events_.clear();
    hook_ = SetWinEventHook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_TEXTSELECTIONCHANGED, nullptr,
                            &EventLog::Hook, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  }
  ~EventLog() { UnhookWinEvent(hook_); }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // The events since the last call, of the kinds a screen reader follows
  // in an edit control.
  std::vector<Event> Take() { return std::exchange(events_, {}); }

  static constexpr Event kValue{EVENT_OBJECT_VALUECHANGE, OBJID_CLIENT};
  static constexpr Event kCaret{EVENT_OBJECT_LOCATIONCHANGE, OBJID_CARET};
  static constexpr Event kSelection{EVENT_OBJECT_TEXTSELECTIONCHANGED, OBJID_CLIENT};
  // Never expected: readers speak a changed description of the focus.
  static constexpr Event kDescription{EVENT_OBJECT_DESCRIPTIONCHANGE, OBJID_CLIENT};

 private:
  static void CALLBACK Hook(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                            DWORD) {
    if (window != window_ || child != CHILDID_SELF) return;
    if ((event == kValue.event && object == kValue.object) ||
        (event == kCaret.event && object == kCaret.object) ||
        (event == kSelection.event && object == kSelection.object) ||
        (event == kDescription.event && object == kDescription.object)) {
      events_.push_back({event, object});
    }
  }

  static inline HWND window_ = nullptr;
  static inline std::vector<Event> events_;
  HWINEVENTHOOK hook_ = nullptr;
};

void PrintTo(const EventLog::Event& event, std::ostream* out) {
  *out << (event == EventLog::kValue         ? "value"
           : event == EventLog::kCaret       ? "caret"
           : event == EventLog::kSelection   ? "selection"
           : event == EventLog::kDescription ? "description"
                                             : "other");
}

// --- Beside a system edit control ----------------------------------------------------

// Texts the area and an edit control lay out alike: short lines, ended by
// CR LF as an edit control has them.
struct SameTextCase {
  const char* name;
  const wchar_t* text;
};

class SameAsAnEditControl : public ReadingTest,
                            public ::testing::WithParamInterface<SameTextCase> {};

TEST_P(SameAsAnEditControl, LineByLineAndOffsetByOffset) {
  SetBoth(listing::AreaText(components::Narrow(GetParam().text)));
  const HWND ours = area->Handle();
  const LRESULT length = Send(edit, WM_GETTEXTLENGTH);
  EXPECT_EQ(Send(ours, WM_GETTEXTLENGTH), length);
  const std::wstring text = TextOf(edit);
  EXPECT_EQ(TextOf(ours), text);
  // Cut short, as an edit control cuts it, but never inside a pair.
  std::wstring cut = TextOf(edit, 3);
  if (!cut.empty() && text_model::IsHighSurrogate(cut.back())) cut.pop_back();
  EXPECT_EQ(TextOf(ours, 3), cut);
  const LRESULT lines = Send(edit, EM_GETLINECOUNT);
  EXPECT_EQ(Send(ours, EM_GETLINECOUNT), lines);
  for (LRESULT line = 0; line <= lines; ++line) {
    SCOPED_TRACE("line " + std::to_string(line));
    EXPECT_EQ(Send(ours, EM_LINEINDEX, line), Send(edit, EM_LINEINDEX, line));
    EXPECT_EQ(LineOf(ours, line), LineOf(edit, line));
    EXPECT_EQ(LineOf(ours, line, 1), LineOf(edit, line, 1));
  }
  for (LRESULT offset = 0; offset <= length + 1; ++offset) {
    SCOPED_TRACE("offset " + std::to_string(offset));
    EXPECT_EQ(Send(ours, EM_LINEFROMCHAR, offset), Send(edit, EM_LINEFROMCHAR, offset));
    EXPECT_EQ(Send(ours, EM_LINELENGTH, offset), Send(edit, EM_LINELENGTH, offset));
    // Each places its characters where it draws them; the end has none.
    EXPECT_EQ(Send(ours, EM_POSFROMCHAR, offset) == -1, Send(edit, EM_POSFROMCHAR, offset) == -1);
    // And finds a character again at its place (a line break and a pair's
    // second unit have none of their own).
    const bool character = offset < length && text[offset] != L'\r' && text[offset] != L'\n' &&
                           !text_model::IsLowSurrogate(text[offset]);
    for (HWND control : {ours, edit}) {
      const LRESULT at = Send(control, EM_POSFROMCHAR, offset);
      if (!character) continue;
      const LRESULT found =
          Send(control, EM_CHARFROMPOS, 0, MAKELPARAM(LOWORD(at) + 1, HIWORD(at) + 1));
      EXPECT_EQ(LOWORD(found), offset);
      EXPECT_EQ(HIWORD(found), Send(control, EM_LINEFROMCHAR, offset));
    }
  }
  // Selections as EM_SETSEL makes them, the current line's and what the
  // selection leaves of its lines. An edit control takes an offset inside a
  // pair as it comes; the area, as the pair's character, which starts
  // before it.
  const auto whole = [&text](DWORD unit) {
    const bool inside = unit > 0 && unit < text.size() && text_model::IsLowSurrogate(text[unit]) &&
                        text_model::IsHighSurrogate(text[unit - 1]);
    return inside ? unit - 1 : unit;
  };
  const std::pair<LPARAM, LPARAM> selections[] = {{0, 0}, {1, 3},  {4, 1},   {0, -1},
                                                  {2, 2}, {-1, 0}, {2, 100}, {length, 1}};
  for (const auto& [anchor, caret] : selections) {
    SCOPED_TRACE("EM_SETSEL " + std::to_string(anchor) + " " + std::to_string(caret));
    Send(ours, EM_SETSEL, static_cast<WPARAM>(anchor), caret);
    Send(edit, EM_SETSEL, static_cast<WPARAM>(anchor), caret);
    Selection selection = SelectionOf(edit);
    selection.start = whole(selection.start);
    selection.end = whole(selection.end);
    selection.returned = MAKELRESULT(selection.start, selection.end);
    EXPECT_EQ(SelectionOf(ours), selection);
    EXPECT_EQ(Send(ours, EM_LINEFROMCHAR, static_cast<WPARAM>(-1)),
              Send(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1)));
    EXPECT_EQ(Send(ours, EM_LINEINDEX, static_cast<WPARAM>(-1)),
              Send(edit, EM_LINEINDEX, static_cast<WPARAM>(-1)));
    // What the selection leaves of its lines, as an edit control's lines
    // give it: Wine's EDIT takes a selection made backwards as it stands,
    // and one that ends in a line break as ending past its line's end.
    const LRESULT first = Send(edit, EM_LINEINDEX, Send(edit, EM_LINEFROMCHAR, selection.start));
    const LRESULT last = Send(edit, EM_LINEINDEX, Send(edit, EM_LINEFROMCHAR, selection.end));
    const LRESULT left = static_cast<LRESULT>(selection.start) - first +
                         std::max<LRESULT>(0, last + Send(edit, EM_LINELENGTH, last) -
                                                  static_cast<LRESULT>(selection.end));
    EXPECT_EQ(Send(ours, EM_LINELENGTH, static_cast<WPARAM>(-1)), left);
  }
  // To MSAA both are editable text with the text as their value.
  const Seen seenOurs = SeenOf(ours);
  const Seen seenEdit = SeenOf(edit);
  EXPECT_EQ(seenOurs.role, seenEdit.role);
  EXPECT_EQ(seenOurs.value, seenEdit.value);
  EXPECT_EQ(seenOurs.state & STATE_SYSTEM_READONLY, 0);
}

INSTANTIATE_TEST_SUITE_P(Texts, SameAsAnEditControl,
                         ::testing::Values(SameTextCase{"Empty", L""},
                                           SameTextCase{"OneLine", L"1  2  3  "},
                                           SameTextCase{"Lines", L"Од\r\nДо\r\n1  2  3"},
                                           SameTextCase{"AnEmptyLine", L"ab\r\n\r\ncd"},
                                           SameTextCase{"ALineBreakAtTheEnd", L"1  2\r\n"},
                                           SameTextCase{"APairIsTwoUnits", L"x\U0001F600y\r\nz"}),
                         [](const ::testing::TestParamInfo<SameTextCase>& info) {
                           return std::string(info.param.name);
                         });

// An edit control wraps before the spaces after a line's last word fit;
// the area lets them hang past the edge, as Qt's views do, so on a wrapped
// listing the lines differ. Each answers for its own lines: the area's are
// those it shows.
struct ListingCase {
  const char* name;
  std::int64_t lower;
  std::int64_t upper;
};

class WrappedListing : public ReadingTest, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(WrappedListing, IsReadAsTheAreaShowsIt) {
  SetBoth(Listing(GetParam().lower, GetParam().upper));
  const HWND ours = area->Handle();
  const text_model::LineLayout& layout = area->Controller().Layout();
  ASSERT_GT(layout.LineCount(), 2u);
  EXPECT_EQ(Send(ours, EM_GETLINECOUNT), static_cast<LRESULT>(layout.LineCount()));
  for (std::uint64_t line = 0; line < layout.LineCount(); ++line) {
    SCOPED_TRACE("line " + std::to_string(line));
    const auto number = static_cast<LRESULT>(line);
    const LRESULT start = Send(ours, EM_LINEINDEX, number);
    EXPECT_EQ(start, static_cast<LRESULT>(layout.LineStart(line)));
    EXPECT_EQ(LineOf(ours, number), area->LineText(line));
    EXPECT_EQ(Send(ours, EM_LINELENGTH, start), static_cast<LRESULT>(area->LineText(line).size()));
    EXPECT_EQ(Send(ours, EM_LINEFROMCHAR, start), number);
    EXPECT_EQ(Send(ours, EM_LINEFROMCHAR, start + Send(ours, EM_LINELENGTH, start) - 1), number);
  }
  // Both hold the whole listing, line after line.
  for (HWND control : {ours, edit}) {
    std::wstring joined;
    for (LRESULT line = 0; line < Send(control, EM_GETLINECOUNT); ++line) {
      joined += LineOf(control, line);
    }
    EXPECT_EQ(joined, TextOf(edit));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Listings, WrappedListing,
    ::testing::Values(ListingCase{"OneToAHundred", 1, 100},
                      ListingCase{"TheWidestNumbers", -2147483647 - 1, -2147483600}),
    [](const ::testing::TestParamInfo<ListingCase>& info) { return std::string(info.param.name); });

// --- The keys of the flow, and what a screen reader reads after each ------------------

TEST_F(ReadingTest, TheLineAtTheCaretAfterCtrlEndUpAndShiftEnd) {
  SetBoth(Listing(1, 100));
  const HWND ours = area->Handle();
  const std::uint64_t last = area->Controller().Layout().LineCount() - 1;
  Focus(ours);
  Keys("Ctrl+End");
  EXPECT_EQ(SelectionOf(ours), (Selection{392, 392, MAKELRESULT(392, 392)}));
  EXPECT_EQ(CaretLineOf(ours), area->LineText(last));
  EXPECT_EQ(LineOf(ours, Send(ours, EM_LINEFROMCHAR, static_cast<WPARAM>(-1))),
            area->LineText(last));
  Keys("Up");
  EXPECT_EQ(CaretLineOf(ours), area->LineText(last - 1));
  Keys("Shift+End");
  // The selection runs to the end of the line above, and the caret stands
  // at its end on screen.
  const Selection selected = SelectionOf(ours);
  EXPECT_EQ(std::wstring(TextOf(ours), selected.start, selected.end - selected.start),
            components::Widen(area->Controller().Model().SelectedText()));
  EXPECT_EQ(Send(ours, EM_LINEFROMCHAR, selected.end), static_cast<LRESULT>(last - 1));
  POINT caret{};
  GetCaretPos(&caret);
  EXPECT_EQ(Send(ours, EM_POSFROMCHAR, selected.end), MAKELRESULT(caret.x, caret.y));
}

// --- The full range: the view around the caret ------------------------------------------

TEST_F(ReadingTest, OnTheFullRangeTheMessagesReadTheViewAroundTheCaret) {
  SetText(FullRangeText());
  const HWND ours = area->Handle();
  const text_model::LineLayout& layout = area->Controller().Layout();
  const std::uint64_t last = layout.LineCount() - 1;
  Focus(ours);
  Keys("Ctrl+End");
  // 100 lines before the caret's, in UTF-16 units from the first.
  const LRESULT length = Send(ours, WM_GETTEXTLENGTH);
  const std::uint64_t base = layout.LineStart(last - 100);
  EXPECT_EQ(static_cast<std::uint64_t>(length), area->Controller().Model().Length() - base);
  EXPECT_EQ(components::Narrow(TextOf(ours)),
            area->Text().Read(base, area->Controller().Model().Length() - base));
  EXPECT_EQ(Send(ours, EM_GETLINECOUNT), 101);
  EXPECT_EQ(SelectionOf(ours).end, static_cast<DWORD>(length));
  EXPECT_EQ(Send(ours, EM_LINEFROMCHAR, static_cast<WPARAM>(-1)), 100);
  EXPECT_EQ(CaretLineOf(ours), area->LineText(last));
  EXPECT_EQ(area->LineText(last).substr(area->LineText(last).size() - 12), L"2147483647  ");
  EXPECT_EQ(Send(ours, EM_GETFIRSTVISIBLELINE),
            static_cast<LRESULT>(area->Controller().TopLine() - (last - 100)));
  Keys("Up");
  EXPECT_EQ(CaretLineOf(ours), area->LineText(last - 1));
  // The MSAA value is the same view.
  EXPECT_EQ(SeenOf(ours).value, TextOf(ours));

  // A selection made through the messages is one of the area's text.
  Send(ours, EM_SETSEL, 10, 20);
  EXPECT_EQ(area->Controller().Model().Anchor(), base + 10);
  EXPECT_EQ(area->Controller().Model().Caret(), base + 20);
  // It moved the caret out of the middle of the view: the view follows it,
  // its lines around the caret's again.
  EXPECT_EQ(Send(ours, EM_LINEFROMCHAR, static_cast<WPARAM>(-1)), 100);
  EXPECT_EQ(CaretLineOf(ours), area->LineText(layout.LineOf(base + 20)));
}

TEST_F(ReadingTest, TheViewFollowsTheCaretPastFourBillion) {
  SetText(FullRangeText());
  const HWND ours = area->Handle();
  const std::uint64_t target = (std::uint64_t{1} << 32) + 7;
  area->Controller().Select(target, target);
  Pump();
  const text_model::LineLayout& layout = area->Controller().Layout();
  const std::uint64_t line = layout.LineOf(target);
  const LRESULT caret = static_cast<LRESULT>(SelectionOf(ours).end);
  EXPECT_EQ(caret, static_cast<LRESULT>(target - layout.LineStart(line - 100)));
  EXPECT_EQ(CaretLineOf(ours), area->LineText(line));
  // Where the screen shows it.
  const LRESULT at = Send(ours, EM_POSFROMCHAR, static_cast<WPARAM>(caret));
  const RECT shown = area->CharacterRect(target);
  EXPECT_EQ(at, MAKELRESULT(shown.left, shown.top));
  EXPECT_EQ(LOWORD(Send(ours, EM_CHARFROMPOS, 0, MAKELPARAM(shown.left + 1, shown.top + 1))),
            LOWORD(caret));
}

// --- The MSAA object ----------------------------------------------------------------------

TEST_F(ReadingTest, TheObjectIsANamedEditableTextWithTheViewAsValue) {
  area->Readers().SetName(L"Резултат");
  area->SetMaxLength(256);
  SetBoth(Listing(1, 5));
  const HWND ours = area->Handle();
  Seen seen = SeenOf(ours);
  EXPECT_EQ(seen.name, L"Резултат");
  EXPECT_EQ(seen.role, ROLE_SYSTEM_TEXT);
  EXPECT_EQ(seen.value, L"1  2  3  4  5  ");
  EXPECT_EQ(seen.state & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED | STATE_SYSTEM_READONLY),
            STATE_SYSTEM_FOCUSABLE);
  Focus(ours);
  EXPECT_EQ(SeenOf(ours).state & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED),
            STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);

  IAccessible* object = ObjectOf(ours);
  ASSERT_NE(object, nullptr);
  HWND window = nullptr;
  EXPECT_EQ(WindowFromAccessibleObject(object, &window), S_OK);
  EXPECT_EQ(window, ours);
  // Where it is on screen, and what is at a point in it.
  RECT client{};
  GetClientRect(ours, &client);
  MapWindowPoints(ours, nullptr, reinterpret_cast<POINT*>(&client), 2);
  LONG left = 0, top = 0, width = 0, height = 0;
  EXPECT_EQ(object->accLocation(&left, &top, &width, &height, Self()), S_OK);
  EXPECT_EQ(left, client.left);
  EXPECT_EQ(top, client.top);
  EXPECT_EQ(left + width, client.right);
  EXPECT_EQ(top + height, client.bottom);
  VARIANT hit{};
  EXPECT_EQ(object->accHitTest(client.left + 5, client.top + 5, &hit), S_OK);
  EXPECT_EQ(hit.vt, VT_I4);
  EXPECT_EQ(hit.lVal, CHILDID_SELF);
  // Its parent is the window's object, as for any window's client.
  IDispatch* parent = nullptr;
  EXPECT_EQ(object->get_accParent(&parent), S_OK);
  ASSERT_NE(parent, nullptr);
  IAccessible* parentObject = nullptr;
  parent->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&parentObject));
  ASSERT_NE(parentObject, nullptr);
  window = nullptr;
  EXPECT_EQ(WindowFromAccessibleObject(parentObject, &window), S_OK);
  EXPECT_EQ(window, ours);
  EXPECT_NE(parentObject, object);
  parentObject->Release();
  parent->Release();

  // Setting the value is the user's edit: undoable, and kept to MaxLength.
  BSTR value = SysAllocString(L"7  8  ");
  EXPECT_EQ(object->put_accValue(Self(), value), S_OK);
  SysFreeString(value);
  Pump();
  EXPECT_EQ(area->Text().ToString(), "7  8  ");
  Keys("Ctrl+Z");
  EXPECT_EQ(area->Text().ToString(), "1  2  3  4  5  ");
  const std::wstring tooLong(257, L'9');
  value = SysAllocStringLen(tooLong.data(), static_cast<UINT>(tooLong.size()));
  EXPECT_EQ(object->put_accValue(Self(), value), E_FAIL);
  SysFreeString(value);
  EXPECT_EQ(area->Text().ToString(), "1  2  3  4  5  ");

  // A reader that keeps the object after the area has gone gets errors.
  area.reset();
  BSTR name = nullptr;
  EXPECT_EQ(object->get_accName(Self(), &name), RPC_E_DISCONNECTED);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(object->get_accValue(Self(), &name), RPC_E_DISCONNECTED);
  object->Release();
}

// --- Events -----------------------------------------------------------------------------------

TEST_F(ReadingTest, ScreenReadersHearOfTheTextAndTheCaretAsOfAnEditControl) {
  const HWND ours = area->Handle();
  Focus(ours);
  EventLog log(ours);
  using Events = std::vector<EventLog::Event>;
  // A listing, one text per number as a command makes it: one change.
  for (std::int64_t upper = 1; upper <= 50; ++upper) area->SetText(Listing(1, upper));
  Pump();
  EXPECT_EQ(log.Take(), (Events{EventLog::kValue}));
  Keys("Ctrl+End");
  EXPECT_EQ(log.Take(), (Events{EventLog::kCaret}));
  Keys("Up");
  EXPECT_EQ(log.Take(), (Events{EventLog::kCaret}));
  // A selection made and grown, then ended by typing over it: the caret,
  // then the selection.
  Keys("Shift+End");
  EXPECT_EQ(log.Take(), (Events{EventLog::kCaret, EventLog::kSelection}));
  Keys("Shift+Left");
  EXPECT_EQ(log.Take(), (Events{EventLog::kCaret, EventLog::kSelection}));
  Type(L"x");
  EXPECT_EQ(log.Take(), (Events{EventLog::kValue, EventLog::kCaret, EventLog::kSelection}));
  // A caret that moves with nothing selected is the caret alone.
  Keys("Left");
  EXPECT_EQ(log.Take(), (Events{EventLog::kCaret}));
  // Nothing moves at the start: nothing is told.
  Keys("Ctrl+Home");
  log.Take();
  Keys("Up Left");
  EXPECT_EQ(log.Take(), Events{});
}

TEST_F(ReadingTest, OnTheFullRangeAMovedViewIsAChangeOfTheValue) {
  const HWND ours = area->Handle();
  Focus(ours);
  SetText(FullRangeText());
  EventLog log(ours);
  Keys("Down");
  EXPECT_EQ(log.Take(), (std::vector<EventLog::Event>{EventLog::kCaret}));
  const std::wstring before = TextOf(ours);
  Keys("Ctrl+End");
  EXPECT_EQ(log.Take(), (std::vector<EventLog::Event>{EventLog::kValue, EventLog::kCaret}));
  EXPECT_NE(TextOf(ours), before);
}
// --- Where the caret is, and refusals ------------------------------------------------

std::wstring DescriptionOf(HWND window) {
  IAccessible* object = ObjectOf(window);
  if (object == nullptr) return L"(no object)";
  BSTR text = nullptr;
  const HRESULT result = object->get_accDescription(Self(), &text);
  object->Release();
  return result == S_OK ? Taken(text) : L"(none)";
}

// "ред 5 од 100" as its two counts, whichever way the locale groups digits.
std::pair<std::uint64_t, std::uint64_t> PositionIn(const std::wstring& description) {
  const std::wstring line = L"ред ", of = L" од ";
  const std::size_t at = description.find(of);
  if (description.rfind(line, 0) != 0 || at == std::wstring::npos) return {0, 0};
  const auto count = [](std::wstring_view text) {
    std::uint64_t value = 0;
    for (const wchar_t unit : text) {
      if (unit >= L'0' && unit <= L'9')
        value = value * 10 + static_cast<std::uint64_t>(unit - L'0');
    }
    return value;
  };
  return {count(std::wstring_view(description).substr(line.size(), at - line.size())),
          count(std::wstring_view(description).substr(at + of.size()))};
}

TEST_F(ReadingTest, TheDescriptionSaysWhereTheCaretIsInTheWholeText) {
  const HWND ours = area->Handle();
  Focus(ours);
  SetText(FullRangeText());
  const std::uint64_t lines = area->Controller().Layout().LineCount();
  // The whole listing's lines, not the view's window of them.
  ASSERT_GT(lines, 100'000'000u);
  using Position = std::pair<std::uint64_t, std::uint64_t>;
  EventLog log(ours);
  Keys("Ctrl+Home");
  EXPECT_EQ(PositionIn(DescriptionOf(ours)), Position(1, lines));
  Keys("Down");
  EXPECT_EQ(PositionIn(DescriptionOf(ours)), Position(2, lines));
  Keys("Ctrl+End");
  EXPECT_EQ(PositionIn(DescriptionOf(ours)), Position(lines, lines));
  Keys("Up");
  EXPECT_EQ(PositionIn(DescriptionOf(ours)), Position(lines - 1, lines));
  // Read when asked, never told: a reader would speak it at every step.
  for (const EventLog::Event& event : log.Take()) EXPECT_NE(event, EventLog::kDescription);
}

// EVENT_SYSTEM_ALERT of a window, and what a reader reads of the object it
// names, as it reads it: through AccessibleObjectFromEvent.
class AlertLog {
 public:
  explicit AlertLog(HWND window) {
    window_ = window;
    alerts_.clear();
    hook_ = SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, &AlertLog::Hook,
                            GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  }
  ~AlertLog() { UnhookWinEvent(hook_); }
  AlertLog(const AlertLog&) = delete;
  AlertLog& operator=(const AlertLog&) = delete;

  struct Alert {
    LONG role = 0;
    std::wstring name;
  };
  std::vector<Alert> Take() { return std::exchange(alerts_, {}); }

 private:
  static void CALLBACK Hook(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                            DWORD) {
    if (window != window_) return;
    IAccessible* accessible = nullptr;
    VARIANT element{};
    if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object),
                                         static_cast<DWORD>(child), &accessible, &element))) {
      alerts_.push_back({-1, L"(no object)"});
      return;
    }
    Alert alert;
    VARIANT role{};
    if (accessible->get_accRole(element, &role) == S_OK && role.vt == VT_I4) alert.role = role.lVal;
    BSTR name = nullptr;
    if (accessible->get_accName(element, &name) == S_OK) alert.name = Taken(name);
    accessible->Release();
    alerts_.push_back(alert);
  }

  static inline HWND window_ = nullptr;
  static inline std::vector<Alert> alerts_;
  HWINEVENTHOOK hook_ = nullptr;
};

TEST_F(ReadingTest, ARefusalIsAnAlertWithItsWords) {
  const HWND ours = area->Handle();
  area->SetMaxLength(256);
  Focus(ours);
  AlertLog alerts(ours);
  Type(std::wstring(256, L'x'));
  EXPECT_TRUE(alerts.Take().empty());
  Type(L"y");
  const std::vector<AlertLog::Alert> heard = alerts.Take();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].role, ROLE_SYSTEM_ALERT);
  EXPECT_EQ(heard[0].name, L"Нема место за повеќе: полето има најмногу 256 знаци");
  EXPECT_EQ(area->Text().Length(), 256u);
}

// --- Text and ranges for other processes ------------------------------------------------

struct LengthCase {
  const char* name;
  listing::AreaText (*text)();
  LRESULT length;
};

class TextLength : public ReadingTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(TextLength, IsCountedInUtf16Units) {
  SetText(GetParam().text());
  EXPECT_EQ(SendMessageW(area->Handle(), WM_GETTEXTLENGTH, 0, 0), GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(
    Probe, TextLength,
    ::testing::Values(LengthCase{"Empty", [] { return listing::AreaText(); }, 0},
                      LengthCase{"AListing", [] { return Listing(-5, 5); }, 5 * 4 + 6 * 3},
                      LengthCase{"PairsAreTwoUnits",
                                 [] { return listing::AreaText("Од\U0001F600"); }, 4}),
    [](const ::testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

TEST_F(ReadingTest, GetTextCopiesTheBeginningAndSetTextReplaces) {
  SetText(FullRangeText());
  wchar_t buffer[14];
  EXPECT_EQ(SendMessageW(area->Handle(), WM_GETTEXT, 14, reinterpret_cast<LPARAM>(buffer)), 13);
  EXPECT_STREQ(buffer, L"-2147483648  ");
  // GetWindowTextW asks the same.
  EXPECT_EQ(GetWindowTextW(area->Handle(), buffer, 4), 3);
  EXPECT_STREQ(buffer, L"-21");
  SendMessageW(area->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Од 1"));
  Pump();
  EXPECT_EQ(area->Text().ToString(), "Од 1");
}

TEST_F(ReadingTest, ARangeIsReadAnywhereInTheText) {
  SetText(FullRangeText());
  const std::uint64_t offset = (std::uint64_t{1} << 32) + 5;
  area->Controller().Select(offset, offset + 3);
  const auto range = components::ReadOutputAreaRange(area->Handle(), offset, 40);
  ASSERT_TRUE(range.has_value());
  EXPECT_EQ(components::Narrow(range->text), area->Text().Read(offset, 40));
  EXPECT_EQ(range->header.length, FullRangeText().Length());
  EXPECT_EQ(range->header.from, offset);
  EXPECT_EQ(range->header.count, 40u);
  EXPECT_EQ(range->header.anchor, offset);
  EXPECT_EQ(range->header.caret, offset + 3);
  EXPECT_EQ(range->header.topLine, area->Controller().TopLine());
  EXPECT_EQ(range->header.lineCount, area->Controller().Layout().LineCount());
  // Past the end: what there is.
  const auto end =
      components::ReadOutputAreaRange(area->Handle(), FullRangeText().Length() - 5, 40);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->text, L"647  ");
  // A malformed request is refused.
  int junk = 0;
  COPYDATASTRUCT data{components::OutputAreaRangeMessage(), sizeof junk, &junk};
  EXPECT_EQ(SendMessageW(area->Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), FALSE);
}

TEST_F(ReadingTest, AnotherProcessReadsARange) {
  SetText(FullRangeText());
  const std::uint64_t offset = std::uint64_t{3} << 32;
  // This program again, as a reader that prints what it read.
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --read-range " +
                         std::to_wstring(reinterpret_cast<std::uintptr_t>(area->Handle())) + L" " +
                         std::to_wstring(offset) + L" 30";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &startup, &process));
  CloseHandle(writeEnd);
  // The area answers while this thread waits in its message loop.
  const DWORD until = GetTickCount() + 30000;
  while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 100, QS_ALLINPUT) !=
             WAIT_OBJECT_0 &&
         GetTickCount() < until) {
    Pump();
  }
  std::string output;
  char chunk[256];
  DWORD read = 0;
  while (ReadFile(readEnd, chunk, sizeof chunk, &read, nullptr) && read != 0) {
    output.append(chunk, read);
  }
  DWORD exitCode = 1;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(readEnd);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(exitCode, 0u) << output;
  EXPECT_EQ(output, std::to_string(FullRangeText().Length()) + " " + area->Text().Read(offset, 30));
}

// The reader's side of AnotherProcessReadsARange: "--read-range window from
// count" prints the text's length and the range.
int ReadRange(char** argv) {
  HWND window =
      reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(argv[2], nullptr, 10)));
  const auto range = components::ReadOutputAreaRange(window, std::strtoull(argv[3], nullptr, 10),
                                                     std::strtoull(argv[4], nullptr, 10));
  if (!range) return 2;
  std::printf("%llu %s", static_cast<unsigned long long>(range->header.length),
              components::Narrow(range->text).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--read-range") return ReadRange(argv);
  // Screen readers get the area's object through COM.
  OleInitialize(nullptr);
  ::testing::InitGoogleTest(&argc, argv);
  win32_test::StartGoogleTestCleanupThread();
  return RUN_ALL_TESTS();
}
