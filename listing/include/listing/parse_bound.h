#pragma once

#include <cstdint>
#include <string_view>

namespace listing {

// The number that a bound text denotes. Accepted, and nothing else:
// leading spaces (code 32 only), then either a decimal number with an
// optional "-" or "+", or a hexadecimal number after "$", "x", "X", "0x" or
// "0X" (at most 8 significant digits, taken as a 32-bit two's complement
// pattern). Leading zeros are free; nothing may follow the digits.
// Throws EConvertError "'<text>' is not a valid integer value" otherwise.
std::int32_t ParseBound(std::string_view text);

}  // namespace listing
