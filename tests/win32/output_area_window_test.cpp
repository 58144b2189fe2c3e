// The Windows output area in a real top-level window, driven by real input
// (SendInput) through a dialog-style message loop: keys, typing and its
// limit, Enter and Tab, the mouse, the scroll bar on the full 32-bit range,
// what is painted, the clipboard and its copy limit, and the context menu.
// How other programs read it is output_area_reading_test's.
#include "components/win32/output_area_window.h"

#include <gtest/gtest.h>
#include <imm.h>
#include <ole2.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "components/text_model/copy_limit.h"
#include "components/text_model/output_area_commands.h"
#include "components/text_model/scrolling.h"
#include "components/win32/output_area_drop_target.h"
#include "components/win32/output_area_probe.h"
#include "components/win32/wide_text.h"
#include "listing/format_number.h"
#include "listing/number_run.h"
#include "tests/win32/googletest_under_wine.h"
#include "tests/win32/output_area_fixture.h"

namespace {

using components::OutputAreaDropTarget;
using components::OutputAreaWindow;
using output_area_fixture::CreateWindowFont;
using output_area_fixture::FullRangeText;
using output_area_fixture::Listing;
using output_area_fixture::RegisterHostClass;

constexpr wchar_t kHostClass[] = L"TarveloOutputAreaTestHost";
constexpr int kAreaId = 100;
// A RECT holds left, top, right and bottom, so the sums make an area 473 wide and 313 high at
// (192, 32). FullRange uses 473 again as one of its two widths.
const RECT kAreaBounds{192, 32, 192 + 473, 32 + 313};

// Commands that reached the host window: Enter and Esc in a dialog-style
// loop ask it for IDOK and IDCANCEL.
std::vector<WPARAM> hostCommands;

// Records the command and still passes it on, so the host otherwise behaves as a plain window.
// IsDialogMessageW in Pump() is what turns Enter and Esc into these commands.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) hostCommands.push_back(wParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

// One key that Keys() can press by name. The extended flag tells the arrows, Home, End and their
// like from the numeric keypad keys that share their scan codes; without it Shift+arrow could be
// taken for a keypad key while NumLock is on.
struct KeyName {
  const char* name;
  WORD key;
  bool extended;
};
// Letters need no entry: Keys() takes a chord of one character as the key itself. A longer name
// that is not in this table fails the assertion there.
constexpr KeyName kKeys[] = {
    {"Left", VK_LEFT, true},     {"Right", VK_RIGHT, true},     {"Up", VK_UP, true},
    {"Down", VK_DOWN, true},     {"Home", VK_HOME, true},       {"End", VK_END, true},
    {"PgUp", VK_PRIOR, true},    {"PgDown", VK_NEXT, true},     {"Delete", VK_DELETE, true},
    {"Insert", VK_INSERT, true}, {"Backspace", VK_BACK, false}, {"Enter", VK_RETURN, false},
    {"Tab", VK_TAB, false},      {"Esc", VK_ESCAPE, false},     {"F10", VK_F10, false},
    {"Apps", VK_APPS, true},
};

// Builds one press or one release, so a full keystroke takes two of these. The scan code that
// MapVirtualKeyW gives has no extended prefix, which is why that goes separately into the flags.
INPUT KeyInput(WORD key, bool up, bool extended) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
  return input;
}

// Absolute mouse coordinates: x = dx * width / 65536 exactly.
LONG Normalized(LONG pixel, int extent) {
  // Rounds up because the system rounds down on the way back. With an extent of 1000, pixel 100
  // gives 6554, and 6554 * 1000 / 65536 is 100 again; rounding down to 6553 would land on pixel
  // 99. The product is taken in 64 bits because it passes the range of LONG from pixel 32768 on.
  return static_cast<LONG>((static_cast<long long>(pixel) * 65536 + extent - 1) / extent);
}

// Only a move carries a position. A button or wheel input acts wherever the pointer already is and
// ignores screen, so a move has to come before it. The data argument is the wheel's turn, a
// negative one cast to DWORD.
INPUT MouseInput(DWORD flags, POINT screen = {}, DWORD data = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.mouseData = data;
  if (flags & MOUSEEVENTF_MOVE) {
    input.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
    input.mi.dx = Normalized(screen.x, GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = Normalized(screen.y, GetSystemMetrics(SM_CYSCREEN));
  }
  return input;
}

int CountPixels(const std::vector<COLORREF>& pixels, COLORREF color) {
  int count = 0;
  for (const COLORREF pixel : pixels) count += pixel == color;
  return count;
}

// A 32-bit bitmap to draw into and read back.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A positive height would store the bottom row first, and Rows() would then read the picture
    // upside down.
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    // The bitmap owns the memory that bits_ points to, so bits_ is good only until the destructor
    // deletes the bitmap. At 32 bits a pixel the rows have no padding, which lets Rows() index
    // them by y * width_ + x.
    bitmap_ =
        CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bitmap_);
  }
  // The order matters: a bitmap cannot be deleted while it is selected into a device context, so
  // the one that was there before goes back first.
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  // The canvas owns its device context and bitmap, and a copy would delete both a second time.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC Dc() const { return dc_; }
  // The pixels of rows top..bottom, as COLORREFs.
  std::vector<COLORREF> Rows(int top, int bottom) const {
    // GDI may hold drawing calls back in a batch. Reading the bitmap's memory directly does not
    // wait for them, so they are flushed first.
    GdiFlush();
    std::vector<COLORREF> pixels;
    // The bottom row is exclusive, and both ends are clamped to the bitmap. Callers rely on this
    // when they pass 10000 to mean down to the end; a range wholly outside gives an empty vector.
    for (int y = std::max(0, top); y < std::min(bottom, height_); ++y) {
      for (int x = 0; x < width_; ++x) {
        // The bitmap keeps red in the third byte and blue in the lowest, a COLORREF the other way
        // round. The pixel 0x00FF8000 becomes RGB(0xFF, 0x80, 0x00), which is 0x000080FF. The
        // unused top byte is dropped, so pixels can be compared with GetSysColor's values.
        const DWORD bgr = bits_[y * width_ + x];
        pixels.push_back(RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF));
      }
    }
    return pixels;
  }

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  DWORD* bits_ = nullptr;
};

std::wstring ClipboardNow() {
  std::wstring text;
  // A clipboard that cannot be opened gives a text of its own, so a test does not take it for a
  // clipboard without text, which gives an empty string.
  if (!OpenClipboard(nullptr)) return L"<not opened>";
  if (HANDLE memory = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const wchar_t*>(GlobalLock(memory))) {
      // The copy ends at the terminating null and has to be made before the unlock. The memory
      // still belongs to the clipboard, so it is not freed here.
      text = units;
      GlobalUnlock(memory);
    }
  }
  CloseClipboard();
  return text;
}

