#pragma once

#include <cstddef>
#include <string_view>

#include "listing/errors.h"

namespace components {

// A form description that cannot be read or does not fit its form.
class EReadError : public listing::Exception {
 public:
  using listing::Exception::Exception;
  const char* ClassName() const noexcept override;
};

// A place in a description's text: line and column from 1, the column
// counted in characters, so that it matches what an editor shows.
struct TextPosition {
  std::size_t line = 1;
  std::size_t column = 1;

  friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// Throws EReadError "<source>:<line>:<column>: <what>", or
// "<line>:<column>: <what>" when the source has no name.
[[noreturn]] void ThrowReadError(std::string_view source, TextPosition at, std::string_view what);

}  // namespace components
