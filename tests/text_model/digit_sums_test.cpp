#include "components/text_model/digit_sums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>

namespace text_model {
namespace {

// Old-style digits: "1" narrow, "0" and "6" to "9" wide.
constexpr std::array<Fixed, 10> kAdvances = {450, 250, 380, 390, 400, 410, 460, 430, 470, 480};

Fixed DigitsOf(std::int64_t number) {
  Fixed sum = 0;
  for (std::uint64_t m = number < 0 ? 0 - static_cast<std::uint64_t>(number)
                                    : static_cast<std::uint64_t>(number);
       ;) {
    sum += kAdvances[m % 10];
    m /= 10;
    if (m == 0) return sum;
  }
}

// The most any count consecutive numbers of the stretch really add up to.
Fixed WidestWindow(listing::NumberRun numbers, std::uint64_t count) {
  Fixed most = 0;
  for (std::int64_t from = numbers.first;
       from + static_cast<std::int64_t>(count) - 1 <= numbers.last; ++from) {
    Fixed sum = 0;
    for (std::uint64_t i = 0; i < count; ++i) sum += DigitsOf(from + static_cast<std::int64_t>(i));
    most = std::max(most, sum);
  }
  return most;
}

// The sum of each decimal place's most over windows of count numbers: what
// the bound is, found by visiting every window.
Fixed PlacesWidest(listing::NumberRun numbers, std::uint64_t count) {
  const auto magnitude = [](std::int64_t n) {
    return n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  };
  Fixed total = 0;
  std::uint64_t unit = 1;
  for (int place = listing::NumberWidth(numbers.first) - (numbers.first < 0 ? 1 : 0); place > 0;
       --place, unit *= 10) {
    Fixed most = 0;
    for (std::int64_t from = numbers.first;
         from + static_cast<std::int64_t>(count) - 1 <= numbers.last; ++from) {
      Fixed sum = 0;
      for (std::uint64_t i = 0; i < count; ++i) {
        sum += kAdvances[magnitude(from + static_cast<std::int64_t>(i)) / unit % 10];
      }
      most = std::max(most, sum);
    }
    total += most;
  }
  return total;
}

TEST(DigitSums, BoundEveryWindowOfTheStretch) {
  std::mt19937_64 random(7);
  const listing::NumberRun stretches[] = {{1, 9},       {10, 99},
                                          {100, 999},   {-99, -10},
                                          {1000, 1400}, {1111111100, 1111111400},
                                          {190, 230},   {-2147483648, -2147483000}};
  for (const listing::NumberRun stretch : stretches) {
    for (int round = 0; round < 12; ++round) {
      // A part of the stretch, and a count of numbers within it.
      const std::uint64_t size = stretch.Count();
      const std::uint64_t skip = random() % size;
      const listing::NumberRun part{
          stretch.first + static_cast<std::int64_t>(skip),
          stretch.first + static_cast<std::int64_t>(skip + random() % (size - skip))};
      const std::uint64_t count = 1 + random() % std::min<std::uint64_t>(part.Count(), 60);
      const DigitSums sums(part, kAdvances);
      const Fixed real = WidestWindow(part, count);
      SCOPED_TRACE(std::to_string(count) + " of " + std::to_string(part.first) + ".." +
                   std::to_string(part.last));
      EXPECT_GE(sums.Max(count), real);
      EXPECT_EQ(sums.Max(count), PlacesWidest(part, count));
      // Never worse than the widest digit for each.
      const int places = listing::NumberWidth(part.first) - (part.first < 0 ? 1 : 0);
      EXPECT_LE(sums.Max(count), static_cast<Fixed>(count) * places * 480);
    }
  }
}

TEST(DigitSums, AreExactWhereDigitsAreAlike) {
  const std::array<Fixed, 10> alike = {453, 453, 453, 453, 453, 453, 453, 453, 453, 453};
  const DigitSums sums({1000000000, 2147483647}, alike);
  for (const std::uint64_t count : {1, 7, 10, 33, 1000}) {
    EXPECT_EQ(sums.Max(count), static_cast<Fixed>(count) * 10 * 453);
  }
}

// Numbers that share their leading digits reach about as far as they are
// wide, not as far as as many widest digits.
TEST(DigitSums, NumbersAlikeButForTheirLastDigitsTakeTheirOwnWidth) {
  const listing::NumberRun numbers{1111111100, 1111111400};
  const DigitSums sums(numbers, kAdvances);
  for (const std::uint64_t count : {6, 8, 12}) {
    const Fixed real = WidestWindow(numbers, count);
    EXPECT_GE(sums.Max(count), real);
    // Within a twentieth of the real sum; the widest digit for each is a
    // half more.
    EXPECT_LE(sums.Max(count) * 20, real * 21) << count;
    EXPECT_GT(static_cast<Fixed>(count) * 10 * 480 * 2, real * 3) << count;
  }
}

}  // namespace
}  // namespace text_model
