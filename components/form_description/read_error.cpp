/*
 * Puts the place of a fault in front of its description and throws the result as an EReadError.
 */
#include "components/form_description/read_error.h"

#include <string>
#include <utility>

namespace components {

const char* EReadError::ClassName() const noexcept { return "EReadError"; }

void ThrowReadError(std::string_view source, TextPosition at, std::string_view what) {
  std::string message(source);
  if (!message.empty()) message += ':';
  message.append(std::to_string(at.line)).append(":").append(std::to_string(at.column));
  message.append(": ").append(what);
  throw EReadError(std::move(message));
}

}  // namespace components