void SetClipboardNow(const std::wstring& text) {
  // The clipboard takes only movable memory, and the text in it must end with a null, hence the
  // one unit more. Once SetClipboardData has accepted the block the system owns it, so there is no
  // GlobalFree.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::wmemcpy(static_cast<wchar_t*>(GlobalLock(memory)), text.c_str(), text.size() + 1);
  GlobalUnlock(memory);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

std::string Narrowed(const std::wstring& text) { return components::Narrow(text); }

// Each test gets a new area, edit control and font inside a host window that they all share. Tests
// act through Send() and the helpers built on it, which return once the message loop is idle, so
// that expectations can follow directly.
class OutputAreaWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterHostClass(kHostClass, HostProc); }

  void SetUp() override {
    components::escapedErrors.clear();
    hostCommands.clear();
    // The program's window font: 8 points of a sans-serif face.
    font = CreateWindowFont();
    // One top-level window for all the tests: without a window manager,
    // Wine waits two seconds for one to withdraw a destroyed window.
    static const HWND shared = CreateWindowExW(
        WS_EX_CONTROLPARENT, kHostClass, L"Тарвело", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
        700, 420, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    host = shared;
    ASSERT_NE(host, nullptr);
    area = std::make_unique<OutputAreaWindow>(host, kAreaBounds, font, kAreaId);
    area->SetWantReturns(false);  // as the program sets it
    // The next control in tab order.
    edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 16,
                           32, 49, 21, host, reinterpret_cast<HMENU>(101),
                           GetModuleHandleW(nullptr), nullptr);
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // SendInput delivers keys to the focused window of the foreground thread, not to a window of
    // the caller's choice. Without these two calls, and the check after them, a test's keys could
    // go to another window.
    SetForegroundWindow(host);
    SetFocus(area->Handle());
    Pump();
    ASSERT_EQ(GetFocus(), area->Handle());
  }

  // The windows go before the font, because both were given the handle to draw with and neither
  // owns it. The shared host stays for the next test.
  void TearDown() override {
    area.reset();
    DestroyWindow(edit);
    DeleteObject(font);
    Pump();
  }

  // Runs the message loop, as the program's does, until it is idle.
  void Pump() {
    // One empty queue is not yet idle: injected input can arrive a little later. The loop ends
    // after three empty passes in a row, 2 ms apart, and one message in between starts the count
    // again.
    for (int idle = 0; idle < 3;) {
      MSG message;
      bool any = false;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        any = true;
        // True means that the dialog manager has already translated and dispatched the message, so
        // handling it below as well would type characters twice. Messages without a window, such
        // as those of the timers in this file, are dispatched below, and that is what calls their
        // procedures.
        if (IsDialogMessageW(host, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      idle = any ? 0 : idle + 1;
      Sleep(2);
    }
  }

  // The whole batch goes in with one call, so no other input can come between its parts. A failed
  // assertion leaves only this helper and skips the Pump().
  void Send(std::vector<INPUT> inputs) {
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)),
              inputs.size());
    Pump();
  }

  // Presses keys named like "Ctrl+Shift+End", one after another.
  void Keys(const std::string& sequence) {
    // Splits the sequence at spaces and each chord at its plus signs: "Ctrl+Shift+End" gives the
    // modifiers Ctrl and Shift and the key End. Each chord is sent and pumped by itself, so the
    // next one meets its results.
    std::size_t at = 0;
    while (at < sequence.size()) {
      std::size_t end = sequence.find(' ', at);
      if (end == std::string::npos) end = sequence.size();
      std::string chord = sequence.substr(at, end - at);
      at = end + 1;
      if (chord.empty()) continue;
      std::vector<WORD> modifiers;
      for (;;) {
        const std::size_t plus = chord.find('+');
        if (plus == std::string::npos) break;
        const std::string modifier = chord.substr(0, plus);
        // A modifier that is neither Ctrl nor Shift is taken for Alt, without a check of its
        // spelling.
        modifiers.push_back(modifier == "Ctrl"    ? VK_CONTROL
                            : modifier == "Shift" ? VK_SHIFT
                                                  : VK_MENU);
        chord = chord.substr(plus + 1);
      }
      WORD key = 0;
      bool extended = false;
      for (const KeyName& name : kKeys) {
        if (chord == name.name) {
          key = name.key;
          extended = name.extended;
        }
      }
      // The virtual key codes of letters and digits are their capital ASCII codes, so the
      // character serves as the code. Letters must be given as capitals: 'a' is 0x61, the code of
      // the keypad's 1.
      if (key == 0 && chord.size() == 1) key = static_cast<WORD>(chord[0]);
      ASSERT_NE(key, 0) << chord;
      std::vector<INPUT> inputs;
      for (const WORD modifier : modifiers) inputs.push_back(KeyInput(modifier, false, false));
      inputs.push_back(KeyInput(key, false, extended));
      inputs.push_back(KeyInput(key, true, extended));
      // Modifiers are released after the key and in the reverse of the order they were pressed.
      // One left down would change every key that follows.
      for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) {
        inputs.push_back(KeyInput(*m, true, false));
      }
      Send(inputs);
    }
  }

  // Types text as a keyboard or an input method would: a character (a
  // UTF-16 unit) at a time.
  void Type(const std::wstring& text) {
    std::vector<INPUT> inputs;
    for (const wchar_t unit : text) {
      INPUT input{};
      // With KEYEVENTF_UNICODE the virtual key stays 0 and the scan code field carries the UTF-16
      // unit, so the keyboard layout plays no part. A character beyond 16 bits goes as two
      // keystrokes: U+1F600 as D83D and then DE00, which the area has to join.
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = unit;
      input.ki.dwFlags = KEYEVENTF_UNICODE;
      inputs.push_back(input);
      input.ki.dwFlags |= KEYEVENTF_KEYUP;
      inputs.push_back(input);
    }
    Send(inputs);
  }

  POINT OnScreen(POINT client) const {
    ClientToScreen(area->Handle(), &client);
    return client;
  }
  POINT CenterOf(std::uint64_t offset) const {
    const RECT rect = area->CharacterRect(offset);
    // Centred only in height: the point is one pixel in from the character's left edge, so that a
    // click puts the caret before the character and not after it. Clicking CenterOf(5) is expected
    // to give caret 5.
    return POINT{rect.left + 1, (rect.top + rect.bottom) / 2};
  }
  void Click(POINT client, int clicks = 1) {
    // The move and all the clicks are one batch, which keeps two clicks well within the system's
    // double-click time.
    std::vector<INPUT> inputs{MouseInput(MOUSEEVENTF_MOVE, OnScreen(client))};
    for (int i = 0; i < clicks; ++i) {
      inputs.push_back(MouseInput(MOUSEEVENTF_LEFTDOWN));
      inputs.push_back(MouseInput(MOUSEEVENTF_LEFTUP));
    }
    Send(inputs);
  }

  void SetAreaText(listing::AreaText text) {
    area->SetText(std::move(text));
    Pump();
  }
  std::string AreaText() const { return area->Text().ToString(); }

  // The client area as painted, through WM_PRINTCLIENT.
  std::unique_ptr<Canvas> Painted() const {
    RECT client{};
    GetClientRect(area->Handle(), &client);
    auto canvas = std::make_unique<Canvas>(client.right, client.bottom);
    // The area draws straight into the canvas, so windows that cover it on the screen do not
    // matter.
    SendMessageW(area->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas->Dc()),
                 PRF_CLIENT);
    return canvas;
  }
  // A line's text drawn by itself where the area shows the row.
  std::unique_ptr<Canvas> Expected(std::uint64_t line) const {
    RECT client{};
    GetClientRect(area->Handle(), &client);
    auto canvas = std::make_unique<Canvas>(client.right, client.bottom);
    // Has to match the area's own painting in background, font, colours and position, since the
    // tests compare the two pixel by pixel. It draws no selection, so it serves only for rows
    // without one.
    FillRect(canvas->Dc(), &client, GetSysColorBrush(COLOR_WINDOW));
    SelectObject(canvas->Dc(), font);
    SetBkMode(canvas->Dc(), TRANSPARENT);
    SetTextColor(canvas->Dc(), GetSysColor(COLOR_WINDOWTEXT));
    const std::wstring text = area->LineText(line);
    const int y = OutputAreaWindow::kMargin +
                  static_cast<int>(line - area->Controller().TopLine()) * area->LineHeight();
    ExtTextOutW(canvas->Dc(), OutputAreaWindow::kMargin, y, 0, nullptr, text.c_str(),
                static_cast<UINT>(text.size()), nullptr);
    return canvas;
  }
  // The rows where the area shows line.
  std::pair<int, int> RowsOf(std::uint64_t line) const {
    const int top = OutputAreaWindow::kMargin +
                    static_cast<int>(line - area->Controller().TopLine()) * area->LineHeight();
    // The second number is the first row past the line, as Canvas::Rows() expects.
    return {top, top + area->LineHeight()};
  }

  SCROLLINFO ScrollBar() const {
    SCROLLINFO info{};
    // GetScrollInfo fails unless cbSize is set, and the zeroes would then be returned as if they
    // were the bar's figures.
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(area->Handle(), SB_VERT, &info);
    return info;
  }

  HFONT font = nullptr;
  HWND host = nullptr;
  HWND edit = nullptr;
  std::unique_ptr<OutputAreaWindow> area;
};

// --- Keys --------------------------------------------------------------------

// The name Keys() knows a key of the controller's table by.
std::string Spelt(const text_model::Key& key) {
  // Indexed by the numeric value of the key code, so the names must stand in the order of that
  // enumeration. Each must also be a spelling Keys() understands, either an entry of kKeys or a
  // single capital or digit.
  static const char* const kNames[] = {
      "Left",   "Right", "Up", "Down", "Home", "End", "PgUp", "PgDown", "Backspace", "Delete",
      "Insert", "A",     "C",  "V",    "X",    "Y",   "Z",    "F10",    "Apps"};
  std::string spelt;
  if (key.modifiers & text_model::kControl) spelt += "Ctrl+";
  if (key.modifiers & text_model::kShift) spelt += "Shift+";
  if (key.modifiers & text_model::kAlt) spelt += "Alt+";
  return spelt + kNames[static_cast<int>(key.code)];
}

// Each key of the controller's table, pressed for real, does what its
// command does when executed.
TEST_F(OutputAreaWindowTest, EveryBoundKeyReachesItsCommand) {
  const listing::AreaText text("12  345  -6\nab  cd  789 x");
  // A second area with the same bounds and font, so its lines wrap alike and moves by line or page
  // are comparable. The real keys go to the fixture's area, while the twin is given the command
  // directly.
  OutputAreaWindow twin(host, kAreaBounds, font, kAreaId + 1);
  twin.SetWantReturns(false);
  // Inside a word, with and without a selection.
  for (const auto& [anchor, caret] : {std::pair{5, 5}, std::pair{9, 5}}) {
    // Offset 5 is inside "345", which begins at 4. The first pair has no selection; the second
    // selects from 5 to 9 with the caret at the front, so a command that mixes up the anchor and
    // the caret shows.
    for (const text_model::KeyBinding& binding : text_model::KeyBindings()) {
      const std::string keys = Spelt(binding.key);
      for (OutputAreaWindow* edit : {area.get(), &twin}) {
        // Both areas start afresh for each binding, so one key's edits do not reach the next.
        // Inside this loop edit means one of the two areas and hides the fixture's edit control.
        edit->SetText(listing::AreaText(text));
        Pump();
        edit->Controller().Select(anchor, caret);
      }
      // Set again each time, because the copying and cutting keys replace what is on the clipboard
      // and a later paste would insert that.
      SetClipboardNow(L"9");
      Keys(keys);
      twin.Controller().Execute(binding.command);
      Pump();
      const std::string name =
          keys + " from " + std::to_string(anchor) + ".." + std::to_string(caret);
      EXPECT_EQ(AreaText(), twin.Text().ToString()) << name;
      EXPECT_EQ(area->Controller().Model().Anchor(), twin.Controller().Model().Anchor()) << name;
      EXPECT_EQ(area->Controller().Model().Caret(), twin.Controller().Model().Caret()) << name;
    }
  }
}

