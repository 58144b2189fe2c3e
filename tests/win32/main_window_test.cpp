// The main window as the Win32 back end builds it from the real Unit1.ui:
// every control's class, text, place and size, the window's own bounds and
// font, the tab order, and the names screen readers give the controls.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which they need.
#include <oleacc.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "window_test_support.h"

namespace {

using win32_test::ClassOf;
using win32_test::MainWindow;
using win32_test::TextOf;

// Where a control stands in the form's client area.
RECT ClientBounds(HWND form, HWND control) {
  RECT bounds;
  GetWindowRect(control, &bounds);
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

struct ControlCase {
  const char* name;
  const wchar_t* windowClass;
  const char* text;
  RECT bounds;  // left, top, right, bottom at 96 pixels per inch
};

HWND HandleOf(app::TForm1& form, const std::string& name) {
  auto* control = dynamic_cast<components::TControl*>(form.FindComponent(name));
  return control != nullptr ? control->Handle() : nullptr;
}

int Scaled(int length) { return MulDiv(length, app::Form1->PixelsPerInch(), 96); }

TEST(MainWindow, ControlsHaveTheirClassesTextsPlacesAndSizes) {
  MainWindow window;
  // Labels and fields size themselves to the font; they are checked below.
  const std::vector<ControlCase> cases = {
      {"re1", L"TarveloOutputArea", "", {192, 32, 192 + 473, 32 + 313}},
      {"Button1", L"Button", "Почни", {16, 64, 16 + 145, 64 + 25}},
      {"Button2", L"Button", "Сними", {16, 104, 16 + 145, 104 + 25}},
      {"Button3", L"Button", "Излез", {16, 136, 16 + 145, 136 + 25}},
  };
  for (const ControlCase& expected : cases) {
    SCOPED_TRACE(expected.name);
    const HWND control = HandleOf(window.Form(), expected.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(ClassOf(control), expected.windowClass);
    EXPECT_EQ(TextOf(control), expected.text);
    const RECT bounds = ClientBounds(window.Window(), control);
    EXPECT_EQ(bounds.left, Scaled(expected.bounds.left));
    EXPECT_EQ(bounds.top, Scaled(expected.bounds.top));
    EXPECT_EQ(bounds.right - bounds.left, Scaled(expected.bounds.right - expected.bounds.left));
    EXPECT_EQ(bounds.bottom - bounds.top, Scaled(expected.bounds.bottom - expected.bounds.top));
  }
}

// The font's line height, in the window's font.
TEXTMETRICW FontMetrics(HWND control) {
  const HDC dc = GetDC(control);
  const HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return metrics;
}

SIZE TextExtent(HWND control, const std::wstring& text) {
  const HDC dc = GetDC(control);
  const HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return size;
}

TEST(MainWindow, LabelsStandAboveTheirFieldsSizedToTheirCaptions) {
  MainWindow window;
  const struct {
    const char* name;
    const wchar_t* text;
    POINT place;
  } labels[] = {{"Label1", L"Од", {24, 16}}, {"Label2", L"До", {112, 16}}};
  for (const auto& expected : labels) {
    SCOPED_TRACE(expected.name);
    const HWND label = HandleOf(window.Form(), expected.name);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(ClassOf(label), L"Static");
    EXPECT_EQ(components::Utf8ToWide(TextOf(label)), expected.text);
    // Captions never take the focus: no tab stop.
    EXPECT_EQ(GetWindowLongW(label, GWL_STYLE) & WS_TABSTOP, 0);
    const RECT bounds = ClientBounds(window.Window(), label);
    EXPECT_EQ(bounds.left, Scaled(expected.place.x));
    EXPECT_EQ(bounds.top, Scaled(expected.place.y));
    const SIZE text = TextExtent(label, expected.text);
    EXPECT_EQ(bounds.right - bounds.left, text.cx);
    EXPECT_EQ(bounds.bottom - bounds.top, FontMetrics(label).tmHeight);
  }
}

TEST(MainWindow, FieldsAreEmptyEditsAsHighAsTheirFontNeeds) {
  MainWindow window;
  const struct {
    const char* name;
    RECT bounds;
  } fields[] = {{"Edit1", {16, 32, 16 + 49, 0}}, {"Edit2", {104, 32, 104 + 57, 0}}};
  for (const auto& expected : fields) {
    SCOPED_TRACE(expected.name);
    const HWND field = HandleOf(window.Form(), expected.name);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(ClassOf(field), L"Edit");
    EXPECT_EQ(TextOf(field), "");
    const LONG style = GetWindowLongW(field, GWL_STYLE);
    EXPECT_NE(style & ES_AUTOHSCROLL, 0);
    EXPECT_EQ(style & ES_READONLY, 0);
    EXPECT_NE(GetWindowLongW(field, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
    const RECT bounds = ClientBounds(window.Window(), field);
    EXPECT_EQ(bounds.left, Scaled(expected.bounds.left));
    EXPECT_EQ(bounds.top, Scaled(expected.bounds.top));
    EXPECT_EQ(bounds.right - bounds.left, Scaled(expected.bounds.right - expected.bounds.left));
    // The line height and 8 pixels: 21 in the designed font at 96 dpi.
    EXPECT_EQ(bounds.bottom - bounds.top, FontMetrics(field).tmHeight + Scaled(8));
    // No length limit of its own (the system's default is 30,000).
    EXPECT_GT(SendMessageW(field, EM_GETLIMITTEXT, 0, 0), 1000000);
  }
}

TEST(MainWindow, ButtonsArePlainPushButtons) {
  MainWindow window;
  for (const char* name : {"Button1", "Button2", "Button3"}) {
    SCOPED_TRACE(name);
    const HWND button = HandleOf(window.Form(), name);
    ASSERT_NE(button, nullptr);
    // Never the default button.
    EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    // Clear of IDOK and IDCANCEL, which Enter and Esc send to the window.
    EXPECT_NE(GetDlgCtrlID(button), IDOK);
    EXPECT_NE(GetDlgCtrlID(button), IDCANCEL);
  }
}

TEST(MainWindow, WindowHasItsOuterBoundsCaptionAndFont) {
  MainWindow window;
  RECT outer;
  GetWindowRect(window.Window(), &outer);
  // Given for 96 pixels per inch: the place and the outer size scale with
  // the screen's resolution, as the controls do; the place moved back only
  // as far as the screen's work area needs (at 144 dpi the window is 1017
  // pixels wide, and 288 + 1017 passes a screen 1280 pixels wide).
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(
      GetMonitorInfoW(MonitorFromWindow(window.Window(), MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT& work = monitor.rcWork;
  EXPECT_EQ(outer.left,
            std::max<LONG>(work.left, std::min<LONG>(Scaled(192), work.right - Scaled(678))));
  EXPECT_EQ(outer.top,
            std::max<LONG>(work.top, std::min<LONG>(Scaled(107), work.bottom - Scaled(388))));
  EXPECT_EQ(outer.right - outer.left, Scaled(678));
  EXPECT_EQ(outer.bottom - outer.top, Scaled(388));
  if (window.Form().PixelsPerInch() == 96 && work.right >= 870 && work.bottom >= 495) {
    EXPECT_EQ(outer.left, 192);
    EXPECT_EQ(outer.top, 107);
    EXPECT_EQ(outer.right - outer.left, 678);
  }
  EXPECT_EQ(TextOf(window.Window()), "Тарвело");
  EXPECT_EQ(ClassOf(window.Window()), L"TForm1");

  LOGFONTW font{};
  const auto handle = reinterpret_cast<HFONT>(SendMessageW(window.Window(), WM_GETFONT, 0, 0));
  ASSERT_NE(handle, nullptr);
  ASSERT_NE(GetObjectW(handle, sizeof(font), &font), 0);
  EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
  // 8 points: -11 pixels at 96 dpi.
  EXPECT_EQ(font.lfHeight, -MulDiv(8, window.Form().PixelsPerInch(), 72));
  if (window.Form().PixelsPerInch() == 96) {
    EXPECT_EQ(font.lfHeight, -11);
  }
  EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(font.lfWeight, FW_NORMAL);
  // Every control is in the window's font.
  for (const char* name : {"Label1", "re1", "Edit1", "Button3"}) {
    EXPECT_EQ(SendMessageW(HandleOf(window.Form(), name), WM_GETFONT, 0, 0),
              reinterpret_cast<LRESULT>(handle))
        << name;
  }
}

TEST(MainWindow, WindowShowsTheProgramIcon) {
  MainWindow window;
  const HICON expected = window.Application().Icon();
  ASSERT_NE(expected, nullptr) << "MAINICON is not in the executable";
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window.Window(), WM_GETICON, ICON_BIG, 0)),
            expected);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window.Window(), WM_GETICON, ICON_SMALL, 0)),
            window.Application().SmallIcon());
  EXPECT_NE(window.Application().SmallIcon(), nullptr);
}

TEST(MainWindow, TabOrderRunsFromTheOutputAreaToExitAndAround) {
  MainWindow window;
  const std::vector<std::string> order = {"re1",     "Edit1",   "Edit2", "Button1",
                                          "Button2", "Button3", "re1"};
  const HWND form = window.Window();
  // The first tab stop: where the focus starts.
  HWND current = GetNextDlgTabItem(form, nullptr, FALSE);
  EXPECT_EQ(current, HandleOf(window.Form(), order.front()));
  for (std::size_t i = 1; i < order.size(); ++i) {
    SCOPED_TRACE(order[i]);
    current = GetNextDlgTabItem(form, current, FALSE);
    EXPECT_EQ(current, HandleOf(window.Form(), order[i]));
  }
  // Shift+Tab from the output area goes to «Излез».
  EXPECT_EQ(GetNextDlgTabItem(form, HandleOf(window.Form(), "re1"), TRUE),
            HandleOf(window.Form(), "Button3"));
}

// What an MSAA client (a screen reader) gets for a control's window: its
// name and role, as the system's accessibility proxy, or the control's own
// object, gives them.
struct AccessibleSeen {
  std::wstring name;
  LONG role = 0;
};

AccessibleSeen AccessibleOf(HWND window) {
  AccessibleSeen seen;
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                        reinterpret_cast<void**>(&object))) ||
      object == nullptr) {
    return seen;
  }
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  if (object->get_accName(self, &name) == S_OK && name != nullptr) {
    seen.name.assign(name, SysStringLen(name));
  }
  SysFreeString(name);
  VARIANT role{};
  if (object->get_accRole(self, &role) == S_OK && role.vt == VT_I4) seen.role = role.lVal;
  object->Release();
  return seen;
}

