#pragma once

#include <cstdint>
#include <string>

namespace components {

// A count as the user's locale writes it on Windows: its digits grouped,
// with no decimals, in UTF-8.
std::string UserCount(std::uint64_t count);

}  // namespace components
