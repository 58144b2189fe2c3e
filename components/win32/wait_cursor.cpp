#include "components/wait_cursor.h"

#include <windows.h>

namespace components {
namespace {

HCURSOR shownBefore = nullptr;

// Windows shows a cursor set by SetCursor at once, without the message loop,
// which does not run while the program is busy. Wine 10 hands it to the X
// display through the thread's input queue, where it waits until the thread
// next reads the queue, that is after the work: asking whether input waits
// reads the queue's internal messages, and so shows the cursor, without
// taking or dispatching a message. On Windows the question costs nothing.
// Gives the cursor shown before.
HCURSOR ShowCursorNow(HCURSOR cursor) {
  HCURSOR before = SetCursor(cursor);
  GetInputState();
  return before;
}

}  // namespace

void ShowWaitCursor(bool shown) {
  if (shown) {
    shownBefore = ShowCursorNow(LoadCursorW(nullptr, IDC_WAIT));
  } else {
    // None before (the mouse was elsewhere): the arrow, not no cursor at all.
    ShowCursorNow(shownBefore != nullptr ? shownBefore : LoadCursorW(nullptr, IDC_ARROW));
  }
}

}  // namespace components
