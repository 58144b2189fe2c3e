#pragma once

#include <utility>

namespace components {

// Hands an error that escaped a handler to the application's error display.
void HandleEscapedError() noexcept;

// The one place through which the window system calls the program's
// handlers. An exception must never unwind through the window system's own
// frames (Qt's, or the system's around a Win32 window procedure, which ends
// the program), so whatever escapes the handler stops here and goes to the
// error display; the program then carries on with the next event.
template <typename Handler>
void CallHandler(Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
  } catch (...) {
    HandleEscapedError();
  }
}

}  // namespace components