TEST_F(OutputAreaWindowTest, TypingJoinsOneUndoStepAndACommandForgetsIt) {
  SetAreaText(listing::AreaText("1  2  "));
  Keys("Ctrl+End");
  Type(L"ab");
  Keys("Backspace");
  EXPECT_EQ(AreaText(), "1  2  a");
  // Backspace is an undo step of its own, so the first undo brings back only the b. The second
  // takes away a and b together, since they were typed in one run.
  Keys("Ctrl+Z");
  EXPECT_EQ(AreaText(), "1  2  ab");
  Keys("Ctrl+Z");
  EXPECT_EQ(AreaText(), "1  2  ");
  // Setting the text drops the undo history: otherwise this undo would restore something of the
  // earlier text.
  SetAreaText(listing::AreaText("9  "));
  Keys("Ctrl+Z");
  EXPECT_EQ(AreaText(), "9  ");
}

TEST_F(OutputAreaWindowTest, TypedCharactersLandAtTheCaretAndAPairIsOneCharacter) {
  SetAreaText(listing::AreaText("1  2  "));
  Keys("Right");
  Type(L"Од\U0001F600");
  EXPECT_EQ(AreaText(), "1Од\U0001F600  2  ");
  // Positions count characters, not UTF-16 units or bytes. The caret stands after the 1, the two
  // letters and the pair, which is 4, and the whole text is 1 + 3 + 2 + 1 + 2 = 9.
  EXPECT_EQ(area->Controller().Model().Caret(), 4u);
  EXPECT_EQ(area->Text().Length(), 9u);
}

struct CharacterCase {
  const char* name;
  UINT message;
  WPARAM character;
  const char* expected;
};

class CharactersArrive : public OutputAreaWindowTest,
                         public ::testing::WithParamInterface<CharacterCase> {};

TEST_P(CharactersArrive, AsTypedWhicheverMessageBringsThem) {
  SetAreaText(listing::AreaText("1  "));
  Keys("End");
  // Sent straight to the area, past the keyboard, because injected keys do not bring all three
  // messages. WM_CHAR carries one UTF-16 unit, so 0xDE00 alone is half a pair, while WM_UNICHAR
  // carries the whole code point 0x1F600. The last argument is a repeat count of 1.
  SendMessageW(area->Handle(), GetParam().message, GetParam().character, 1);
  Pump();
  EXPECT_EQ(AreaText(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, CharactersArrive,
    ::testing::Values(CharacterCase{"Char", WM_CHAR, L'ж', "1  ж"},
                      CharacterCase{"ImeChar", WM_IME_CHAR, L'ж', "1  ж"},
                      CharacterCase{"UniChar", WM_UNICHAR, 0x1F600, "1  \U0001F600"},
                      CharacterCase{"AControlCharacterIsNotTyped", WM_CHAR, 0x01, "1  "},
                      CharacterCase{"HalfAPairIsNotTyped", WM_CHAR, 0xDE00, "1  "}),
    [](const ::testing::TestParamInfo<CharacterCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(OutputAreaWindowTest, TheSystemCaretFollowsTheModelAndGoesWithTheFocus) {
  SetAreaText(Listing(1, 3000));
  Keys("PgDown End");
  GUITHREADINFO thread{};
  thread.cbSize = sizeof thread;
  ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &thread));
  EXPECT_EQ(thread.hwndCaret, area->Handle());
  // Both rectangles are in the area's client coordinates, so they compare without conversion. The
  // caret is only as tall as a line, its width is left unchecked.
  const RECT expected = area->CharacterRect(area->Controller().Model().Caret());
  EXPECT_EQ(thread.rcCaret.left, expected.left);
  EXPECT_EQ(thread.rcCaret.top, expected.top);
  EXPECT_EQ(thread.rcCaret.bottom - thread.rcCaret.top, area->LineHeight());
  Keys("Tab");
  ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &thread));
  EXPECT_NE(thread.hwndCaret, area->Handle());
}

// --- The typing limit ------------------------------------------------------------

struct LimitCase {
  const char* name;
  std::size_t length;  // of x's, the caret at the end
  const char* keys;    // before the input
  const wchar_t* typed;
  const wchar_t* pasted;
  // Compared with the tail of the text. The x it begins with is the last one kept, so it also
  // shows where the insertion started.
  const char* expectedEnd;
};

