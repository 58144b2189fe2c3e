// Any byte string: ParseBound either gives a number whose decimal form parses
// back to the same number, or refuses with the message that quotes the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "listing/errors.h"
#include "listing/format_number.h"
#include "listing/parse_bound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const std::int32_t value = listing::ParseBound(text);
    const std::string formatted = listing::FormatNumber(value);
    if (listing::ParseBound(formatted) != value) std::abort();
    // A decimal text without spaces, sign or leading zeros is its own form.
    if (!text.empty() && text.front() >= '1' && text.front() <= '9' && formatted != text) {
      std::abort();
    }
  } catch (const listing::EConvertError& error) {
    if (error.Message() != "'" + std::string(text) + "' is not a valid integer value") std::abort();
  }
  return 0;
}
