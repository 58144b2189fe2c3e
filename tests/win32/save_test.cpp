// Saving on Windows: the save dialog's filter, kept name and result, and
// the progress window of a long save.
#include <gtest/gtest.h>
// The dialog's control ids need the system's types first.
// clang-format off
#include <windows.h>
#include <dlgs.h>
// clang-format on

#include <string>

#include "components/save_progress.h"
#include "window_test_support.h"

namespace {

using win32_test::MainWindow;

TEST(SaveDialog, FilterShowsEachTypeWithItsPatterns) {
  components::TSaveDialog dialog;
  // The expected lists with "|" for each null.
  const struct {
    const char* filter;
    const wchar_t* expected;
  } cases[] = {
      {"Text|*.txt", L"Text (*.txt)|*.txt||"},
      {"Text|*.txt|All|*.*", L"Text (*.txt)|*.txt|All (*.*)|*.*||"},
      {"Text (*.txt)|*.txt", L"Text (*.txt)|*.txt||"},
      {"Text", L"|"},  // a description without patterns is no type
      {"", L"|"},
  };
  for (const auto& c : cases) {
    dialog.SetFilter(c.filter);
    std::wstring expected = c.expected;
    for (wchar_t& unit : expected) {
      if (unit == L'|') unit = L'\0';
    }
    EXPECT_EQ(dialog.DialogFilter(), expected) << c.filter;
  }
}

std::string TempFolder() {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  return components::WideToUtf8(folder);
}

// Types name into the dialog's name field and confirms, or cancels.
void Answer(HWND dialog, const std::wstring& name, bool confirm) {
  if (!confirm) {
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  HWND field = GetDlgItem(dialog, cmb13);  // the explorer dialog's name box
  if (field == nullptr) field = GetDlgItem(dialog, edt1);
  SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
  PostMessageW(dialog, WM_COMMAND, IDOK, 0);
}

TEST(SaveDialog, KeepsTheConfirmedNameAndStartsFromIt) {
  MainWindow window;
  ASSERT_TRUE(window.ShowAndActivate());
  components::TSaveDialog& dialog = *window.Form().SaveDialog1;
  const std::string folder = TempFolder();
  const std::string name = folder + "броеви";

  std::wstring typeShown;
  win32_test::ModalWatcher confirm([&](HWND box) {
    wchar_t type[64] = {};
    GetDlgItemTextW(box, cmb1, type, 64);
    typeShown = type;
    Answer(box, components::Utf8ToWide(name), true);
  });
  ASSERT_TRUE(dialog.Execute());
  EXPECT_TRUE(confirm.Seen());
  EXPECT_EQ(dialog.FileName(), name);
  EXPECT_EQ(dialog.NativeFileName(), name);
  EXPECT_EQ(typeShown, L"Text (*.txt)");

  // Started from the kept name; a cancel keeps it.
  std::wstring offered;
  win32_test::ModalWatcher cancel([&](HWND box) {
    wchar_t field[MAX_PATH] = {};
    GetDlgItemTextW(box, cmb13, field, MAX_PATH);
    if (field[0] == L'\0') GetDlgItemTextW(box, edt1, field, MAX_PATH);
    offered = field;
    Answer(box, L"", false);
  });
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(cancel.Seen());
  EXPECT_NE(offered.find(L"броеви"), std::wstring::npos) << components::WideToUtf8(offered);
  EXPECT_EQ(dialog.FileName(), name);
}

std::string FileBytes(const std::string& name) {
  std::string bytes;
  const HANDLE file = CreateFileW(components::Utf8ToWide(name).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(none)";
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got > 0)
    bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

// «Сними» as the user runs it: the real dialog, a name in a Cyrillic
// folder, the listing's bytes in the name with ".txt" appended.
TEST(SaveCommand, SavesTheListingUnderTheConfirmedNameWithTxt) {
  MainWindow window;
  ASSERT_TRUE(window.ShowAndActivate());
  const std::wstring folder = components::Utf8ToWide(TempFolder()) + L"Тарвело-тест";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::string name = components::WideToUtf8(folder) + "\\броеви";
  DeleteFileW(components::Utf8ToWide(name + ".txt").c_str());

  SetWindowTextW(window.Form().Edit1->Handle(), L"1");
  SetWindowTextW(window.Form().Edit2->Handle(), L"3");
  window.Form().Button1->Click();
  win32_test::ModalWatcher confirm(
      [&](HWND box) { Answer(box, components::Utf8ToWide(name), true); });
  window.Form().Button2->Click();
  EXPECT_TRUE(confirm.Seen());
  EXPECT_TRUE(window.Errors().empty());
  EXPECT_EQ(FileBytes(name + ".txt"), "1  2  3  ");
  // The kept name has no ".txt"; nothing was written under it.
  EXPECT_EQ(window.Form().SaveDialog1->FileName(), name);
  EXPECT_EQ(FileBytes(name), "(none)");

  DeleteFileW(components::Utf8ToWide(name + ".txt").c_str());
  RemoveDirectoryW(folder.c_str());
}

TEST(SaveCommand, ACancelledDialogWritesNothing) {
  MainWindow window;
  ASSERT_TRUE(window.ShowAndActivate());
  SetWindowTextW(window.Form().Edit1->Handle(), L"1");
  SetWindowTextW(window.Form().Edit2->Handle(), L"3");
  window.Form().Button1->Click();
  win32_test::ModalWatcher cancel([](HWND box) { Answer(box, L"", false); });
  window.Form().Button2->Click();
  EXPECT_TRUE(cancel.Seen());
  EXPECT_TRUE(window.Errors().empty());
  EXPECT_EQ(window.Form().SaveDialog1->FileName(), "");
  EXPECT_EQ(window.Form().re1->Text().ToString(), "1  2  3  ");
}

// Waits, on the save's thread, until done() holds, for at most two minutes
// (a busy machine); false when it never did.
template <typename Done>
bool AwaitFromTheSave(Done done) {
  const ULONGLONG end = GetTickCount64() + 120000;
  while (!done()) {
    if (GetTickCount64() > end) return false;
    Sleep(1);
  }
  return true;
}

// The texts of the progress window's controls, "|" after each.
std::string TextsOf(HWND shown) {
  std::string texts;
  for (HWND child = GetWindow(shown, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    texts += win32_test::TextOf(child) + "|";
  }
  return texts;
}

TEST(SaveProgress, AQuickSaveShowsNothing) {
  MainWindow window;
  window.Form().Show();
  components::TSaveProgress progress(&window.Form());
  bool goesOn = false;
  progress.Run(100000000, [&](const listing::SaveProgress& report) {
    goesOn = report(0, 100000000);
    // The window behind takes no input from the start.
    EXPECT_FALSE(IsWindowEnabled(window.Window()));
  });
  EXPECT_TRUE(goesOn);
  EXPECT_EQ(progress.Window(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(window.Window()));
}

TEST(SaveProgress, ALongSaveShowsItsShareAndStopsWhenCancelled) {
  MainWindow window;
  window.Form().Show();
  {
    components::TSaveProgress progress(&window.Form(), std::chrono::milliseconds(0));
    bool stopped = false;
    progress.Run(100000000, [&](const listing::SaveProgress& report) {
      EXPECT_TRUE(report(25000000, 100000000));
      HWND shown = nullptr;
      ASSERT_TRUE(AwaitFromTheSave([&] {
        shown = progress.Window();
        return shown != nullptr &&
               TextsOf(shown).find("Се зачувува: 25 од 100 MB|") != std::string::npos;
      })) << "the progress window never showed the report";
      EXPECT_TRUE(IsWindowVisible(shown));
      EXPECT_EQ(GetWindow(shown, GW_OWNER), window.Window());
      EXPECT_FALSE(IsWindowEnabled(window.Window()));
      EXPECT_NE(TextsOf(shown).find("Откажи|"), std::string::npos) << TextsOf(shown);
      // The close box cancels, as the button and Esc do: the save's next
      // reports ask it to stop.
      PostMessageW(shown, WM_CLOSE, 0, 0);
      stopped = AwaitFromTheSave([&] { return !report(30000000, 100000000); });
    });
    EXPECT_TRUE(stopped);
  }
  EXPECT_TRUE(IsWindowEnabled(window.Window()));
}

TEST(SaveProgress, TheEndOfTheSessionStopsTheSave) {
  MainWindow window;
  window.Form().Show();
  components::TSaveProgress progress(&window.Form(), std::chrono::milliseconds(0));
  bool stopped = false;
  progress.Run(100000000, [&](const listing::SaveProgress& report) {
    EXPECT_TRUE(report(1000000, 100000000));
    HWND shown = nullptr;
    ASSERT_TRUE(AwaitFromTheSave([&] {
      shown = progress.Window();
      return shown != nullptr;
    })) << "the progress window never came";
    SendMessageW(window.Window(), WM_ENDSESSION, TRUE, 0);
    stopped = AwaitFromTheSave([&] { return !report(2000000, 100000000); });
    // Gone at once, with nothing asked of the GUI thread meanwhile.
    EXPECT_TRUE(AwaitFromTheSave([&] { return !IsWindow(shown); }));
  });
  EXPECT_TRUE(stopped);
  EXPECT_EQ(progress.Window(), nullptr);
  EXPECT_TRUE(IsWindowEnabled(window.Window()));
  // The loop still ends on the quit request.
  EXPECT_EQ(window.Application().Run(), 0);
}

}  // namespace
