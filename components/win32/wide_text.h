#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "components/text_model/unicode_text.h"

namespace components {

// The program keeps its texts in UTF-8; Win32's "W" calls take UTF-16, in
// wchar_t. The conversion is the model's (text_model/unicode_text.h), so
// that a text converts alike on every path and at any length.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows counts in UTF-16 units");

inline std::wstring Widen(std::string_view utf8) {
  std::wstring wide;
  text_model::AppendUtf16(utf8, wide);
  return wide;
}

inline std::string Narrow(std::wstring_view utf16) {
  std::string narrow;
  text_model::AppendUtf8(utf16, narrow);
  return narrow;
}

// The text of a window (WM_GETTEXT), in UTF-8.
std::string WindowTextUtf8(HWND window);

}  // namespace components
