#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace listing {

// Texts are UTF-8 and counted in characters (code points): every byte but a
// continuation byte starts one.
constexpr bool StartsCharacter(char c) noexcept {
  return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

inline std::uint64_t CountCharacters(std::string_view bytes) noexcept {
  return static_cast<std::uint64_t>(std::count_if(bytes.begin(), bytes.end(), StartsCharacter));
}

}  // namespace listing
