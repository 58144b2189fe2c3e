#pragma once

#include <windows.h>

namespace components {

// Dialog-style keys in the program's own windows: Tab and Shift+Tab move
// the focus, Space presses the focused button, Esc and Enter go to the
// window (which presses nothing of its own accord). The message loop hands
// each message to TranslateDialogKeys first.

// Makes window (a top-level window of ours) take the dialog keys, while it
// lives.
void EnableDialogKeys(HWND window);
void DisableDialogKeys(HWND window);

// Handles msg through IsDialogMessageW when it is for a window that takes
// the dialog keys, and says whether it did (it is then dispatched too).
bool TranslateDialogKeys(MSG& msg);

// True while the focus moves because of a key: a field then selects its
// text (AutoSelect). A click or the window's activation moves it otherwise.
bool FocusMovesByKey() noexcept;

}  // namespace components
