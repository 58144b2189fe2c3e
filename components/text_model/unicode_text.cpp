/*
 * Finds line breaks in UTF-8 and converts between its bytes and single code points. The decoder
 * moves the caller's offset along and gives U+FFFD for malformed input, so a loop over damaged
 * text still reaches its end. The encoder appends one to four bytes by the code point's size.
 */
#include "components/text_model/unicode_text.h"

namespace text_model {

std::size_t LineBreakBytesAt(std::string_view bytes, std::size_t at) noexcept {
  if (at >= bytes.size()) return 0;
  const char c = bytes[at];
  // CR LF counts as one byte here, its CR alone; a caller that wants the pair as one break has to
  // join them.
  if (c == '\n' || c == '\r') return 1;
  const std::string_view rest = bytes.substr(at);
  if (rest.starts_with("\u0085")) return 2;
  if (rest.starts_with("\u2028") || rest.starts_with("\u2029")) return 3;
  return 0;
}

std::size_t LineBreakBytesAtEnd(std::string_view bytes) noexcept {
  for (const std::size_t length : {1, 2, 3}) {
    // The lengths must agree: for "\na", the try at 2 finds a break of 1 byte, which does not end
    // the text.
    if (bytes.size() >= length && LineBreakBytesAt(bytes, bytes.size() - length) == length) {
      return length;
    }
  }
  return 0;
}

char32_t NextCodePoint(std::string_view utf8, std::size_t& at) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
  // Reads without a bounds check: at must be below utf8.size().
  const unsigned char lead = byte(at++);
  if (lead < 0x80) return lead;
  const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  // The smallest code point that needs as many bytes.
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // Keeps the lead byte's payload: E2 82 AC starts with 2, then becomes 0x82 and 0x20AC.
  char32_t c = lead & (0x3F >> extra);
  bool valid = extra > 0 && lead < 0xF8;
  for (int i = 0; valid && i < extra; ++i) {
    valid = at < utf8.size() && (byte(at) & 0xC0) == 0x80;
    // Moves on only past a continuation byte, so a letter after a sequence cut short is read next.
    if (valid) c = (c << 6) | (byte(at++) & 0x3F);
  }
  if (valid && c >= kSmallest[extra] && c <= 0x10FFFF && !IsHighSurrogate(c) &&
      !IsLowSurrogate(c)) {
    return c;
  }
  while (at < utf8.size() && (byte(at) & 0xC0) == 0x80) ++at;
  return U'\uFFFD';
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace text_model
