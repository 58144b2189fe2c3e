#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace components {

// Between the area's text, UTF-8 counted in code points, and the UTF-16
// strings that Windows draws and exchanges: a character beyond the Basic
// Multilingual Plane is two units there.

inline bool IsHighSurrogate(wchar_t c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(wchar_t c) noexcept { return c >= 0xDC00 && c <= 0xDFFF; }

// UTF-8 to UTF-16 and back; a malformed sequence becomes U+FFFD.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// The index in text of the character codePoints into it.
inline std::size_t Utf16Index(std::wstring_view text, std::uint64_t codePoints) noexcept {
  std::size_t index = 0;
  for (; codePoints > 0 && index < text.size(); --codePoints) {
    index += IsHighSurrogate(text[index]) && index + 1 < text.size() ? 2 : 1;
  }
  return index;
}

// The characters in text before index.
inline std::uint64_t CodePointIndex(std::wstring_view text, std::size_t index) noexcept {
  std::uint64_t codePoints = 0;
  for (std::size_t i = 0; i < index && i < text.size(); ++i) {
    if (!IsLowSurrogate(text[i]) || i == 0 || !IsHighSurrogate(text[i - 1])) ++codePoints;
  }
  return codePoints;
}

}  // namespace components
