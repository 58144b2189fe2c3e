#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "listing/errors.h"

namespace text_model {

// The most characters one copy takes to the clipboard: more would hold the
// program and the clipboard's readers for long, while «Сними» saves any size.
inline constexpr std::uint64_t kCopyLimit = 16777216;

// The error a copy of more than kCopyLimit characters gives, telling the
// user what to do instead; the counts as the user's locale writes them.
listing::EOutOfResources TooMuchToCopy(std::string_view selected, std::string_view limit);

// What a screen reader says when typing, pasting or dropping is refused, or
// cut short, for want of room: a sighted user sees nothing change, a blind
// one would hear only the keys' echo. The limit as the user's locale writes
// it.
std::string NoRoomMessage(std::string_view limit);

}  // namespace text_model
