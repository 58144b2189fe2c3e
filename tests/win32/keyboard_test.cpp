// Keys and clicks in the main window, sent through the system's input:
// AutoSelect from the keyboard only, Enter and Space on a focused button,
// Tab around the controls, and Enter and Esc elsewhere pressing nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "window_test_support.h"

namespace {

using win32_test::MainWindow;
using win32_test::PumpFor;
using win32_test::PumpUntil;
using win32_test::SendKey;

// EM_GETSEL writes both ends through the pointers, as its return value has only 16 bits for each.
// The end is the position after the last selected character: "12" wholly selected gives {0, 2},
// and equal ends mean a bare caret.
std::pair<DWORD, DWORD> Selection(HWND field) {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

// Sent input moves the focus only once this thread handles its messages, so the check pumps them
// while it waits. GetFocus sees the focus of the calling thread's windows only.
bool FocusIs(HWND window) {
  return PumpUntil([window] { return GetFocus() == window; });
}

// A key held with a modifier (VK_MENU for Alt, VK_CONTROL for Ctrl).
void SendChord(WORD modifier, WORD key) {
  std::vector<INPUT> inputs;
  // The key goes down and up while the modifier is held: Ctrl down, V down, V up, Ctrl up.
  // Releasing the modifier last keeps it from staying down for the keys that follow.
  for (const auto& [virtualKey, up] :
       {std::pair{modifier, false}, {key, false}, {key, true}, {modifier, true}}) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = virtualKey;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(input);
  }
  // One call for all four events, so that no other input can come between them.
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// GoogleTest makes a new fixture, and so a new MainWindow, for each test. System input goes to the
// active window, so a fatal failure in SetUp keeps the test body from running without the focus.
class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window_.ShowAndActivate()) << "the window got no focus"; }

  app::TForm1& Form() { return window_.Form(); }

  MainWindow window_;
};

TEST_F(Keyboard, TabSelectsAFieldsWholeText) {
  SetWindowTextW(Form().Edit1->Handle(), L"12");
  // The output area comes just before Edit1 in the tab order, so one Tab reaches the field.
  SetFocus(Form().re1->Handle());
  SendKey(VK_TAB);
  ASSERT_TRUE(FocusIs(Form().Edit1->Handle()));
  EXPECT_EQ(Selection(Form().Edit1->Handle()), std::make_pair(DWORD{0}, DWORD{2}));
  // Typing then replaces it.
  SendKey('7');
  ASSERT_TRUE(PumpUntil([this] { return Form().Edit1->Text() == "7"; })) << Form().Edit1->Text();
}

TEST_F(Keyboard, ShiftTabSelectsToo) {
  SetWindowTextW(Form().Edit2->Handle(), L"345");
  SetFocus(Form().Button1->Handle());
  SendKey(VK_TAB, true);
  ASSERT_TRUE(FocusIs(Form().Edit2->Handle()));
  EXPECT_EQ(Selection(Form().Edit2->Handle()), std::make_pair(DWORD{0}, DWORD{3}));
}

TEST_F(Keyboard, AClickPutsTheCaretWhereClickedWithNothingSelected) {
  const HWND field = Form().Edit2->Handle();
  SetWindowTextW(field, L"345");
  SetFocus(Form().re1->Handle());
  // Just past the text's end.
  RECT client;
  GetClientRect(field, &client);
  // Three pixels inside the right edge is past three short digits, so the caret lands at 3.
  // Selecting on any focus, not just the keyboard's, would give {0, 3}.
  win32_test::ClickAt(field, {client.right - 3, client.bottom / 2});
  ASSERT_TRUE(FocusIs(field));
  // The focus can arrive before the rest of the click is handled; pumping on lets the selection
  // settle.
  PumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(Selection(field), std::make_pair(DWORD{3}, DWORD{3}));
}

// A user who clicked into a bound and types over it after Ctrl+A replaces
// it, rather than appending to it ("'1-2147483648' is not a valid integer
// value.").
TEST_F(Keyboard, CtrlASelectsAFieldsWholeTextSoThatTypingReplacesIt) {
  const HWND field = Form().Edit1->Handle();
  SetWindowTextW(field, L"-2147483648");
  SetFocus(Form().re1->Handle());
  RECT client;
  GetClientRect(field, &client);
  win32_test::ClickAt(field, {client.right - 3, client.bottom / 2});
  ASSERT_TRUE(FocusIs(field));
  PumpFor(std::chrono::milliseconds(100));
  // Only the equality is checked: where the caret lands depends on how much of this long text the
  // field shows.
  const auto [start, end] = Selection(field);
  ASSERT_EQ(start, end) << "a click selects nothing";
  win32_test::SendKeyWith(VK_CONTROL, 'A');
  // Eleven characters: the minus sign and ten digits.
  EXPECT_TRUE(PumpUntil([field] { return Selection(field) == std::make_pair(DWORD{0}, DWORD{11}); },
                        std::chrono::seconds(5)))
      << "the selection runs from " << Selection(field).first << " to " << Selection(field).second;
  SendKey('1');
  EXPECT_TRUE(PumpUntil([this] { return Form().Edit1->Text() == "1"; }, std::chrono::seconds(5)))
      << Form().Edit1->Text();
}

TEST_F(Keyboard, WithoutAutoSelectTabSelectsNothing) {
  // Set before the focus arrives, since the selection is made on entering the field.
  Form().Edit1->SetAutoSelect(false);
  SetWindowTextW(Form().Edit1->Handle(), L"12");
  SetFocus(Form().re1->Handle());
  SendKey(VK_TAB);
  ASSERT_TRUE(FocusIs(Form().Edit1->Handle()));
  const auto [start, end] = Selection(Form().Edit1->Handle());
  EXPECT_EQ(start, end);
}

