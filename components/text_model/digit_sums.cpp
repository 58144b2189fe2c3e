/*
 * Bounds the digits' total advance over a window of consecutive numbers, one decimal place at a
 * time. Max adds up what PlaceMax finds for each place. PlaceMax tries a few window starts and
 * gets each sum as a difference of two totals from Below, which relies on the running sums made in
 * the constructor.
 */
#include "components/text_model/digit_sums.h"

#include <algorithm>
#include <cstdlib>

namespace text_model {
namespace {

std::uint64_t Magnitude(std::int64_t number) noexcept {
  // Negating after the unsigned cast keeps the lowest int64 defined, giving 2^63.
  return number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
}

}  // namespace

DigitSums::DigitSums(listing::NumberRun numbers, const std::array<Fixed, 10>& advances) noexcept
    : low_(std::min(Magnitude(numbers.first), Magnitude(numbers.last))),
      high_(std::max(Magnitude(numbers.first), Magnitude(numbers.last))),
      places_(listing::NumberWidth(numbers.first) - (numbers.first < 0 ? 1 : 0)),
      advances_(advances) {
  for (int d = 0; d < 10; ++d) before_[d + 1] = before_[d] + advances_[d];
}

Fixed DigitSums::Below(std::uint64_t unit, std::uint64_t x) const noexcept {
  // For unit 10 and x 234, two full cycles give 20 times before_[10], the partial one ten each of
  // digits 0 to 2, then four of digit 3.
  const std::uint64_t cycles = x / (10 * unit);
  const auto digit = static_cast<int>(x / unit % 10);
  return static_cast<Fixed>(cycles * unit) * before_[10] +
         static_cast<Fixed>(unit) * before_[digit] +
         static_cast<Fixed>(x % unit) * advances_[digit];
}

Fixed DigitSums::PlaceMax(std::uint64_t unit, std::uint64_t count) const noexcept {
  const std::uint64_t last = high_ - (count - 1);  // the last window's first magnitude
  Fixed most = 0;
  const auto consider = [&](std::uint64_t from) {
    if (from < low_ || from > last) return;
    most = std::max(most, Below(unit, from + count) - Below(unit, from));
  };
  consider(low_);
  consider(last);
  // The window's edges at a run's edge, within one cycle of the first.
  const std::uint64_t start = (low_ + unit - 1) / unit * unit;
  const std::uint64_t end = (low_ + count + unit - 1) / unit * unit;
  for (std::uint64_t t = 0; t <= 10; ++t) {
    consider(start + t * unit);
    consider(end + t * unit - count);
  }
  return most;
}

Fixed DigitSums::Max(std::uint64_t count) const noexcept {
  if (count == 0) return 0;
  Fixed sum = 0;
  std::uint64_t unit = 1;
  for (int place = 0; place < places_; ++place, unit *= 10) sum += PlaceMax(unit, count);
  return sum;
}

}  // namespace text_model
