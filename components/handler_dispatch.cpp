/*
 * Forwards the exception being handled to ApplicationCore, so it belongs inside a catch block.
 */
#include "components/handler_dispatch.h"

#include <exception>

#include "components/application_core.h"

namespace components {

void HandleEscapedError() noexcept { ApplicationCore::HandleException(std::current_exception()); }

}  // namespace components
