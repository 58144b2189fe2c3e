// Uninstall.exe, beside the installed program: runs the installation's
// uninstaller, Uninstall.dat in the same folder, from a copy in a temporary
// folder of its own, on this folder, and waits for it. Its exit code is
// the uninstaller's: 0 when the program is gone, another value when the
// uninstallation was cancelled or failed and the program stays as it was.
// (An NSIS uninstaller started directly hands over to a copy of itself and
// returns 0 at once, whatever that copy then does.)
//
// The arguments, such as /S for a silent uninstallation, go to the
// uninstaller. Windows keeps the file of a running program, so this one
// cannot be deleted while it waits; the uninstaller moves it out of the
// folder instead, into the temporary one, which Windows empties when it
// next starts.

#include <windows.h>

#include <exception>
#include <string>
#include <utility>

namespace {

constexpr wchar_t kTitle[] = L"Тарвело";
constexpr wchar_t kUninstaller[] = L"Uninstall.dat";
constexpr wchar_t kCopy[] = L"Uninstall.exe";
// NSIS's exit code for an uninstallation that did not run.
constexpr DWORD kNotRun = 2;

// Why the uninstaller could not be started, in words for the user.
class LaunchError : public std::exception {
 public:
  explicit LaunchError(std::wstring message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return "LaunchError"; }
  const std::wstring& Message() const { return message_; }

 private:
  std::wstring message_;
};

bool Macedonian() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_MACEDONIAN; }

// The system's words for the last error.
std::wstring SystemMessage() {
  const DWORD error = GetLastError();
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length != 0 ? std::wstring(text, length) : std::to_wstring(error);
  LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.'))
    message.pop_back();
  return message;
}

[[noreturn]] void FailToStart() {
  const std::wstring reason = SystemMessage();
  throw LaunchError(Macedonian() ? L"Деинсталацијата не може да почне: " + reason + L"."
                                 : L"The uninstallation cannot start: " + reason + L".");
}

std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) FailToStart();
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

// The command line after the program's own name.
std::wstring Arguments() {
  const wchar_t* rest = GetCommandLineW();
  if (*rest == L'"') {
    ++rest;
    while (*rest != L'\0' && *rest != L'"') ++rest;
    if (*rest == L'"') ++rest;
  } else {
    while (*rest != L'\0' && *rest != L' ' && *rest != L'\t') ++rest;
  }
  while (*rest == L' ' || *rest == L'\t') ++rest;
  return rest;
}

bool Silent(const std::wstring& arguments) {
  const std::wstring padded = L" " + arguments + L" ";
  return padded.find(L" /S ") != std::wstring::npos;
}

// A new, empty folder in the temporary folder.
std::wstring MakeTemporaryFolder() {
  wchar_t temp[MAX_PATH + 1] = {};
  if (GetTempPathW(MAX_PATH + 1, temp) == 0) FailToStart();
  wchar_t name[MAX_PATH] = {};
  for (;;) {
    // A name no file has yet, made into a folder.
    if (GetTempFileNameW(temp, L"tar", 0, name) == 0) FailToStart();
    if (!DeleteFileW(name)) FailToStart();
    if (CreateDirectoryW(name, nullptr)) return name;
    if (GetLastError() != ERROR_ALREADY_EXISTS) FailToStart();
  }
}

DWORD RunUninstaller(const std::wstring& arguments) {
  const std::wstring self = ModulePath();
  const std::wstring folder = self.substr(0, self.find_last_of(L'\\'));
  const std::wstring uninstaller = folder + L"\\" + kUninstaller;
  if (GetFileAttributesW(uninstaller.c_str()) == INVALID_FILE_ATTRIBUTES) {
    throw LaunchError(
        Macedonian()
            ? uninstaller + L" недостасува. Инсталирајте го Тарвело повторно, па деинсталирајте го."
            : uninstaller + L" is missing. Install Тарвело again, then uninstall it.");
  }
  const std::wstring temporary = MakeTemporaryFolder();
  // Not in the folder to remove, which Windows keeps while it is a
  // process's current folder (started from the Start menu, it is ours).
  SetCurrentDirectoryW(temporary.c_str());
  const std::wstring copy = temporary + L"\\" + kCopy;
  if (!CopyFileW(uninstaller.c_str(), copy.c_str(), TRUE)) {
    RemoveDirectoryW(temporary.c_str());
    FailToStart();
  }
  // NSIS's uninstaller takes the folder to remove from its last argument,
  // unquoted, and then does not copy itself.
  std::wstring command = L"\"" + copy + L"\" " + arguments + L" _?=" + folder;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  STARTUPINFOW ours{};
  GetStartupInfoW(&ours);
  if ((ours.dwFlags & STARTF_USESHOWWINDOW) != 0) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = ours.wShowWindow;
  }
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(copy.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      temporary.c_str(), &startup, &process)) {
    DeleteFileW(copy.c_str());
    RemoveDirectoryW(temporary.c_str());
    FailToStart();
  }
  CloseHandle(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = kNotRun;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  DeleteFileW(copy.c_str());
  // Empty unless the uninstaller moved this program in; then it goes when
  // Windows starts again, as the uninstaller arranged.
  SetCurrentDirectoryW(temporary.substr(0, temporary.find_last_of(L'\\')).c_str());
  RemoveDirectoryW(temporary.c_str());
  return code;
}

}  // namespace

int main() {
  const std::wstring arguments = Arguments();
  try {
    return static_cast<int>(RunUninstaller(arguments));
  } catch (const LaunchError& error) {
    if (!Silent(arguments)) MessageBoxW(nullptr, error.Message().c_str(), kTitle, MB_ICONSTOP);
    return static_cast<int>(kNotRun);
  }
}
