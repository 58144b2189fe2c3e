// The Win32 form reader: a description that names what does not exist is
// an EReadError at start-up, with the place and what is wrong.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "components/form_reader.h"
#include "window_test_support.h"

namespace {

// The real description, read from the executable as the program reads it.
std::string RealDescription() {
  const HRSRC found = FindResourceW(nullptr, L"Unit1.ui", MAKEINTRESOURCEW(10));
  if (found == nullptr) return {};
  const HGLOBAL loaded = LoadResource(nullptr, found);
  // Resource data has no terminating zero, so the length must come from SizeofResource. The bytes
  // are copied into the string, and a missing resource gives an empty one, which the caller can
  // test for.
  return std::string(static_cast<const char*>(LockResource(loaded)),
                     SizeofResource(nullptr, found));
}

// Changes the first occurrence only. When the wanted text is absent the result is empty rather
// than the unchanged text, so a pattern that no longer matches the description shows up as such
// instead of as a form that loads without error.
std::string Replaced(std::string text, const std::string& what, const std::string& with) {
  const std::size_t at = text.find(what);
  if (at == std::string::npos) return {};
  return text.replace(at, what.size(), with);
}

// A description in a file of its own, which a name with a folder names.
std::string WriteDescription(const std::string& text) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  // GetTempPathW ends its result with a backslash, so the name is appended directly. The name is
  // the same on each call, so a later description replaces an earlier one.
  const std::string path = components::WideToUtf8(folder) + "tarvelo_form_test.ui";
  // The stream is a temporary, destroyed at the end of this statement; that flushes and closes the
  // file before the form opens it. Binary mode keeps the line ends as they are in the resource.
  std::ofstream(components::Utf8ToWide(path).c_str(), std::ios::binary) << text;
  return path;
}

// One edit to the real description and the error it must cause: the text in replace gives way to
// with, while what only words the failure report.
struct BrokenCase {
  const char* name;
  const char* what;
  const char* replace;
  const char* with;
  const char* message;  // how the message ends
};

class BrokenDescription : public ::testing::TestWithParam<BrokenCase> {};

// Breaks one spot of an otherwise valid description, so the error can come only from that spot.
// Constructing the form reads the file and must throw; ADD_FAILURE does not leave the test, so the
// file is still deleted when no error comes.
TEST_P(BrokenDescription, IsAReadErrorSayingWhat) {
  const BrokenCase& broken = GetParam();
  const std::string real = RealDescription();
  ASSERT_FALSE(real.empty()) << "Unit1.ui is not in the executable";
  const std::string text = Replaced(real, broken.replace, broken.with);
  ASSERT_FALSE(text.empty()) << "the description has no " << broken.replace;
  const std::string path = WriteDescription(text);

  win32_test::MainWindow window;  // the application object the form needs
  try {
    app::TForm1 form(path);
    ADD_FAILURE() << "no error for " << broken.what;
  } catch (const components::EReadError& error) {
    const std::string message = error.Message();
    // The file, a line and a column, then what is wrong.
    EXPECT_EQ(message.rfind(path + ":", 0), 0u) << message;
    // Only the end is compared, since the line and column before it depend on where the edited
    // text stands in the description. The size check comes first because the subtraction below is
    // unsigned and would wrap for a shorter message.
    const std::string end = broken.message;
    ASSERT_GE(message.size(), end.size()) << message;
    EXPECT_EQ(message.substr(message.size() - end.size()), end) << message;
  }
  DeleteFileW(components::Utf8ToWide(path).c_str());
}