TEST_F(Keyboard, TabFromExitGoesToTheOutputArea) {
  // Exit is the last tab stop and the output area the first, so Tab wraps here and Shift+Tab wraps
  // back.
  SetFocus(Form().Button3->Handle());
  SendKey(VK_TAB);
  EXPECT_TRUE(FocusIs(Form().re1->Handle()));
  SendKey(VK_TAB, true);
  EXPECT_TRUE(FocusIs(Form().Button3->Handle()));
}

struct ButtonKeyCase {
  const char* name;
  WORD key;
};

// Keyboard is already a ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ButtonKey : public Keyboard, public ::testing::WithParamInterface<ButtonKeyCase> {};

TEST_P(ButtonKey, PressesTheFocusedButtonOnce) {
  int clicks = 0;
  // Replaces the form's own handler, so the press is counted and no listing runs.
  Form().Button1->OnClick = [&clicks](components::TObject*) { ++clicks; };
  SetFocus(Form().Button1->Handle());
  ASSERT_TRUE(FocusIs(Form().Button1->Handle()));
  SendKey(GetParam().key);
  EXPECT_TRUE(PumpUntil([&clicks] { return clicks > 0; }));
  // Waits on after the first click, so that a second one, from the key's release for example,
  // would be counted too.
  PumpFor(std::chrono::milliseconds(200));
  EXPECT_EQ(clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, ButtonKey,
                         ::testing::Values(ButtonKeyCase{"Enter", VK_RETURN},
                                           ButtonKeyCase{"Space", VK_SPACE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Keyboard, EnterAndEscOutsideAButtonPressNothing) {
  int clicks = 0;
  for (components::TButton* button : {Form().Button1, Form().Button2, Form().Button3}) {
    button->OnClick = [&clicks](components::TObject*) { ++clicks; };
  }
  SetWindowTextW(Form().Edit1->Handle(), L"1");
  for (const HWND place : {Form().Edit1->Handle(), Form().Edit2->Handle()}) {
    SetFocus(place);
    ASSERT_TRUE(FocusIs(place));
    SendKey(VK_RETURN);
    SendKey(VK_ESCAPE);
    PumpFor(std::chrono::milliseconds(200));
  }
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Form().Edit1->Text(), "1");
  EXPECT_TRUE(IsWindowVisible(window_.Window()));
}

// With no access keys on the form, Alt with a letter types nothing, in a
// field as in the output area.
TEST_F(Keyboard, AltWithALetterTypesNothing) {
  for (const HWND place : {Form().Edit1->Handle(), Form().Edit2->Handle(), Form().re1->Handle()}) {
    SetFocus(place);
    ASSERT_TRUE(FocusIs(place));
    // The digits on either side show that typing works before and after the chord: a letter let
    // through would give three characters, not "56".
    SendKey('5');
    SendChord(VK_MENU, 'P');
    SendKey('6');
    // Waits for at least two characters, so a stray third ends the wait too and fails the exact
    // comparison below.
    ASSERT_TRUE(PumpUntil([place] { return win32_test::TextOf(place).size() >= 2; },
                          std::chrono::seconds(5)))
        << win32_test::TextOf(place);
    PumpFor(std::chrono::milliseconds(200));
    EXPECT_EQ(win32_test::TextOf(place), "56");
  }
}

// A bound of any length is taken whole: "0" × 39,999 and "5" is 5.
TEST_F(Keyboard, APastedBoundOfAnyLengthIsTakenWhole) {
  const std::wstring five = std::wstring(39999, L'0') + L'5';
  // The clipboard takes movable memory, and CF_UNICODETEXT ends with a null: 40,001 wide
  // characters in all.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (five.size() + 1) * sizeof(wchar_t));
  ASSERT_NE(memory, nullptr);
  std::wmemcpy(static_cast<wchar_t*>(GlobalLock(memory)), five.c_str(), five.size() + 1);
  GlobalUnlock(memory);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // Once this succeeds the system owns the memory, so the test doesn't free it.
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
  SetFocus(Form().Edit1->Handle());
  ASSERT_TRUE(FocusIs(Form().Edit1->Handle()));
  SendChord(VK_CONTROL, 'V');
  ASSERT_TRUE(
      PumpUntil([this] { return Form().Edit1->Text().size() == 40000; }, std::chrono::seconds(5)))
      << Form().Edit1->Text().size() << " characters";
  // With both bounds equal to 5, the listing is one number and the two spaces that follow each
  // number.
  SetWindowTextW(Form().Edit2->Handle(), L"5");
  SetFocus(Form().Button1->Handle());
  ASSERT_TRUE(FocusIs(Form().Button1->Handle()));
  SendKey(VK_RETURN);
  ASSERT_TRUE(
      PumpUntil([this] { return Form().re1->Text().ToString() == "5  "; }, std::chrono::seconds(5)))
      << Form().re1->Text().ToString().substr(0, 40);
}

// Here the form's own OnClick stays in place, so Enter runs the whole path from the two fields to
// the output area.
TEST_F(Keyboard, EnterOnStartRunsTheListing) {
  SetWindowTextW(Form().Edit1->Handle(), L"3");
  SetWindowTextW(Form().Edit2->Handle(), L"5");
  SetFocus(Form().Button1->Handle());
  ASSERT_TRUE(FocusIs(Form().Button1->Handle()));
  SendKey(VK_RETURN);
  ASSERT_TRUE(PumpUntil([this] { return Form().re1->Text().ToString() == "3  4  5  "; }))
      << Form().re1->Text().ToString();
  EXPECT_TRUE(window_.Errors().empty());
}

}  // namespace
