#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace components {

// The program keeps its texts in UTF-8; Win32's "W" calls take UTF-16.
// Invalid sequences become U+FFFD either way.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// The text of a window (WM_GETTEXT), in UTF-8.
std::string WindowTextUtf8(HWND window);

}  // namespace components
