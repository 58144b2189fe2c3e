#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace listing {

// Every number from the lower to the upper bound, each followed by "  ".
inline constexpr std::string_view kSeparator = "  ";

// The listing of the consecutive numbers First..Last (First <= Last), each
// followed by the separator, as arithmetic rather than bytes: where a
// character stands, which number it belongs to, and the characters
// themselves, produced on demand. Numbers are 64-bit so that Last + 1 is
// always defined; they lie in the 32-bit range.
struct NumberRun {
  std::int64_t first;
  std::int64_t last;

  std::uint64_t Count() const noexcept { return static_cast<std::uint64_t>(last - first) + 1; }
  friend bool operator==(const NumberRun&, const NumberRun&) = default;
};

// Characters of the decimal form of a number: its digits, one more for "-".
// A listing asks once per number, so no division: the bit length gives the
// count of digits within one, and one comparison settles it.
inline int NumberWidth(std::int64_t number) noexcept {
  static constexpr std::uint64_t kPowersOfTen[] = {1,
                                                   10,
                                                   100,
                                                   1000,
                                                   10000,
                                                   100000,
                                                   1000000,
                                                   10000000,
                                                   100000000,
                                                   1000000000,
                                                   10000000000,
                                                   100000000000,
                                                   1000000000000,
                                                   10000000000000,
                                                   100000000000000,
                                                   1000000000000000,
                                                   10000000000000000,
                                                   100000000000000000,
                                                   1000000000000000000};
  const std::uint64_t magnitude =
      number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
  // floor(log10(2) * bit length) is the count of digits or one less.
  const int guess = (static_cast<int>(std::bit_width(magnitude | 1)) * 1233) >> 12;
  const int digits = guess + ((magnitude | 1) >= kPowersOfTen[guess]);
  return digits + (number < 0);
}

// A number and its separator: the unit a listing repeats.
inline std::uint64_t CellWidth(std::int64_t number) noexcept {
  return static_cast<std::uint64_t>(NumberWidth(number)) + kSeparator.size();
}

// The longest stretch of the run from its first number on whose numbers all
// have the same width: the arithmetic of a run is that of at most 20 such
// stretches (10 widths on each side of zero).
struct EqualWidthStretch {
  NumberRun numbers;
  std::uint64_t cellWidth;  // each number with its separator

  std::uint64_t Length() const noexcept { return numbers.Count() * cellWidth; }
};
EqualWidthStretch FirstStretch(NumberRun run) noexcept;

// Calls visit(EqualWidthStretch) for each stretch of the run, in order.
template <typename Visit>
void ForEachStretch(NumberRun run, Visit&& visit) {
  for (;;) {
    const EqualWidthStretch stretch = FirstStretch(run);
    visit(stretch);
    if (stretch.numbers.last == run.last) return;
    run.first = stretch.numbers.last + 1;
  }
}

// Characters of the run's listing.
std::uint64_t RunLength(NumberRun run) noexcept;

// Where a character of the run's listing stands: in which number's cell, and
// how far into it (0 is the number's first character).
struct RunPosition {
  std::int64_t number;
  std::uint64_t inCell;
};
// offset < RunLength(run).
RunPosition LocateInRun(NumberRun run, std::uint64_t offset) noexcept;

// Writes the characters offset..offset+count of the run's listing to out,
// which has room for count characters; returns one past the last written.
// A decimal counter: each cell is the previous one with its last digits
// stepped, not a number formatted anew.
char* WriteRun(NumberRun run, std::uint64_t offset, std::uint64_t count, char* out) noexcept;

}  // namespace listing
