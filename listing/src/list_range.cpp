#include "listing/list_range.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "listing/format_number.h"
#include "listing/parse_bound.h"

namespace listing {

void ListRange(std::string_view lowerText, std::string_view upperText, OutputArea& area) {
  area.Clear();
  const std::int32_t lower = ParseBound(lowerText);
  const std::int32_t upper = ParseBound(upperText);
  if (upper < lower) return;

  // Up to 2^32 numbers: counted in 64 bits, so the running number is never
  // advanced past upper and cannot wrap at INT32_MAX.
  const std::uint64_t count =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(upper) - lower) + 1;
  std::int32_t number = lower;
  char piece[kMaxNumberLength + kSeparator.size()];
  for (std::uint64_t done = 0; done < count; ++done) {
    if (done != 0) ++number;
    char* end = FormatNumberTo(piece, number);
    end = std::copy(kSeparator.begin(), kSeparator.end(), end);

    AreaText text = area.Text();
    text.Append(std::string_view(piece, static_cast<std::size_t>(end - piece)));
    area.SetText(std::move(text));
  }
}

}  // namespace listing