TEST(MainWindow, ScreenReadersNameEachControlAsTheDescriptionDoes) {
  MainWindow window;
  struct Case {
    const char* control;
    const wchar_t* name;
  };
  // The fields by their accessible names, the buttons by their captions.
  const Case cases[] = {
      {"Edit1", L"Од"},
      {"Edit2", L"До"},
      {"Button1", L"Почни"},
      {"Button3", L"Излез"},
  };
  for (const Case& expected : cases) {
    SCOPED_TRACE(expected.control);
    const AccessibleSeen seen = AccessibleOf(HandleOf(window.Form(), expected.control));
    EXPECT_EQ(seen.name, expected.name);
    // Wine's proxy gives buttons no role of their own; the fields are text.
    if (expected.control[0] == 'E') {
      EXPECT_EQ(seen.role, ROLE_SYSTEM_TEXT);
    }
  }
}

TEST(MainWindow, FocusStartsInTheOutputArea) {
  MainWindow window;
  ASSERT_TRUE(window.ShowAndActivate());
  EXPECT_EQ(GetFocus(), HandleOf(window.Form(), "re1"));
}

TEST(MainWindow, ScrollBarsShowOnlyWhileTheWindowIsSmallerThanItsControls) {
  MainWindow window;
  window.Form().Show();
  const auto hasBar = [&window](LONG style) {
    return (GetWindowLongW(window.Window(), GWL_STYLE) & style) != 0;
  };
  // The controls reach to the output area's right and bottom edges.
  const SIZE extent{Scaled(192 + 473), Scaled(32 + 313)};
  RECT client;
  GetClientRect(window.Window(), &client);
  // At its designed size, scaled to the screen, the window holds them all,
  // at any resolution.
  EXPECT_GE(client.right, extent.cx);
  EXPECT_GE(client.bottom, extent.cy);
  EXPECT_FALSE(hasBar(WS_HSCROLL));
  EXPECT_FALSE(hasBar(WS_VSCROLL));
  SetWindowPos(window.Window(), nullptr, 0, 0, extent.cx / 2, extent.cy / 2,
               SWP_NOMOVE | SWP_NOZORDER);
  win32_test::PumpFor(std::chrono::milliseconds(100));
  EXPECT_TRUE(hasBar(WS_HSCROLL));
  EXPECT_TRUE(hasBar(WS_VSCROLL));
  // Controls keep their places when the window grows.
  SetWindowPos(window.Window(), nullptr, 0, 0, extent.cx + 200, extent.cy + 200,
               SWP_NOMOVE | SWP_NOZORDER);
  win32_test::PumpFor(std::chrono::milliseconds(100));
  EXPECT_FALSE(hasBar(WS_HSCROLL));
  EXPECT_FALSE(hasBar(WS_VSCROLL));
  const RECT area = ClientBounds(window.Window(), HandleOf(window.Form(), "re1"));
  EXPECT_EQ(area.left, Scaled(192));
  EXPECT_EQ(area.right - area.left, Scaled(473));
}

