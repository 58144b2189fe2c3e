#include "listing/parse_bound.h"

#include <cstddef>
#include <optional>
#include <string>

#include "listing/errors.h"

namespace listing {
namespace {

constexpr std::uint64_t kMaxPositive = 2147483647u;
constexpr std::uint64_t kMaxNegative = 2147483648u;  // the magnitude of INT32_MIN

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// digits: one or more decimal digits and nothing else.
std::optional<std::int32_t> ParseDecimal(std::string_view digits, bool negative) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  std::size_t significant = 0;
  for (char c : digits) {
    if (!IsDecimalDigit(c)) return std::nullopt;
    if (significant == 0 && c == '0') continue;  // leading zeros never overflow
    // Eleven significant digits exceed any 32-bit magnitude; stop before the
    // 64-bit accumulator could wrap, but keep checking that all are digits.
    if (++significant > 10) continue;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (significant > 10) return std::nullopt;
  if (negative) {
    if (magnitude > kMaxNegative) return std::nullopt;
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
  }
  if (magnitude > kMaxPositive) return std::nullopt;
  return static_cast<std::int32_t>(magnitude);
}

// digits: one or more hexadecimal digits and nothing else, at most 8 of them
// significant; the result is their 32-bit pattern.
std::optional<std::int32_t> ParseHexadecimal(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t pattern = 0;
  std::size_t significant = 0;
  for (char c : digits) {
    const int value = HexDigitValue(c);
    if (value < 0) return std::nullopt;
    if (significant == 0 && value == 0) continue;
    if (++significant > 8) continue;
    pattern = (pattern << 4) | static_cast<std::uint32_t>(value);
  }
  if (significant > 8) return std::nullopt;
  return static_cast<std::int32_t>(pattern);  // two's complement (C++20)
}

std::optional<std::int32_t> TryParseBound(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const std::string_view rest = text.substr(i);
  if (rest.empty()) return std::nullopt;

  switch (rest[0]) {
    case '-':
      return ParseDecimal(rest.substr(1), /*negative=*/true);
    case '+':
      return ParseDecimal(rest.substr(1), /*negative=*/false);
    case '$':
    case 'x':
    case 'X':
      return ParseHexadecimal(rest.substr(1));
    case '0':
      if (rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X')) {
        return ParseHexadecimal(rest.substr(2));
      }
      return ParseDecimal(rest, /*negative=*/false);
    default:
      return ParseDecimal(rest, /*negative=*/false);
  }
}

}  // namespace

std::int32_t ParseBound(std::string_view text) {
  if (const auto value = TryParseBound(text)) return *value;
  // The text is data in the message, never a format: "50%" stays "50%".
  std::string message;
  message.reserve(text.size() + 32);
  message.append("'").append(text).append("' is not a valid integer value");
  throw EConvertError(std::move(message));
}

}  // namespace listing
