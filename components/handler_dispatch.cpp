/*
 * Fetches the exception in flight, so call it inside a catch block.
 */
#include "components/handler_dispatch.h"

#include <exception>

#include "components/application.h"

namespace components {

void HandleEscapedError() noexcept { TApplication::HandleException(std::current_exception()); }

}  // namespace components