// Each replacement leaves the markup well formed, so the reader fails on meaning and not on
// syntax. The two tab stop cases edit the same text: Edit3 does not exist at all, while
// SaveDialog1 exists but cannot take the focus.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDescription,
    ::testing::Values(
        BrokenCase{"UnknownHandler", "an unknown handler", "<slot>Button2Click()</slot>",
                   "<slot>Button9Click()</slot>",
                   "TForm1 has no handler Button9Click for Button2.clicked()"},
        BrokenCase{"UnknownClass", "an unknown class", "class=\"TEdit\" name=\"Edit2\"",
                   "class=\"TMaskEdit\" name=\"Edit2\"", "class TMaskEdit not found"},
        BrokenCase{"UnknownProperty", "an unknown property", "name=\"WantReturns\"",
                   "name=\"WantSpaces\"", "property re1.WantSpaces does not exist"},
        BrokenCase{"WrongKindOfValue", "a value of the wrong kind", "<number>256</number>",
                   "<string>256</string>", "invalid value for property re1.MaxLength"},
        BrokenCase{"UnknownScrollStyle", "an unknown scroll style", "TRichEdit::ssBoth",
                   "TRichEdit::ssDiagonal", "invalid value for property re1.ScrollBars"},
        BrokenCase{"TabStopOfNoComponent", "a tab stop of no component", "<tabstop>Edit2</tabstop>",
                   "<tabstop>Edit3</tabstop>", "component Edit3 not found"},
        BrokenCase{"TabStopWithoutWindow", "a tab stop without a window",
                   "<tabstop>Edit2</tabstop>", "<tabstop>SaveDialog1</tabstop>",
                   "SaveDialog1 cannot take the focus"},
        BrokenCase{"EventALabelLacks", "an event a label lacks", "<sender>Button3</sender>",
                   "<sender>Label1</sender>", "Label1 has no event clicked()"},
        BrokenCase{"AnotherFormsDescription", "another form's description",
                   "class=\"TForm1\" name=\"Form1\"", "class=\"TForm2\" name=\"Form1\"",
                   "the description is of TForm2, not of TForm1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Renaming Label2 to Label3 keeps the description readable, so the error comes from the form
// lacking a component it needs. No single place in the file is at fault, and the message is
// compared whole, without a path or line in front.
TEST(FormDescription, AComponentTheFormNeedsMissingIsAReadError) {
  const std::string path =
      WriteDescription(Replaced(RealDescription(), "<widget class=\"TLabel\" name=\"Label2\">",
                                "<widget class=\"TLabel\" name=\"Label3\">"));
  win32_test::MainWindow window;
  try {
    app::TForm1 form(path);
    ADD_FAILURE() << "no error for a missing Label2";
  } catch (const components::EReadError& error) {
    EXPECT_EQ(error.Message(), "TForm1 has no component Label2");
  }
  DeleteFileW(components::Utf8ToWide(path).c_str());
}

// The name has no folder, unlike the paths used above, and the message repeats it as given. No
// file is written, so there is none to delete.
TEST(FormDescription, AMissingDescriptionIsAReadError) {
  win32_test::MainWindow window;
  try {
    app::TForm1 form("NoSuchForm.ui");
    ADD_FAILURE() << "no error for a missing description";
  } catch (const components::EReadError& error) {
    EXPECT_EQ(error.Message(), "Cannot read the form description NoSuchForm.ui");
  }
}

// Checks values that loaded properly, as the counterpart to the broken cases: the limit of 256,
// WantReturns and ssBoth belong to the same properties of re1 that the table above spoils.
TEST(FormDescription, TheSaveDialogGetsItsFilter) {
  win32_test::MainWindow window;
  EXPECT_EQ(window.Form().SaveDialog1->Filter(), "Text|*.txt");
  EXPECT_EQ(window.Form().SaveDialog1->FileName(), "");
  EXPECT_EQ(window.Form().re1->MaxLength(), 256);
  EXPECT_FALSE(window.Form().re1->WantReturns());
  EXPECT_EQ(window.Form().re1->ScrollBars(), components::TRichEdit::ssBoth);
}

// A place the screen's work area cannot hold, as the designed one is at a
// resolution where the scaled window reaches under the taskbar: the window
// is moved in, no farther than needed, and keeps its size. Read before the
// window shows, where the window manager has not moved it yet.
TEST(FormDescription, APlacePastTheWorkAreaIsMovedIntoIt) {
  const std::string path = WriteDescription(
      Replaced(Replaced(RealDescription(), "<number>192</number>", "<number>30000</number>"),
               "<number>107</number>", "<number>30000</number>"));
  ASSERT_FALSE(path.empty());
  win32_test::MainWindow window;
  {
    app::TForm1 form(path);
    RECT outer{};
    GetWindowRect(form.Handle(), &outer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(
        GetMonitorInfoW(MonitorFromWindow(form.Handle(), MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT& work = monitor.rcWork;
    const int width = MulDiv(678, form.PixelsPerInch(), 96);
    const int height = MulDiv(388, form.PixelsPerInch(), 96);
    EXPECT_EQ(outer.right - outer.left, width);
    EXPECT_EQ(outer.bottom - outer.top, height);
    // Against the far edges, where the work area is larger than the window.
    EXPECT_EQ(outer.left, std::max(work.left, work.right - width));
    EXPECT_EQ(outer.top, std::max(work.top, work.bottom - height));
  }
  DeleteFileW(components::Utf8ToWide(path).c_str());
}

}  // namespace