class TypingLimit : public OutputAreaWindowTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(TypingLimit, KeepsTheTextTo256Characters) {
  const LimitCase& limit = GetParam();
  // The limit counts characters. From 250 there is room for six of the ten digits, so the text
  // ends in "x012345"; at 256 with two selected, "ab" takes the place of those two; from 254 two
  // of the three pairs fit.
  area->SetMaxLength(256);
  SetAreaText(listing::AreaText(std::string(limit.length, 'x')));
  Keys(std::string("Ctrl+End ") + limit.keys);
  if (*limit.typed != L'\0') Type(limit.typed);
  if (*limit.pasted != L'\0') {
    SetClipboardNow(limit.pasted);
    Keys("Ctrl+V");
  }
  EXPECT_EQ(area->Text().Length(), 256u);
  const std::string text = AreaText();
  const std::string end = limit.expectedEnd;
  // Measured in bytes of UTF-8 on both sides, so it also holds for the case that ends in
  // characters of several bytes.
  EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

INSTANTIATE_TEST_SUITE_P(
    Limit, TypingLimit,
    ::testing::Values(
        LimitCase{"The257thTypedCharacterIsRefused", 250, "", L"0123456789", L"", "x012345"},
        LimitCase{"ASelectionMakesRoom", 256, "Shift+Left Shift+Left", L"ab", L"", "xab"},
        LimitCase{"APasteTakesAsMuchAsFits", 250, "", L"", L"0123456789", "x012345"},
        LimitCase{"APairCountsAsOneCharacter", 254, "", L"", L"\U0001F600\U0001F600\U0001F600",
                  "x\U0001F600\U0001F600"},
        LimitCase{"AFullAreaRefusesAPaste", 256, "", L"", L"0", "xxx"}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// The controller's cut at the limit, through the clipboard of Windows: what
// does not fit whole of a character is left out, with its code points.
TEST_F(OutputAreaWindowTest, APasteAtTheLimitTakesNoPartOfACharacter) {
  // The first case leaves room for one code point, but e with its combining accent is two. The
  // second leaves room for two, and the three joined figures are five. In both the paste must take
  // nothing at all.
  area->SetMaxLength(256);
  for (const auto& [length, pasted] : {std::pair<std::size_t, const wchar_t*>{255, L"e\u0301"},
                                       std::pair<std::size_t, const wchar_t*>{
                                           254, L"\U0001F468\u200D\U0001F469\u200D\U0001F467"}}) {
    SetAreaText(listing::AreaText(std::string(length, 'x')));
    Keys("Ctrl+End");
    SetClipboardNow(pasted);
    Keys("Ctrl+V");
    EXPECT_EQ(AreaText(), std::string(length, 'x')) << Narrowed(pasted);
  }
}

// --- Enter and Tab -----------------------------------------------------------------

struct DialogKeyCase {
  const char* name;
  bool wantReturns;
  bool wantTabs;
  const char* key;
  const char* expected;  // the text after the key
  bool keepsFocus;
};

class DialogKeys : public OutputAreaWindowTest,
                   public ::testing::WithParamInterface<DialogKeyCase> {};

TEST_P(DialogKeys, GoToTheDialogUnlessTheAreaWantsThem) {
  const DialogKeyCase& key = GetParam();
  area->SetWantReturns(key.wantReturns);
  area->SetWantTabs(key.wantTabs);
  SetAreaText(listing::AreaText("1  "));
  Keys(std::string("End ") + key.key);
  EXPECT_EQ(AreaText(), key.expected);
  EXPECT_EQ(GetFocus() == area->Handle(), key.keepsFocus);
  // What the dialog manager asks the area.
  MSG enter{area->Handle(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  MSG tab{area->Handle(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  // The dialog manager asks about a particular message, with the key in wParam and the message
  // itself in lParam, so the area can answer differently for Enter and for Tab.
  const LRESULT forEnter =
      SendMessageW(area->Handle(), WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter));
  const LRESULT forTab =
      SendMessageW(area->Handle(), WM_GETDLGCODE, VK_TAB, reinterpret_cast<LPARAM>(&tab));
  EXPECT_EQ((forEnter & DLGC_WANTMESSAGE) != 0, key.wantReturns);
  // Either flag keeps Tab from the dialog manager: one claims this message, the other the Tab key
  // in general.
  EXPECT_EQ((forTab & (DLGC_WANTMESSAGE | DLGC_WANTTAB)) != 0, key.wantTabs);
  // Without this flag the dialog manager could take typed characters for access keys of the
  // dialog's controls.
  EXPECT_NE(forEnter & DLGC_WANTCHARS, 0);
  EXPECT_EQ(forEnter & DLGC_HASSETSEL, 0);  // never selected on entry
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, DialogKeys,
    ::testing::Values(DialogKeyCase{"EnterIsNotTyped", false, false, "Enter", "1  ", true},
                      DialogKeyCase{"TabMovesTheFocus", false, false, "Tab", "1  ", false},
                      DialogKeyCase{"EnterTypedWhenWanted", true, false, "Enter", "1  \n", true},
                      DialogKeyCase{"TabTypedWhenWanted", false, true, "Tab", "1  \t", true},
                      DialogKeyCase{"EscIsNotTyped", false, false, "Esc", "1  ", true}),
    [](const ::testing::TestParamInfo<DialogKeyCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(OutputAreaWindowTest, ShiftTabFromTheNextControlComesBack) {
  Keys("Tab");
  ASSERT_EQ(GetFocus(), edit);
  Keys("Shift+Tab");
  EXPECT_EQ(GetFocus(), area->Handle());
  EXPECT_FALSE(area->Controller().Model().HasSelection());  // nothing selected on entry
}

// --- Mouse ---------------------------------------------------------------------------

TEST_F(OutputAreaWindowTest, ClickDoubleClickAndShiftClick) {
  SetAreaText(listing::AreaText("12  345  -6"));
  Click(CenterOf(5));
  EXPECT_EQ(area->Controller().Model().Caret(), 5u);
  Sleep(GetDoubleClickTime() + 50);  // else the next click makes a double click with this one
  Click(CenterOf(5), 2);
  // The word "345" covers offsets 4 to 6, and the end of a selection is the offset after its last
  // character, so 7.
  EXPECT_EQ(area->Controller().Model().SelectionStart(), 4u);
  EXPECT_EQ(area->Controller().Model().SelectionEnd(), 7u);
  // Shift goes down and up in batches of its own, so it is held for the whole of the click between
  // them.
  Send({KeyInput(VK_SHIFT, false, false)});
  Click(CenterOf(0));
  Send({KeyInput(VK_SHIFT, true, false)});
  EXPECT_EQ(area->Controller().Model().Anchor(), 4u);  // the word's start stays
  EXPECT_EQ(area->Controller().Model().Caret(), 0u);
}

TEST_F(OutputAreaWindowTest, AClickTakesTheFocusFromAnotherControl) {
  SetAreaText(listing::AreaText("12  345  -6"));
  SetFocus(edit);
  Pump();
  Click(CenterOf(3));
  EXPECT_EQ(GetFocus(), area->Handle());
  EXPECT_EQ(area->Controller().Model().Caret(), 3u);
}

TEST_F(OutputAreaWindowTest, DraggingBelowTheAreaSelectsAndScrolls) {
  SetAreaText(Listing(1, 100000));
  const std::uint64_t visible = area->Controller().VisibleLineCount();
  Send({MouseInput(MOUSEEVENTF_MOVE, OnScreen(CenterOf(0))), MouseInput(MOUSEEVENTF_LEFTDOWN)});
  RECT client{};
  GetClientRect(area->Handle(), &client);
  // A point 30 pixels below the client area is outside the window, so the area learns of it only
  // by holding the mouse capture. The last expectation checks that the capture is given up on
  // release.
  Send({MouseInput(MOUSEEVENTF_MOVE, OnScreen(POINT{client.right / 2, client.bottom + 30}))});
  // The mouse does not move during these 600 ms, so any scrolling in that time comes from the area
  // itself while the button is held.
  const DWORD until = GetTickCount() + 600;
  while (GetTickCount() < until) Pump();
  Send({MouseInput(MOUSEEVENTF_LEFTUP)});
  EXPECT_GT(area->Controller().TopLine(), 0u);
  EXPECT_EQ(area->Controller().Model().Anchor(), 0u);
  // The selection reaches the line at the bottom edge, below where it began.
  EXPECT_GE(area->Controller().Layout().LineOf(area->Controller().Model().Caret()), visible);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(OutputAreaWindowTest, TheWheelScrollsByTheSystemsLines) {
  SetAreaText(Listing(1, 100000));
  UINT perNotch = 0;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
  ASSERT_GT(perNotch, 0u);
  const POINT over = OnScreen(CenterOf(0));
  // Two notches in one wheel event; a negative turn scrolls down. At 3 lines a notch the top line
  // becomes 6, and one notch back makes it 3. The position given with a wheel input is unused,
  // hence the move before it.
  Send({MouseInput(MOUSEEVENTF_MOVE, over),
        MouseInput(MOUSEEVENTF_WHEEL, over, static_cast<DWORD>(-2 * WHEEL_DELTA))});
  EXPECT_EQ(area->Controller().TopLine(), 2u * perNotch);
  Send({MouseInput(MOUSEEVENTF_WHEEL, over, static_cast<DWORD>(WHEEL_DELTA))});
  EXPECT_EQ(area->Controller().TopLine(), perNotch);
  EXPECT_EQ(static_cast<UINT>(ScrollBar().nPos), perNotch);
}

// --- The full range --------------------------------------------------------------------

// The program's area, and a narrow one with more lines than a scroll bar
// has steps.
class FullRange : public OutputAreaWindowTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    OutputAreaWindowTest::SetUp();
    // A failed assertion in the base SetUp() returns only from that function. Without this check
    // the code below could use an area that was never made.
    if (HasFatalFailure()) return;
    // The width is changed before the text is set, so the long text is laid out at the width under
    // test.
    MoveWindow(area->Handle(), kAreaBounds.left, kAreaBounds.top, GetParam(),
               kAreaBounds.bottom - kAreaBounds.top, TRUE);
    SetAreaText(FullRangeText());
  }
};

TEST_P(FullRange, IsShownAndReachedAtOnce) {
  EXPECT_EQ(Narrowed(area->LineText(0)).rfind("-2147483648  ", 0), 0u);
  Keys("Ctrl+End");
  const std::uint64_t lastShown =
      area->Controller().TopLine() + area->Controller().VisibleLineCount() - 1;
  EXPECT_EQ(lastShown, area->Controller().Layout().LineCount() - 1);
  const std::string last = Narrowed(area->LineText(lastShown));
  // The last cell is ten digits and two spaces, which makes the 12 characters compared.
  EXPECT_EQ(last.substr(last.size() - 12), "2147483647  ") << last;
  EXPECT_EQ(area->Controller().Model().Caret(), area->Text().Length());
  // The scroll bar stands at its end.
  SCROLLINFO bar = ScrollBar();
  EXPECT_GT(bar.nMax, bar.nMin);
  // The greatest position a scroll bar can reach is nMax - nPage + 1, not nMax: with 0 to 99 and a
  // page of 10 it is 90.
  EXPECT_EQ(bar.nPos, bar.nMax - static_cast<int>(bar.nPage) + 1);
  // A line near offset 2^32 reads as the listing has it there.
  const std::uint64_t offset = std::uint64_t{1} << 32;
  // Selecting is expected to scroll the caret's line into view, as the next check shows.
  area->Controller().Select(offset, offset);
  const std::uint64_t line = area->Controller().Layout().LineOf(offset);
  EXPECT_TRUE(line >= area->Controller().TopLine() &&
              line < area->Controller().TopLine() + area->Controller().VisibleLineCount());
  // The lowest number is written as a subtraction because 2147483648 by itself does not fit an
  // int, so its negation would not be one either.
  const listing::RunPosition at = listing::LocateInRun({-2147483647 - 1, 2147483647}, offset);
  const std::string number = listing::FormatNumber(static_cast<std::int32_t>(at.number));
  const std::string shown = Narrowed(area->LineText(line));
  // The offset can fall in a number close to the line's end, so the search covers this line and
  // the next one joined together.
  EXPECT_NE((shown + Narrowed(area->LineText(line + 1))).find(number), std::string::npos) << shown;
  Keys("Ctrl+Home");
  EXPECT_EQ(area->Controller().TopLine(), 0u);
  EXPECT_EQ(ScrollBar().nPos, 0);
  Keys("PgDown");
  EXPECT_EQ(area->Controller().TopLine(), area->Controller().VisibleLineCount());
  bar = ScrollBar();
  // Below 2^30 lines the bar moves one step for each line. Beyond that a position is only a share
  // of the range and so smaller than the top line. The 120-pixel area is the one past this bound.
  if (area->Controller().Layout().LineCount() < (std::uint64_t{1} << 30)) {
    EXPECT_EQ(static_cast<std::uint64_t>(bar.nPos), area->Controller().TopLine());  // a step a line
  } else {
    EXPECT_LT(static_cast<std::uint64_t>(bar.nPos), area->Controller().TopLine());  // a share
  }
}

TEST_P(FullRange, DraggingTheThumbToTheMiddleShowsTheMiddle) {
  SCROLLBARINFO bar{};
  bar.cbSize = sizeof bar;
  ASSERT_TRUE(GetScrollBarInfo(area->Handle(), OBJID_VSCROLL, &bar));
  const RECT track = bar.rcScrollBar;  // on screen
  const int x = (track.left + track.right) / 2;
  // The thumb's two edges are given relative to the top of the bar, while the bar's rectangle is
  // in screen coordinates, so the top has to be added.
  const POINT thumb{x, track.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2};
  const int middle = (track.top + track.bottom) / 2;
  Send({MouseInput(MOUSEEVENTF_MOVE, thumb), MouseInput(MOUSEEVENTF_LEFTDOWN),
        MouseInput(MOUSEEVENTF_MOVE, POINT{x, thumb.y + (middle - thumb.y) / 2}),
        MouseInput(MOUSEEVENTF_MOVE, POINT{x, middle}), MouseInput(MOUSEEVENTF_LEFTUP)});
  // The margin of a tenth either way is wide because the bar is coarse: with 2^30 lines on a bar
  // no taller than 313 pixels, one pixel stands for more than three million lines.
  const std::uint64_t lines = area->Controller().Layout().LineCount();
  const std::uint64_t top = area->Controller().TopLine();
  // Within a few pixels' worth of the middle.
  EXPECT_GT(top, lines / 2 - lines / 10);
  EXPECT_LT(top, lines / 2 + lines / 10);
  // What shows there is the listing at that line.
  const std::uint64_t start = area->Controller().Layout().LineStart(top);
  const std::wstring text = area->LineText(top);
  // The wide text's size is used as a count of characters, which holds because the listing is
  // digits, signs and spaces, one unit each.
  EXPECT_EQ(Narrowed(text), area->Text().Read(start, text.size()));
}

// What the window shows of the vertical bar now, read from the screen.
std::vector<COLORREF> ShownBar(HWND window) {
  SCROLLBARINFO bar{};
  bar.cbSize = sizeof bar;
  if (!GetScrollBarInfo(window, OBJID_VSCROLL, &bar)) return {};
  RECT frame{};
  GetWindowRect(window, &frame);
  const int width = bar.rcScrollBar.right - bar.rcScrollBar.left;
  const int height = bar.rcScrollBar.bottom - bar.rcScrollBar.top;
  // An empty result means that there was no bar to read. The caller has to check for it, or two
  // failed readings would compare as equal.
  if (width <= 0 || height <= 0) return {};
  Canvas canvas(width, height);
  // A window device context covers the frame and the scroll bars, which a client one leaves out.
  // Its origin is the window's corner, so the bar's screen position is reduced by the frame's.
  HDC dc = GetWindowDC(window);
  BitBlt(canvas.Dc(), 0, 0, width, height, dc, bar.rcScrollBar.left - frame.left,
         bar.rcScrollBar.top - frame.top, SRCCOPY);
  ReleaseDC(window, dc);
  return canvas.Rows(0, height);
}

// After each key and scroll the bar holds the controller's figures and
// shows them: what it shows is what the system draws of them in a window of
// its own of the same size, off to the side.
TEST_P(FullRange, TheBarShowsWhereTheViewIsAfterEveryKeyAndScroll) {
  RECT bounds{};
  GetWindowRect(area->Handle(), &bounds);
  HWND reference =
      CreateWindowExW(WS_EX_CLIENTEDGE | WS_EX_NOACTIVATE, kHostClass, L"", WS_POPUP | WS_VSCROLL,
                      800, 100, bounds.right - bounds.left, bounds.bottom - bounds.top, nullptr,
                      nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(reference, nullptr);
  // Shown without being activated, since the keys of the steps below must still reach the area;
  // the assertion on the focus confirms it.
  ShowWindow(reference, SW_SHOWNOACTIVATE);
  Pump();
  ASSERT_EQ(GetFocus(), area->Handle());
  const auto lineDown = [this] {
    SendMessageW(area->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    Pump();
  };
  const auto wheelDown = [this] {
    const POINT over =
        OnScreen(CenterOf(area->Controller().Layout().LineStart(area->Controller().TopLine())));
    // The turn sits in the high word, where -120 becomes 0xFF88. Unlike most mouse messages this
    // one takes screen coordinates.
    SendMessageW(area->Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)),
                 MAKELPARAM(over.x, over.y));
    Pump();
  };
  const auto dragToTheMiddle = [this] {
    SCROLLBARINFO bar{};
    bar.cbSize = sizeof bar;
    ASSERT_TRUE(GetScrollBarInfo(area->Handle(), OBJID_VSCROLL, &bar));
    const int x = (bar.rcScrollBar.left + bar.rcScrollBar.right) / 2;
    const POINT thumb{x, bar.rcScrollBar.top + (bar.xyThumbTop + bar.xyThumbBottom) / 2};
    const int middle = (bar.rcScrollBar.top + bar.rcScrollBar.bottom) / 2;
    // The last move takes the pointer off the bar, because a bar may be drawn differently under
    // the pointer, and the reference window never has the pointer on it.
    Send({MouseInput(MOUSEEVENTF_MOVE, thumb), MouseInput(MOUSEEVENTF_LEFTDOWN),
          MouseInput(MOUSEEVENTF_MOVE, POINT{x, middle}), MouseInput(MOUSEEVENTF_LEFTUP),
          MouseInput(MOUSEEVENTF_MOVE, POINT{x - 100, middle})});
  };
  const auto widenByAPixel = [this] {
    RECT now{};
    GetWindowRect(area->Handle(), &now);
    SetWindowPos(area->Handle(), nullptr, 0, 0, now.right - now.left + 1, now.bottom - now.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    Pump();
  };
  // Makes a step out of a key sequence. The inner function keeps only the pointer, which is enough
  // because the sequences are string literals.
  const auto keys = [this](const char* sequence) { return [this, sequence] { Keys(sequence); }; };
  const struct {
    const char* name;
    std::function<void()> action;
  } steps[] = {
      {"Ctrl+End", keys("Ctrl+End")},
      {"Ctrl+Home", keys("Ctrl+Home")},
      {"PgDown", keys("PgDown")},
      {"PgDown again", keys("PgDown")},
      {"a line down by the bar", lineDown},
      {"a notch of the wheel", wheelDown},
      {"Ctrl+End again", keys("Ctrl+End")},
      {"PgUp", keys("PgUp")},
      {"Up", keys("Up")},
      {"Ctrl+A Delete", keys("Ctrl+A Delete")},
      {"Ctrl+Z", keys("Ctrl+Z")},
      {"Ctrl+Home again", keys("Ctrl+Home")},
      {"a pixel wider", widenByAPixel},
      {"the thumb dragged to the middle", dragToTheMiddle},
      // The drop sets the bar again: the keys after it draw it still.
      {"PgDown after the drag", keys("PgDown")},
      {"Ctrl+End after the drag", keys("Ctrl+End")},
      {"Ctrl+Home after the drag", keys("Ctrl+Home")},
  };
  std::vector<COLORREF> atEnd;
  std::vector<COLORREF> atStart;
  for (const auto& step : steps) {
    step.action();
    const text_model::OutputAreaController& view = area->Controller();
    const text_model::ScrollBarState expected = text_model::ScrollBarFor(
        view.TopLine(), view.Layout().LineCount(), view.VisibleLineCount());
    const bool shown = (GetWindowLongW(area->Handle(), GWL_STYLE) & WS_VSCROLL) != 0;
    EXPECT_EQ(shown, expected.range > 0) << step.name;
    // Deleting all the text leaves nothing to scroll, so for that step the absence of the bar is
    // the whole check.
    if (!shown) continue;
    const SCROLLINFO bar = ScrollBar();
    // The controller's range is the greatest position, and the window's maximum also includes a
    // page less one. A range of 90 with a page of 10 gives a maximum of 99, from which the window
    // in turn allows positions up to 90.
    EXPECT_EQ(bar.nMax - bar.nMin, expected.range + expected.page - 1) << step.name;
    EXPECT_EQ(bar.nPage, static_cast<UINT>(expected.page)) << step.name;
    EXPECT_EQ(bar.nPos, expected.position) << step.name;
    RECT size{};
    GetWindowRect(area->Handle(), &size);
    // One step widens the area, so the reference follows its size each time; bars of different
    // sizes could not be compared by pixels.
    SetWindowPos(reference, nullptr, 0, 0, size.right - size.left, size.bottom - size.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SCROLLINFO same = bar;
    same.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    SetScrollInfo(reference, SB_VERT, &same, TRUE);
    Pump();
    const std::vector<COLORREF> drawn = ShownBar(reference);
    ASSERT_FALSE(drawn.empty()) << step.name;
    // Compared as a plain condition, which keeps a failure from printing thousands of pixels.
    EXPECT_TRUE(ShownBar(area->Handle()) == drawn)
        << step.name << ": the bar shows other figures than it holds";
    // One picture is kept from the top of the text and one from its end. The check after the loop
    // needs them to differ: if the same pixels were read wherever the view stands, the comparisons
    // above would prove nothing.
    if (view.TopLine() == 0) atStart = drawn;
    if (view.TopLine() ==
        text_model::MaxTopLine(view.Layout().LineCount(), view.VisibleLineCount())) {
      atEnd = drawn;
    }
  }
  DestroyWindow(reference);
  // The pixels read are the bar's: its thumb is elsewhere at the end.
  EXPECT_FALSE(atStart.empty() || atEnd.empty() || atStart == atEnd);
}

INSTANTIATE_TEST_SUITE_P(Widths, FullRange, ::testing::Values(473, 120),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "px";
                         });

TEST_F(OutputAreaWindowTest, ANarrowAreaHasMoreLinesThanTheScrollBarHasSteps) {
  MoveWindow(area->Handle(), kAreaBounds.left, kAreaBounds.top, 120,
             kAreaBounds.bottom - kAreaBounds.top, TRUE);
  SetAreaText(FullRangeText());
  EXPECT_GT(area->Controller().Layout().LineCount(), std::uint64_t{1} << 30);
}

// --- Scroll bars and font -------------------------------------------------------

struct BarCase {
  const char* name;
  OutputAreaWindow::TScrollStyle style;
  bool longText;
  bool vertical;
};

class ScrollBars : public OutputAreaWindowTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(ScrollBars, ShowOnlyWhileTheTextNeedsThem) {
  const BarCase& bar = GetParam();
  area->SetScrollBars(bar.style);
  SetAreaText(bar.longText ? Listing(1, 100000) : listing::AreaText("1  2  "));
  const LONG style = GetWindowLongW(area->Handle(), GWL_STYLE);
  EXPECT_EQ((style & WS_VSCROLL) != 0, bar.vertical);
  EXPECT_EQ(style & WS_HSCROLL, 0);  // lines wrap at the width
  // The lines wrap at the client area's width, the bar's or not.
  RECT client{};
  GetClientRect(area->Handle(), &client);
  // The layout's width is in 64ths of a pixel. The client width already leaves out a visible
  // vertical bar, so only the margins on the two sides are taken off.
  EXPECT_EQ(area->Controller().Layout().Width(),
            64 * (client.right - 2 * OutputAreaWindow::kMargin));
}

INSTANTIATE_TEST_SUITE_P(
    Bars, ScrollBars,
    ::testing::Values(BarCase{"AShortTextHasNone", OutputAreaWindow::ssBoth, false, false},
                      BarCase{"ALongTextHasTheVerticalOne", OutputAreaWindow::ssBoth, true, true},
                      BarCase{"VerticalOnly", OutputAreaWindow::ssVertical, true, true},
                      BarCase{"HorizontalOnlyIsNeverNeeded", OutputAreaWindow::ssHorizontal, true,
                              false},
                      BarCase{"None", OutputAreaWindow::ssNone, true, false}),
    [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

TEST_F(OutputAreaWindowTest, TheBarGoesWithTheLongTextAndTheLinesWiden) {
  SetAreaText(Listing(1, 100000));
  const text_model::Fixed narrow = area->Controller().Layout().Width();
  SetAreaText(listing::AreaText("1  2  "));
  EXPECT_EQ(GetWindowLongW(area->Handle(), GWL_STYLE) & WS_VSCROLL, 0);
  EXPECT_GT(area->Controller().Layout().Width(), narrow);
}

TEST_F(OutputAreaWindowTest, ANewFontLaysTheLinesOutAgain) {
  SetAreaText(Listing(1, 100000));
  const std::uint64_t lines = area->Controller().Layout().LineCount();
  const int height = area->LineHeight();
  HFONT large = CreateWindowFont(-22);
  SendMessageW(area->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(large), TRUE);
  Pump();
  EXPECT_EQ(SendMessageW(area->Handle(), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(large));
  EXPECT_GT(area->LineHeight(), height);
  EXPECT_GT(area->Controller().Layout().LineCount(), lines);
  Keys("Ctrl+End");
  // After the new layout Ctrl+End must put the last line at the bottom of the view, which fails if
  // the line count or the number of visible lines is still that of the old font.
  EXPECT_EQ(area->Controller().TopLine() + area->Controller().VisibleLineCount(),
            area->Controller().Layout().LineCount());
  // The area holds the large font's handle without owning it, so it gets the first font back
  // before the large one is deleted. TearDown() later deletes the first.
  area->SetFont(font);
  DeleteObject(large);
}

// --- Painting ------------------------------------------------------------------------

TEST_F(OutputAreaWindowTest, ThePaintedLinesAreTheModelsLines) {
  SetAreaText(Listing(1, 3000));
  Keys("PgDown PgDown");
  ASSERT_GT(area->Controller().TopLine(), 0u);
  const std::unique_ptr<Canvas> painted = Painted();
  for (const std::uint64_t line :
       {area->Controller().TopLine(), area->Controller().TopLine() + 1,
        area->Controller().TopLine() + area->Controller().VisibleLineCount() - 1}) {
    const auto [top, bottom] = RowsOf(line);
    const std::vector<COLORREF> shown = painted->Rows(top, bottom);
    EXPECT_EQ(shown, Expected(line)->Rows(top, bottom)) << "line " << line;
    // Two blank pictures would also be equal, so this makes sure that something other than
    // background was painted in the row.
    EXPECT_GT(shown.size() - CountPixels(shown, GetSysColor(COLOR_WINDOW)), 0u);
  }
}

TEST_F(OutputAreaWindowTest, BelowTheLastLineIsBackground) {
  SetAreaText(listing::AreaText("1  2  "));
  const std::unique_ptr<Canvas> painted = Painted();
  const auto [top, bottom] = RowsOf(0);
  const std::vector<COLORREF> first = painted->Rows(top, bottom);
  EXPECT_EQ(first, Expected(0)->Rows(top, bottom));
  EXPECT_GT(first.size() - CountPixels(first, GetSysColor(COLOR_WINDOW)), 0u);
  const std::vector<COLORREF> rest = painted->Rows(bottom, 10000);
  // Checks all rows from the end of the first line down, since Rows() cuts 10000 to the height of
  // the canvas.
  EXPECT_EQ(CountPixels(rest, GetSysColor(COLOR_WINDOW)), static_cast<int>(rest.size()));
}

TEST_F(OutputAreaWindowTest, TheSelectionShowsOnlyWhileFocusedUnlessKeptVisible) {
  SetAreaText(Listing(1, 30));
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  // No pixel has the highlight colour before anything is selected, so the later counts can be put
  // down to the selection.
  EXPECT_EQ(CountPixels(Painted()->Rows(0, 10000), highlight), 0);
  Keys("Ctrl+A");
  EXPECT_GT(CountPixels(Painted()->Rows(0, 10000), highlight), 0);
  Keys("Tab");
  ASSERT_NE(GetFocus(), area->Handle());
  EXPECT_EQ(CountPixels(Painted()->Rows(0, 10000), highlight), 0);
  area->SetHideSelection(false);
  EXPECT_GT(CountPixels(Painted()->Rows(0, 10000), highlight), 0);
}

// --- Clipboard ------------------------------------------------------------------------

TEST_F(OutputAreaWindowTest, ASmallSelectionIsCopied) {
  SetAreaText(Listing(1, 3));
  Keys("Ctrl+A Ctrl+C");
  EXPECT_EQ(ClipboardNow(), L"1  2  3  ");
  EXPECT_TRUE(components::escapedErrors.empty());
}

TEST_F(OutputAreaWindowTest, ASelectionBeyondTheCopyLimitIsRefusedWithAMessage) {
  SetClipboardNow(L"kept");
  SetAreaText(FullRangeText());
  Keys("Ctrl+A Ctrl+C");
  ASSERT_EQ(components::escapedErrors.size(), 1u);
  const std::string& message = components::escapedErrors[0];
  // The counts grouped in threes, with the user's separator.
  wchar_t separator[8] = L",";
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, separator, 8);
  const std::string with = Narrowed(separator);
  // The number of characters selected. The digits and minus signs of all 32-bit numbers come to
  // 42,874,934,397, and two spaces after each of the 2^32 numbers add 8,589,934,592, together
  // 51,464,868,989.
  EXPECT_NE(message.find("51" + with + "464" + with + "868" + with + "989"), std::string::npos)
      << message;
  EXPECT_NE(message.find("16" + with + "777" + with + "216"), std::string::npos) << message;
  EXPECT_NE(message.find("«Сними»"), std::string::npos) << message;
  EXPECT_EQ(ClipboardNow(), L"kept");
  // A cut is refused like a copy. It has to stop before deleting, as otherwise the text would be
  // gone without having reached the clipboard.
  Keys("Ctrl+X");
  EXPECT_EQ(components::escapedErrors.size(), 2u);
  EXPECT_EQ(area->Text().Length(), FullRangeText().Length());  // cut deletes nothing
  EXPECT_EQ(ClipboardNow(), L"kept");
}

TEST_F(OutputAreaWindowTest, ASelectionAtTheCopyLimitIsCopied) {
  // 16,777,216 characters exactly: 1,864,135 cells of 9, and 1 more.
  listing::AreaText text = Listing(1000000, 1000000 + 1864135 - 1);
  // A cell is seven digits and two spaces. All numbers from 1000000 to 2864134 have seven digits,
  // so the cells make exactly 1,864,135 * 9 = 16,777,215 characters, and the x brings the text to
  // the limit.
  text.Append("x");
  ASSERT_EQ(text.Length(), text_model::kCopyLimit);
  SetAreaText(std::move(text));
  Keys("Ctrl+A Ctrl+C");
  EXPECT_TRUE(components::escapedErrors.empty());
  const std::wstring copied = ClipboardNow();
  EXPECT_EQ(copied.size(), text_model::kCopyLimit);
  EXPECT_EQ(copied.substr(copied.size() - 10), L"2864134  x");
}

// --- Dropping --------------------------------------------------------------------

// A drag from elsewhere in the window, by the mouse, as DoDragDrop runs it:
// the button goes up where dropAt says, once the drag has begun.
POINT dropAt{};

void CALLBACK FinishDrag(HWND, UINT, UINT_PTR timer, DWORD) {
  // The timer would repeat, so it is stopped at the first call. It belongs to no window, and its
  // procedure gets no argument from the test, which is why the drop point is a global.
  KillTimer(nullptr, timer);
  POINT nearby = dropAt;
  // Going one pixel aside first makes sure that the pointer really moves, even if it is already at
  // the drop point, so the target is told of the position before the button goes up.
  nearby.x += 1;
  std::vector<INPUT> inputs{MouseInput(MOUSEEVENTF_MOVE, nearby),
                            MouseInput(MOUSEEVENTF_MOVE, dropAt), MouseInput(MOUSEEVENTF_LEFTUP)};
  // Injected without Send(), because this runs inside the loop of DoDragDrop, and that loop is to
  // read the input itself.
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

class MouseDropSource final : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropSource)) {
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The object lives on the test's stack, so the counts are fixed numbers and Release() never
  // deletes it. It must outlive the drag, which it does since DoDragDrop returns only when the
  // drag is over.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // on the stack
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keyState) override {
    if (escape) return DRAGDROP_S_CANCEL;
    // The drag goes on while the left button is down, and its release makes the drop. A drag begun
    // with the button up would therefore drop at once.
    return (keyState & MK_LBUTTON) != 0 ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override {
    lastFeedback = effect;
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
  // What the target last said a drop would do, before the drop.
  DWORD lastFeedback = DROPEFFECT_NONE;
};

struct DropCase {
  const char* name;
  std::size_t dragged;  // y's onto 200 x's
  DWORD effect;
  std::uint64_t length;
};

class Dropping : public OutputAreaWindowTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Dropping, CountsAsTypingAndKeepsTheSourceWhenPartIsTaken) {
  const DropCase& drop = GetParam();
  area->SetMaxLength(256);
  SetAreaText(listing::AreaText(std::string(200, 'x')));
  // The clipboard serves as the source: OleGetClipboard hands out its contents as the data object
  // that DoDragDrop needs.
  SetClipboardNow(std::wstring(drop.dragged, L'y'));
  IDataObject* data = nullptr;
  ASSERT_EQ(OleGetClipboard(&data), S_OK);
  // Pressed on the window beside the area, released over its 4th character.
  POINT start{100, 300};
  ClientToScreen(host, &start);
  dropAt = OnScreen(CenterOf(3));
  // The button has to be down before DoDragDrop starts, and the timer has to be set too, since the
  // call blocks until FinishDrag lets the button go.
  Send({MouseInput(MOUSEEVENTF_MOVE, start), MouseInput(MOUSEEVENTF_LEFTDOWN)});
  SetTimer(nullptr, 0, 100, FinishDrag);
  MouseDropSource source;
  DWORD effect = DROPEFFECT_NONE;
  const HRESULT result = DoDragDrop(data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
  data->Release();
  Pump();
  EXPECT_EQ(result, DRAGDROP_S_DROP);
  EXPECT_EQ(source.lastFeedback & (DROPEFFECT_COPY | DROPEFFECT_MOVE), drop.effect)
      << "told before the drop";
  EXPECT_EQ(effect, drop.effect);
  EXPECT_EQ(area->Text().Length(), drop.length);
  // With 10 dragged onto 200 all fit, giving 210 and a move. With 100 only 56 fit under the limit
  // of 256, and the effect must then be a copy, since a move would have the source delete the 44
  // that were not taken.
  const std::size_t taken = static_cast<std::size_t>(drop.length - 200);
  // The drop is before the character at offset 3, so the text begins with three x's, then the y's
  // taken, then the fourth x.
  EXPECT_EQ(area->Text().Read(0, 4 + taken), std::string(3, 'x') + std::string(taken, 'y') + "x");
}

INSTANTIATE_TEST_SUITE_P(Drop, Dropping,
                         ::testing::Values(DropCase{"AllOfItIsMoved", 10, DROPEFFECT_MOVE, 210},
                                           DropCase{"PartOfItIsACopy", 100, DROPEFFECT_COPY, 256}),
                         [](const ::testing::TestParamInfo<DropCase>& info) {
                           return std::string(info.param.name);
                         });

// --- Dragging the selection out ------------------------------------------------------

// Another window's drop target: takes the text with the effect it is given,
// and keeps what it got.
class RecordingDropTarget final : public IDropTarget {
 public:
  // The answer is combined with the effects the source allows, so the target never claims one that
  // the source does not offer.
  explicit RecordingDropTarget(DWORD answer) : answer_(answer) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // on the stack
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
    *effect &= answer_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect &= answer_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    dropped = OutputAreaDropTarget::TextOf(data, 1000);
    *effect &= answer_;
    return S_OK;
  }
  // Stays empty if no drop reaches this target, which differs from a drop of empty text.
  std::optional<std::wstring> dropped;

 private:
  DWORD answer_;
};

struct DragOutCase {
  const char* name;
  DWORD targetAnswer;  // the host window's effect; 0: dropped in the area itself
  const char* after;
};

class DraggingOut : public OutputAreaWindowTest,
                    public ::testing::WithParamInterface<DragOutCase> {};

TEST_P(DraggingOut, TheSelectionLeavesOnlyWhenMoved) {
  const DragOutCase& drag = GetParam();
  SetAreaText(listing::AreaText("12  345  -6"));
  // Selects "345". Moved out, it leaves "12", the four spaces around it and "-6". Moved within the
  // area to offset 11, the end of the text, it comes back as "12    -6345".
  area->Controller().Select(4, 7);
  RecordingDropTarget target(drag.targetAnswer);
  ASSERT_EQ(RegisterDragDrop(host, &target), S_OK);
  POINT beside{100, 300};
  ClientToScreen(host, &beside);
  dropAt = drag.targetAnswer != 0 ? beside : OnScreen(CenterOf(11));
  // Pressed on the selection and moved past the drag distance; the drag
  // runs within the move's message, and its own loop runs the timer that
  // lets go at dropAt.
  Send({MouseInput(MOUSEEVENTF_MOVE, OnScreen(CenterOf(5))), MouseInput(MOUSEEVENTF_LEFTDOWN)});
  // The timer must be running before the move below is sent, because that Send() does not return
  // until the drag has ended.
  SetTimer(nullptr, 0, 100, FinishDrag);
  POINT away = OnScreen(CenterOf(5));
  away.y += 3 * GetSystemMetrics(SM_CYDRAG) + 10;
  Send({MouseInput(MOUSEEVENTF_MOVE, away)});
  Pump();
  // The registration refers to target, which is on the stack, so it is withdrawn before the test
  // ends and the shared host goes on to other tests.
  RevokeDragDrop(host);
  EXPECT_TRUE(components::escapedErrors.empty());
  EXPECT_EQ(area->Text().ToString(), drag.after);
  if (drag.targetAnswer != 0) {
    EXPECT_EQ(target.dropped, std::optional<std::wstring>(L"345"));
  }
}

INSTANTIATE_TEST_SUITE_P(Drag, DraggingOut,
                         ::testing::Values(DragOutCase{"MovedOut", DROPEFFECT_MOVE, "12    -6"},
                                           DragOutCase{"CopiedOut", DROPEFFECT_COPY, "12  345  -6"},
                                           DragOutCase{"MovedWithin", 0, "12    -6345"}),
                         [](const ::testing::TestParamInfo<DragOutCase>& info) {
                           return std::string(info.param.name);
                         });

// --- Input methods ---------------------------------------------------------------------

// A composition set on the area's input context, as an input method sets
// it: the area draws it at the caret, and a click commits it where it began.
TEST_F(OutputAreaWindowTest, ACompositionIsTheAreasToDrawAndIsCommittedWhereItBegan) {
  SetAreaText(listing::AreaText("abcdef"));
  Keys("Home Right");
  HIMC context = ImmGetContext(area->Handle());
  ASSERT_NE(context, nullptr);
  const std::wstring composed = L"\u4f60\u597d";
  // The length is in bytes, so the count of units is multiplied by their size: two characters make
  // 4 bytes.
  ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<wchar_t*>(composed.c_str()),
                           static_cast<DWORD>(composed.size() * sizeof(wchar_t)), nullptr, 0);
  ImmReleaseContext(area->Handle(), context);
  Pump();
  if (area->Controller().Composition().empty()) {
    GTEST_SKIP() << "this Wine's input method sends no composition for a string set on it";
  }
  EXPECT_EQ(area->Controller().Composition(), "\u4f60\u597d");
  EXPECT_EQ(area->Text().ToString(), "abcdef") << "composed, not yet the area's";
  const std::vector<text_model::PaintedLine> lines = area->Controller().LinesToPaint(0, 100);
  ASSERT_FALSE(lines.empty());
  // The composition is shown in the line at the caret, after the a, although the text itself does
  // not have it yet.
  EXPECT_EQ(lines[0].text, "a\u4f60\u597dbcdef");
  // The click is further along the line, but the commit must go to offset 1, where the composition
  // began, and not to where the click lands.
  Click(CenterOf(5));
  EXPECT_TRUE(area->Controller().Composition().empty());
  EXPECT_EQ(area->Text().ToString(), "a\u4f60\u597dbcdef");
}

// --- Context menu --------------------------------------------------------------------

// The entries of the context menu that a right click opens, each with "+"
// when enabled, read while it is open.
std::vector<std::wstring> menuSeen;
// Keys pressed in the open menu, then a character typed there as whatever
// keyboard layout is in use would type it; neither: it is closed.
std::vector<WORD> menuKeys;
wchar_t menuCharacter = 0;
// Whether a menu was still open after its keys, and so closed by the test.
bool menuLeftOpen = false;
UINT_PTR menuGuard = 0;

void CALLBACK CloseMenuLeftOpen(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  // The class name is the system's own for popup menus. If none is open the guard has nothing to
  // do; otherwise it notes that and closes the menu, so that the test can go on.
  if (FindWindowW(L"#32768", nullptr) == nullptr) return;
  menuLeftOpen = true;
  EndMenu();
}

INPUT CharacterInput(wchar_t character, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wScan = character;
  input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
  return input;
}

void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND popup = FindWindowW(L"#32768", nullptr);
  // The timer keeps running until a menu is found, so it does not matter how long the menu takes
  // to open. Only then is it stopped, and the entries are read once.
  if (popup == nullptr) return;
  KillTimer(nullptr, timer);
  auto* menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
  for (int i = 0; menu != nullptr && i < GetMenuItemCount(menu); ++i) {
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    if (state & MF_SEPARATOR) continue;
    wchar_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
    std::wstring entry(text);
    // What follows the tab in an entry is its shortcut, which is cut off. Without a tab find()
    // gives npos and the whole text stays.
    entry = entry.substr(0, entry.find(L'\t'));
    menuSeen.push_back(entry + ((state & (MF_GRAYED | MF_DISABLED)) ? L"-" : L"+"));
  }
  // With nothing to press, the menu is closed right here. This ends its modal loop, and with that
  // the Keys() or Send() call that opened it can return.
  if (menuKeys.empty() && menuCharacter == 0) {
    EndMenu();
    return;
  }
  std::vector<INPUT> inputs;
  for (const WORD key : menuKeys) {
    const bool extended = key == VK_UP || key == VK_DOWN;
    inputs.push_back(KeyInput(key, false, extended));
    inputs.push_back(KeyInput(key, true, extended));
  }
  if (menuCharacter != 0) {
    inputs.push_back(CharacterInput(menuCharacter, false));
    inputs.push_back(CharacterInput(menuCharacter, true));
  }
  // Cleared before use, so that a later menu in the same run does not get these keys again.
  menuKeys.clear();
  menuCharacter = 0;
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  // Keys that choose nothing would leave the test in the menu's loop.
  menuGuard = SetTimer(nullptr, 0, 3000, CloseMenuLeftOpen);
}

class ContextMenu : public OutputAreaWindowTest {
 protected:
  // Opened by a right click, or else by the keys named.
  std::vector<std::wstring> Entries(const std::string& keys = "") {
    menuSeen.clear();
    // Set before the menu is opened, because an open menu runs its own message loop and the code
    // after the click waits for it to end. The timer fires inside that loop.
    SetTimer(nullptr, 0, 50, ReadOpenMenu);
    if (!keys.empty()) {
      Keys(keys);
    } else {
      const POINT at = OnScreen(POINT{40, 40});
      Send({MouseInput(MOUSEEVENTF_MOVE, at), MouseInput(MOUSEEVENTF_RIGHTDOWN),
            MouseInput(MOUSEEVENTF_RIGHTUP)});
    }
    // The menu may come only after the input was pumped, so it gets up to two seconds more. If
    // none opens, the list stays empty and the caller's expectation fails.
    const DWORD until = GetTickCount() + 2000;
    while (menuSeen.empty() && GetTickCount() < until) Pump();
    // The menu has closed: its guard has nothing more to do.
    if (menuGuard != 0) KillTimer(nullptr, std::exchange(menuGuard, 0));
    return menuSeen;
  }
};

TEST_F(ContextMenu, OffersWhatApplies) {
  // The user's language, as the Linux program's catalogs go.
  const bool macedonian = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_MACEDONIAN;
  const auto expect = [macedonian](const char* enabled) {
    // Every entry with its access key.
    static const wchar_t* const english[] = {L"&Undo",  L"&Redo",   L"Cu&t",       L"&Copy",
                                             L"&Paste", L"&Delete", L"&Select All"};
    static const wchar_t* const macedonianTexts[] = {
        L"&Врати", L"&Повтори", L"&Исечи", L"&Копирај", L"&Залепи", L"Из&бриши", L"Изб&ери сè"};
    std::vector<std::wstring> entries;
    // One sign for each entry in the order of the menu, plus for enabled. "------+" leaves only
    // Select All, as there is no undo, no selection and nothing to paste.
    for (int i = 0; i < 7; ++i) {
      entries.push_back(std::wstring(macedonian ? macedonianTexts[i] : english[i]) +
                        (enabled[i] == '+' ? L"+" : L"-"));
    }
    return entries;
  };
  SetAreaText(listing::AreaText("1  2  "));
  OpenClipboard(nullptr);
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(Entries(), expect("------+"));
  Keys("Shift+Right");
  SetClipboardNow(L"9");
  Keys("Delete");
  // The deletion can be undone and the clipboard has text, but the selection went with the
  // deletion, so Cut, Copy and Delete are off again. Selecting once more turns those three on.
  EXPECT_EQ(Entries(), expect("+---+-+"));
  Keys("Shift+Right");
  EXPECT_EQ(Entries(), expect("+-+++++"));
}

// The controller's keys of the menu, as Windows' own edit control has them;
// one menu for each press, not a second one from the key's release, which
// the guard would have to close.
TEST_F(ContextMenu, TheMenuKeyAndShiftF10OpenIt) {
  SetAreaText(listing::AreaText("1  2  "));
  for (const char* keys : {"Apps", "Shift+F10"}) {
    menuLeftOpen = false;
    // ReadOpenMenu() closes the first menu and then no longer watches. A second one would stay
    // open until this guard, set beforehand, closes it after three seconds and raises the flag.
    menuGuard = SetTimer(nullptr, 0, 3000, CloseMenuLeftOpen);
    EXPECT_EQ(Entries(keys).size(), 7u) << keys;
    EXPECT_FALSE(menuLeftOpen) << keys << " opened a second menu";
  }
  EXPECT_EQ(AreaText(), "1  2  ");
}

TEST_F(ContextMenu, AnAccessKeyChoosesItsEntry) {
  SetAreaText(listing::AreaText("1  2  "));
  Keys("Shift+Right");
  // The access key of "Delete", as the entry names it. Typed as the
  // character: a Cyrillic one has no key on a Latin keyboard layout.
  const bool macedonian = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_MACEDONIAN;
  // The letter after the ampersand in the entry's text: "Из&бриши" gives б and "&Delete" gives d.
  // It has to be changed together with the labels in the test above.
  menuCharacter = macedonian ? L'б' : L'd';
  menuLeftOpen = false;
  Entries();
  Pump();
  EXPECT_FALSE(menuLeftOpen);
  // The selected 1 is gone and its two spaces remain, so it was Delete that ran and not another
  // entry.
  EXPECT_EQ(AreaText(), "  2  ");
}

TEST_F(ContextMenu, AnEntryDoesWhatItsKeyDoes) {
  SetAreaText(listing::AreaText("1  2  "));
  // Up from no entry chooses the last one, "Select All".
  menuKeys = {VK_UP, VK_RETURN};
  Entries();
  EXPECT_EQ(area->Controller().Model().SelectionStart(), 0u);
  // "1  2  " has six characters, so a selection from 0 to 6 is all of it.
  EXPECT_EQ(area->Controller().Model().SelectionEnd(), 6u);
}

}  // namespace

int main(int argc, char** argv) {
  // Drag and drop needs OLE on the thread, as the program's start-up sets it.
  OleInitialize(nullptr);
  ::testing::InitGoogleTest(&argc, argv);
  win32_test::StartGoogleTestCleanupThread();
  return RUN_ALL_TESTS();
}
