#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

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

// An area whose text a listing's step can take in place: a final class (so
// that no override of SetText can be passed by), whose LendText lends its
// text growable only as far as taking it back is plain writes to the area's
// own members (not beyond what SetText would accept, and not at all where
// SetText has more to do), and whose SetTextInPlace takes back a text grown
// so, with SetText's effect.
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

// The same for an area that lends its text, and the same calls to it: for
// each number one read (LendText), one append and one store, in that order,
// each of them plain writes while the text grows in place, the general ones
// (a counted copy, AppendListed, SetText) where it does not. The loop is
// then inline, with the area's words in registers, so that a number costs
// what writing its characters would cost, or less.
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
      // The steps in place, for as long as they go: no call between them,
      // and the store first in each round, so that the compiler sees it in
      // every round and keeps the area's words in registers throughout;
      // unrolled, so that it checks the numbers left against upper once a
      // round of four rather than once a number.
      bool inPlace = true;  // as the step so far is
#pragma GCC unroll 4
      do {
        area.SetTextInPlace(text);
        if (number == upper) return;
        ++number;
        text = area.LendText();
        inPlace = text.AppendListedInPlace(number);
      } while (inPlace);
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
