#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

#include "listing/area_text.h"
#include "listing/output_area.h"

namespace listing {

// Fills the area with the listing of lower..upper, in this order: clears the
// area; parses the lower text, then the upper text (EConvertError ends the
// command there); when upper < lower, stops with the area empty; otherwise,
// for each number, reads the area's text, appends the number and the
// separator, and stores the result back. Catches nothing: an error from the
// area or from memory ends the command, and what was stored stays stored.
void ListRange(std::string_view lowerText, std::string_view upperText, OutputArea& area);

// An area whose text a listing's step can take in place: a final class
// (so that no override can stand between) that lends its text, growable
// only as far as it can take it back with plain writes to its own members
// (where SetText would refuse it, or needs to do more, not at all), and
// takes it back with SetTextInPlace, which does what SetText would.
template <typename Area>
concept LendsItsText = std::derived_from<Area, OutputArea> && std::is_final_v<Area> &&
    requires(Area& area, const Area& lender, const AreaText::Lent& text) {
  requires std::same_as<decltype(lender.LendText()), AreaText::Lent>;
  requires noexcept(lender.LendText());
  requires noexcept(area.SetTextInPlace(text));
};

namespace internal {

struct Bounds {
  std::int32_t lower;
  std::int32_t upper;
};
// Clears the area and parses the bounds; nothing when upper < lower.
std::optional<Bounds> StartListing(std::string_view lowerText, std::string_view upperText,
                                   OutputArea& area);

}  // namespace internal

// The same for an area that lends its text, with the same calls in the same
// order: a listing's steps are then plain writes, the whole loop inline and
// the area's words in registers, so that a number costs what writing its
// characters would cost, or less.
template <LendsItsText Area>
void ListRange(std::string_view lowerText, std::string_view upperText, Area& area) {
  const std::optional<internal::Bounds> bounds = internal::StartListing(lowerText, upperText, area);
  if (!bounds) return;
  const std::int32_t upper = bounds->upper;
  // Never advanced past upper, so it cannot wrap at INT32_MAX.
  std::int32_t number = bounds->lower;
  for (;;) {
    AreaText::Lent text = area.LendText();
    if (text.AppendListedInPlace(number)) {
      // The steps in place, for as long as they go. The store comes first
      // in the loop, so that the compiler sees it in every round and keeps
      // the area's words in registers throughout.
      for (;;) {
        area.SetTextInPlace(text);
        if (number == upper) return;
        ++number;
        text = area.LendText();
        if (!text.AppendListedInPlace(number)) break;
      }
    }
    // A step that needs more (the first number, a new width, a text the
    // area refuses or has more to do for) goes the general way, with the
    // text it has read.
    AreaText whole(text);
    whole.AppendListed(number);
    area.SetText(std::move(whole));
    if (number == upper) return;
    ++number;
  }
}

}  // namespace listing
