#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace text_model {

// What a character is, the same for the model, the layout and every back
// end: which characters end a line, and the area's text (UTF-8, counted in
// code points) in the UTF-16 units that Qt, Windows and assistive
// technology count, where a character beyond the Basic Multilingual Plane
// is two units.

// The characters that end a line: line feed, carriage return (a CR LF pair
// ends one line), next line, the line and paragraph separators.
constexpr bool IsLineBreak(char32_t c) noexcept {
  return c == U'\n' || c == U'\r' || c == U'\x85' || c == U'\u2028' || c == U'\u2029';
}
// The bytes of the line break that starts at at in UTF-8 bytes, or 0.
std::size_t LineBreakBytesAt(std::string_view bytes, std::size_t at) noexcept;
// The bytes of the line break that ends bytes, or 0.
std::size_t LineBreakBytesAtEnd(std::string_view bytes) noexcept;

constexpr bool IsHighSurrogate(char32_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool IsLowSurrogate(char32_t unit) noexcept { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The next code point of utf8 from at, which moves past it; a malformed
// sequence (a stray continuation byte, a sequence cut short, one longer than
// needed, a surrogate, beyond U+10FFFF) is U+FFFD and ends before the next
// byte that could start a character.
char32_t NextCodePoint(std::string_view utf8, std::size_t& at) noexcept;
// A code point as UTF-8, added to out.
void AppendUtf8(char32_t c, std::string& out);

// UTF-8 to UTF-16, into any string of 16-bit units (std::u16string, and
// std::wstring on Windows), and back; a malformed sequence becomes U+FFFD,
// and so does a lone surrogate. Any length converts: a text longer than a
// string can hold throws std::length_error, as the string does.
template <typename Unit>
void AppendUtf16(std::string_view utf8, std::basic_string<Unit>& out) {
  static_assert(sizeof(Unit) == sizeof(char16_t), "UTF-16 units");
  out.reserve(out.size() + utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t c = NextCodePoint(utf8, at);
    if (c >= 0x10000) {
      out.push_back(static_cast<Unit>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<Unit>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<Unit>(c));
    }
  }
}

template <typename Unit>
void AppendUtf8(std::basic_string_view<Unit> utf16, std::string& out) {
  static_assert(sizeof(Unit) == sizeof(char16_t), "UTF-16 units");
  out.reserve(out.size() + utf16.size());
  for (std::size_t at = 0; at < utf16.size(); ++at) {
    const auto unit = static_cast<char32_t>(static_cast<char16_t>(utf16[at]));
    if (IsHighSurrogate(unit) && at + 1 < utf16.size() &&
        IsLowSurrogate(static_cast<char16_t>(utf16[at + 1]))) {
      const auto low = static_cast<char32_t>(static_cast<char16_t>(utf16[++at]));
      AppendUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
    } else {
      AppendUtf8(IsHighSurrogate(unit) || IsLowSurrogate(unit) ? U'\uFFFD' : unit, out);
    }
  }
}

inline std::u16string ToUtf16(std::string_view utf8) {
  std::u16string text;
  AppendUtf16(utf8, text);
  return text;
}

inline std::string ToUtf8(std::u16string_view utf16) {
  std::string text;
  AppendUtf8(utf16, text);
  return text;
}

// Offsets between the two: the index in text (any string or view of
// 16-bit units) of the character codePoints into it, and the characters in
// text before index, where an index inside a surrogate pair counts the
// pair's character.
template <typename Text>
std::size_t Utf16Index(const Text& text, std::uint64_t codePoints) noexcept {
  std::size_t index = 0;
  const auto size = static_cast<std::size_t>(text.size());
  for (; codePoints > 0 && index < size; --codePoints) {
    index += IsHighSurrogate(static_cast<char16_t>(text[index])) && index + 1 < size ? 2 : 1;
  }
  return index;
}

template <typename Text>
std::uint64_t CodePointIndex(const Text& text, std::size_t index) noexcept {
  std::uint64_t codePoints = 0;
  const auto size = static_cast<std::size_t>(text.size());
  for (std::size_t i = 0; i < index && i < size; ++i) {
    if (!IsLowSurrogate(static_cast<char16_t>(text[i])) || i == 0 ||
        !IsHighSurrogate(static_cast<char16_t>(text[i - 1]))) {
      ++codePoints;
    }
  }
  return codePoints;
}

}  // namespace text_model
