#include "listing/list_range.h"

#include <cstdint>
#include <utility>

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
  for (std::uint64_t done = 0; done < count; ++done) {
    if (done != 0) ++number;
    AreaText text = area.Text();
    text.AppendListed(number);
    area.SetText(std::move(text));
  }
}

}  // namespace listing
