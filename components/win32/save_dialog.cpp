#include "components/win32/save_dialog.h"

#include <commdlg.h>

#include <vector>

#include "components/file_types.h"
#include "components/win32/wide_text.h"

namespace components {

std::wstring TSaveDialog::DialogFilter() const {
  // Each type's shown name and its patterns, each ended by a NUL, and one
  // more NUL at the end.
  std::wstring result;
  for (const FileType& type : FileTypes(filter_)) {
    result += Widen(type.name);
    result += L'\0';
    std::string patterns;
    for (const std::string& pattern : type.patterns) {
      if (!patterns.empty()) patterns += ';';
      patterns += pattern;
    }
    result += Widen(patterns);
    result += L'\0';
  }
  result += L'\0';
  return result;
}

bool TSaveDialog::Execute() {
  const std::wstring filter = DialogFilter();
  std::vector<wchar_t> name(kMaxName, L'\0');
  const std::wstring kept = Widen(fileName_);
  // A kept name longer than the dialog takes is not offered.
  if (kept.size() < name.size()) kept.copy(name.data(), kept.size());

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = GetActiveWindow();
  dialog.lpstrFilter = filter.size() > 1 ? filter.c_str() : nullptr;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = kMaxName;
  // No overwrite prompt, no path or file existence checks, one name.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
  if (GetSaveFileNameW(&dialog) == FALSE) {
    // Cancelled, or failed (FNERR_BUFFERTOOSMALL cannot happen with a buffer
    // as long as the longest path): either way nothing is saved.
    return false;
  }
  fileName_ = Narrow(name.data());
  return true;
}

}  // namespace components
