#include "components/wait_cursor.h"

#include <windows.h>

namespace components {
namespace {

HCURSOR shownBefore = nullptr;

}  // namespace

// Windows shows the cursor at once, without the message loop, which does
// not run while the program is busy.
void ShowWaitCursor(bool shown) {
  if (shown) {
    shownBefore = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  } else {
    // None before (the mouse was elsewhere): the arrow, not no cursor at all.
    SetCursor(shownBefore != nullptr ? shownBefore : LoadCursorW(nullptr, IDC_ARROW));
  }
}

}  // namespace components
