/*
 * Appends the numbers from lower to upper, both included, to the area one at a time. The area is
 * cleared before the bounds are parsed, so its old text is gone even when nothing gets listed.
 */
#include "listing/list_range.h"

#include "listing/parse_bound.h"

namespace listing {

std::optional<internal::Bounds> internal::StartListing(std::string_view lowerText,
                                                       std::string_view upperText,
                                                       OutputArea& area) {
  area.Clear();
  const std::int32_t lower = ParseBound(lowerText);
  const std::int32_t upper = ParseBound(upperText);
  // Equal bounds pass: 5 to 5 lists one number, 5 to 4 none.
  if (upper < lower) return std::nullopt;
  return Bounds{lower, upper};
}

void ListRange(std::string_view lowerText, std::string_view upperText, OutputArea& area) {
  const std::optional<internal::Bounds> bounds = internal::StartListing(lowerText, upperText, area);
  if (!bounds) return;
  // Never advanced past upper, so it cannot wrap at INT32_MAX.
  for (std::int32_t number = bounds->lower;; ++number) {
    AreaText text = area.Text();
    text.AppendListed(number);
    area.SetText(std::move(text));
    if (number == bounds->upper) return;
  }
}

}  // namespace listing
