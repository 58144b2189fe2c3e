/*
 * Moves Unicode text between strings and the clipboard. Both directions hold the clipboard through
 * OpenedClipboard, which closes it on every return path, and both reach the text through a locked
 * global memory block. Writing fills its block before opening the clipboard, so the clipboard is
 * held briefly and a failed allocation leaves its old content alone.
 */
#include "components/win32/clipboard_text.h"

#include <cstring>

namespace components {
namespace {

// Opens the clipboard for the scope; another program may hold it a moment.
class OpenedClipboard {
 public:
  explicit OpenedClipboard(HWND owner) {
    // Up to ten tries with a 10 ms sleep after each failure, so the calling thread can wait about
    // 100 ms before giving up.
    for (int attempt = 0; attempt < 10 && !open_; ++attempt) {
      open_ = OpenClipboard(owner) != 0;
      if (!open_) Sleep(10);
    }
  }
  ~OpenedClipboard() {
    if (open_) CloseClipboard();
  }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  explicit operator bool() const noexcept { return open_; }

 private:
  bool open_ = false;
};

}  // namespace

bool SetClipboardText(HWND owner, std::wstring_view text) {
  // One unit more for the terminator: two units of text take 6 bytes.
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return false;
  auto* units = static_cast<wchar_t*>(GlobalLock(memory));
  if (units == nullptr) {
    GlobalFree(memory);
    return false;
  }
  if (!text.empty()) std::memcpy(units, text.data(), text.size() * sizeof(wchar_t));
  units[text.size()] = L'\0';
  GlobalUnlock(memory);
  OpenedClipboard clipboard(owner);
  // The order matters: EmptyClipboard makes owner the clipboard's owner, and the block passes to
  // the system only when SetClipboardData succeeds. Until then it must be freed here.
  if (!clipboard || !EmptyClipboard() || SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
    GlobalFree(memory);  // still ours
    return false;
  }
  return true;  // the clipboard's now
}

std::optional<std::wstring> ClipboardText(HWND owner, std::size_t maxUnits) {
  if (!ClipboardHasText()) return std::nullopt;
  OpenedClipboard clipboard(owner);
  if (!clipboard) return std::nullopt;
  HANDLE memory = GetClipboardData(CF_UNICODETEXT);
  if (memory == nullptr) return std::nullopt;
  const auto* units = static_cast<const wchar_t*>(GlobalLock(memory));
  if (units == nullptr) return std::nullopt;
  // The text ends at its terminator or at the end of the block, whichever
  // comes first.
  const std::size_t capacity = GlobalSize(memory) / sizeof(wchar_t);
  // A 20-byte block holds 10 units; with maxUnits 4, no more than 4 are read.
  const std::size_t limit = maxUnits < capacity ? maxUnits : capacity;
  std::size_t length = 0;
  while (length < limit && units[length] != L'\0') ++length;
  // Copied while the block is locked and the clipboard open, since the block stays the clipboard's
  // and isn't freed here.
  std::wstring text(units, length);
  GlobalUnlock(memory);
  return text;
}

bool ClipboardHasText() { return IsClipboardFormatAvailable(CF_UNICODETEXT) != 0; }

}  // namespace components
