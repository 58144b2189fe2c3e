#pragma once

#include <utility>

namespace components {

// Hands an error that escaped a handler to the application's error display.
void HandleEscapedError() noexcept;

// The one place through which Qt calls the program's handlers. An exception
// must never unwind through Qt's own frames, so whatever escapes the handler
// stops here and goes to the error display; the program then carries on with
// the next event.
template <typename Handler>
void CallHandler(Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
  } catch (...) {
    HandleEscapedError();
  }
}

}  // namespace components