// Where a part scrolled out of sight is reached: the window's own bar moves
// the controls.
TEST(MainWindow, TheWindowsScrollBarMovesTheControls) {
  MainWindow window;
  window.Form().Show();
  SetWindowPos(window.Window(), nullptr, 0, 0, Scaled(300), Scaled(200), SWP_NOMOVE | SWP_NOZORDER);
  win32_test::PumpFor(std::chrono::milliseconds(100));
  const HWND area = HandleOf(window.Form(), "re1");
  const RECT before = ClientBounds(window.Window(), area);
  SendMessageW(window.Window(), WM_HSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
  const RECT after = ClientBounds(window.Window(), area);
  RECT client;
  GetClientRect(window.Window(), &client);
  EXPECT_EQ(before.left - after.left, client.right);
  EXPECT_EQ(after.top, before.top);
  SendMessageW(window.Window(), WM_HSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
  EXPECT_EQ(ClientBounds(window.Window(), area).left, before.left);
}

TEST(MainWindow, ScreenResolution) {
  MainWindow window;
  // For the log: the layout checks above are scaled to it.
  RecordProperty("PixelsPerInch", window.Form().PixelsPerInch());
  EXPECT_GT(window.Form().PixelsPerInch(), 0);
  // The one a run in a prefix of another resolution asked for
  // (cmake/wine-run.sh): else the checks would run at 96 twice.
  if (const char* asked = std::getenv("WINE_RUN_DPI")) {
    EXPECT_EQ(window.Form().PixelsPerInch(), std::atoi(asked));
  }
}

}  // namespace
