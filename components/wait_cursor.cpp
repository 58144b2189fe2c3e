#include "components/wait_cursor.h"

namespace components {
namespace {

// Waits within waits: the cursor comes back with the outermost one's end.
int waits = 0;

}  // namespace

TWaitCursor::TWaitCursor() {
  if (waits++ == 0) ShowWaitCursor(true);
}

TWaitCursor::~TWaitCursor() {
  if (--waits == 0) ShowWaitCursor(false);
}

bool TWaitCursor::Shown() noexcept { return waits > 0; }

}  // namespace components
