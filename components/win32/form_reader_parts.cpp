#include "components/win32/form_reader_parts.h"

#include <windows.h>

#include "components/form_description/read_error.h"
#include "components/win32/wide_text.h"

namespace components {
namespace {

[[noreturn]] void CannotRead(const std::string& description) {
  throw EReadError("Cannot read the form description " + description);
}

bool NamesAFile(const std::string& description, const std::wstring& wide) {
  if (description.find_first_of("/\\") != std::string::npos) return true;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string ReadFileText(const std::string& description, const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) CannotRead(description);
  std::string text;
  char buffer[16384];
  DWORD got = 0;
  BOOL ok = TRUE;
  while ((ok = ReadFile(file, buffer, sizeof(buffer), &got, nullptr)) != FALSE && got > 0) {
    text.append(buffer, got);
  }
  CloseHandle(file);
  if (ok == FALSE) CannotRead(description);
  return text;
}

}  // namespace

std::string LoadFormDescription(const std::string& description) {
  const std::wstring wide = Utf8ToWide(description);
  if (NamesAFile(description, wide)) return ReadFileText(description, wide);
  const HMODULE module = GetModuleHandleW(nullptr);
  const HRSRC found = FindResourceW(module, wide.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
  const HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) CannotRead(description);
  return std::string(static_cast<const char*>(data), SizeofResource(module, found));
}

void NameComponent(TObject& component, const std::string& name) { component.SetName(name); }

TObject* FindComponent(const TForm& form, const std::string& name) {
  return form.FindComponent(name);
}

bool TakesFocus(TObject& component) { return dynamic_cast<TControl*>(&component) != nullptr; }

void SetTabOrder(TForm& /*form*/, const std::vector<TObject*>& order) {
  HWND previous = nullptr;
  for (TObject* component : order) {
    const HWND window = static_cast<TControl*>(component)->Handle();
    if (previous != nullptr) {
      SetWindowPos(window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    previous = window;
  }
}

}  // namespace components
