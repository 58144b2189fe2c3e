#include "components/win32/form_reader_parts.h"

#include <windows.h>

#include "components/form_description/read_error.h"
#include "components/win32/label.h"
#include "components/win32/wide_text.h"

namespace components {
namespace {

[[noreturn]] void CannotRead(const std::string& description) {
  throw EReadError("Cannot read the form description " + description);
}

// A slash or backslash settles it, so a mistyped path fails as a file and never falls through to
// the resources. A bare name counts only if it exists and is no directory.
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
  // Success with zero bytes is the end of the file; FALSE is an error, kept in ok so that the
  // handle is closed before the throw.
  while ((ok = ReadFile(file, buffer, sizeof(buffer), &got, nullptr)) != FALSE && got > 0) {
    text.append(buffer, got);
  }
  CloseHandle(file);
  if (ok == FALSE) CannotRead(description);
  return text;
}

// Screen readers name a system edit field by the label that comes before it
// in window order (the MSAA proxies of Windows and Wine do). So a label whose
// caption is a control's accessible name goes just before that control;
// labels take no focus, so the tab order stays.
void PlaceLabelsBeforeTheirControls(const TForm& form) {
  for (const auto& component : form.Components()) {
    const auto* control = dynamic_cast<const TControl*>(component.get());
    if (control == nullptr || control->AccessibleName().empty()) continue;
    for (const auto& other : form.Components()) {
      const auto* label = dynamic_cast<const TLabel*>(other.get());
      if (label == nullptr || label->Text() != control->AccessibleName()) continue;
      const HWND before = GetWindow(control->Handle(), GW_HWNDPREV);
      if (before != label->Handle()) {
        // The label goes right behind the window that preceded the control. With the order A, B, L
        // and L naming B, the result is A, L, B.
        SetWindowPos(label->Handle(), before != nullptr ? before : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      break;
    }
  }
}

}  // namespace

std::string LoadFormDescription(const std::string& description) {
  const std::wstring wide = Widen(description);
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

void SetTabOrder(TForm& form, const std::vector<TObject*>& order) {
  HWND previous = nullptr;
  for (TObject* component : order) {
    // The unchecked cast requires that order holds only controls, which TakesFocus can tell.
    const HWND window = static_cast<TControl*>(component)->Handle();
    if (previous != nullptr) {
      SetWindowPos(window, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    previous = window;
  }
  // Runs last, since the moves above could part a label from its control again.
  PlaceLabelsBeforeTheirControls(form);
}

}  // namespace components
