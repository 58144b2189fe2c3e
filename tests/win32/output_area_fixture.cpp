#include "tests/win32/output_area_fixture.h"

#include <exception>

#include "components/handler_dispatch.h"

namespace components {

std::vector<std::string> escapedErrors;

// The program's error display, written down instead of shown.
void HandleEscapedError() noexcept {
  try {
    throw;
  } catch (const std::exception& error) {
    escapedErrors.emplace_back(error.what());
  } catch (...) {
    escapedErrors.emplace_back("?");
  }
}

}  // namespace components
