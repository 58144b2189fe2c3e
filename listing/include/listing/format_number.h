#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>

namespace listing {

// The longest decimal form: "-2147483648".
inline constexpr std::size_t kMaxNumberLength = 11;

// The decimal form of a number: a minus sign when negative, no leading zeros.
std::string FormatNumber(std::int32_t number);

// The same digits written to out, which has room for kMaxNumberLength
// characters; returns one past the last character written. For loops that
// must not build a string per number.
// Inline, since a listing calls it once per number.
inline char* FormatNumberTo(char* out, std::int32_t number) noexcept {
  // Cannot fail: the room fits the longest form.
  return std::to_chars(out, out + kMaxNumberLength, number).ptr;
}

}  // namespace listing
