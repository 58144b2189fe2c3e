#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "listing/number_run.h"

namespace bench {

// The baseline a listing is measured against: the same characters written
// by the decade counter (listing::WriteRun) into a reused 1 MiB buffer, the
// cheapest way this code has of making them. Returns a byte of the last
// chunk, so that the writing cannot be left out.
inline char GenerateListing(listing::NumberRun numbers, std::vector<char>& buffer) {
  buffer.resize(std::size_t{1} << 20);
  const std::uint64_t length = listing::RunLength(numbers);
  char last = 0;
  for (std::uint64_t at = 0; at < length; at += buffer.size()) {
    const std::uint64_t count = std::min<std::uint64_t>(buffer.size(), length - at);
    last = *(listing::WriteRun(numbers, at, count, buffer.data()) - 1);
  }
  return last;
}

}  // namespace bench
