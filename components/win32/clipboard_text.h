#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace components {

// The clipboard's text as CF_UNICODETEXT, through owner, the window that
// opens the clipboard.

// Replaces the clipboard's content with text; false when the clipboard could
// not be had.
bool SetClipboardText(HWND owner, std::wstring_view text);

// At most maxUnits UTF-16 units of the clipboard's text, so that a huge
// clipboard costs only what is taken; nothing when it holds no text.
std::optional<std::wstring> ClipboardText(HWND owner, std::size_t maxUnits);

bool ClipboardHasText();

}  // namespace components
