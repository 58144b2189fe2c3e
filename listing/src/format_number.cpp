/*
 * Formats through a stack buffer, which needs no terminating NUL.
 */
#include "listing/format_number.h"

namespace listing {

std::string FormatNumber(std::int32_t number) {
  char digits[kMaxNumberLength];
  return std::string(digits, FormatNumberTo(digits, number));
}

}  // namespace listing
