#include "components/win32/save_dialog.h"

#include <commdlg.h>

#include <vector>

#include "components/win32/wide_text.h"

namespace components {

std::wstring TSaveDialog::DialogFilter() const {
  std::vector<std::wstring> parts;
  const std::wstring filter = Utf8ToWide(filter_);
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = filter.find(L'|', start);
    parts.push_back(filter.substr(start, bar == std::wstring::npos ? bar : bar - start));
    if (bar == std::wstring::npos) break;
    start = bar + 1;
  }
  std::wstring result;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    const std::wstring& description = parts[i];
    const std::wstring& patterns = parts[i + 1];
    // The type list shows the patterns too, unless the description has them.
    const std::wstring shown = description.find(patterns) != std::wstring::npos
                                   ? description
                                   : description + L" (" + patterns + L")";
    result += shown;
    result += L'\0';
    result += patterns;
    result += L'\0';
  }
  result += L'\0';
  return result;
}

bool TSaveDialog::Execute() {
  const std::wstring filter = DialogFilter();
  std::vector<wchar_t> name(kMaxName, L'\0');
  const std::wstring kept = Utf8ToWide(fileName_);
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
  fileName_ = WideToUtf8(name.data());
  return true;
}

}  // namespace components
