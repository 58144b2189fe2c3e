/*
 * Lets registered top-level windows take dialog keys and records whether a key is behind a focus
 * change. TranslateDialogKeys looks up the message's root window in the shared list. It then runs
 * IsDialogMessageW inside a KeyFocusScope, so handlers called meanwhile can ask FocusMovesByKey.
 */
#include "components/win32/keyboard_navigation.h"

#include <algorithm>
#include <vector>

namespace components {
namespace {

// A handful at most: the main window and a progress window. GUI thread only.
std::vector<HWND>& DialogKeyWindows() {
  static std::vector<HWND> windows;
  return windows;
}

bool focusMovesByKey = false;

// Restoring the outer value matters when a handler runs its own message loop: a click there sets
// false, and the key still being handled reads true again afterwards.
class KeyFocusScope {
 public:
  explicit KeyFocusScope(bool byKey) noexcept : previous_(focusMovesByKey) {
    focusMovesByKey = byKey;
  }
  ~KeyFocusScope() { focusMovesByKey = previous_; }
  KeyFocusScope(const KeyFocusScope&) = delete;
  KeyFocusScope& operator=(const KeyFocusScope&) = delete;

 private:
  bool previous_;
};

}  // namespace

void EnableDialogKeys(HWND window) {
  auto& windows = DialogKeyWindows();
  if (std::find(windows.begin(), windows.end(), window) == windows.end()) windows.push_back(window);
}

void DisableDialogKeys(HWND window) {
  auto& windows = DialogKeyWindows();
  windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
}

bool TranslateDialogKeys(MSG& msg) {
  if (msg.hwnd == nullptr) return false;
  const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  const auto& windows = DialogKeyWindows();
  if (std::find(windows.begin(), windows.end(), root) == windows.end()) return false;
  const bool key = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  const KeyFocusScope scope(key);
  return IsDialogMessageW(root, &msg) != FALSE;
}

bool FocusMovesByKey() noexcept { return focusMovesByKey; }

}  // namespace components
