#pragma once

#include <array>
#include <cstdint>

#include "components/text_model/text_measurer.h"
#include "listing/number_run.h"

namespace text_model {

// How far the digits of consecutive numbers of one width can reach when each
// digit has an advance of its own: the most that any k consecutive numbers
// of a stretch add up to, found without visiting them. Each decimal place
// cycles through the digits in runs of its power of ten, so its sum over a
// window of numbers is greatest where the window starts or ends at a run's
// edge, within one cycle; the places' greatest sums together bound the
// window's. Where every digit has one advance it is exact.
class DigitSums {
 public:
  // numbers: of one width (NumberWidth); advances: of the digits 0 to 9.
  DigitSums(listing::NumberRun numbers, const std::array<Fixed, 10>& advances) noexcept;

  // The most the digits of any count consecutive numbers of the stretch
  // advance together (count <= the stretch's numbers).
  Fixed Max(std::uint64_t count) const noexcept;

 private:
  // The digits' advance in place (unit 10^place) over the magnitudes 0 to x-1.
  Fixed Below(std::uint64_t unit, std::uint64_t x) const noexcept;
  Fixed PlaceMax(std::uint64_t unit, std::uint64_t count) const noexcept;

  std::uint64_t low_;   // the smallest magnitude
  std::uint64_t high_;  // the largest
  int places_;
  std::array<Fixed, 10> advances_;
  std::array<Fixed, 11> before_{};  // before_[d]: the advances of the digits below d
};

}  // namespace text_model
