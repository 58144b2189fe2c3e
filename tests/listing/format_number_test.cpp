/*
 * Checks that FormatNumber writes plain decimal text for 32-bit numbers, that the longest result
 * has the declared length, and that ParseBound reads the text back as the same number.
 */
#include "listing/format_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "listing/parse_bound.h"

namespace listing {
namespace {

TEST(FormatNumber, DecimalWithoutPaddingOrPlusSign) {
  const struct {
    std::int32_t number;
    const char* text;
  } cases[] = {
      {0, "0"},
      {7, "7"},
      {-1, "-1"},
      {10, "10"},
      {-100, "-100"},
      {std::numeric_limits<std::int32_t>::max(), "2147483647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatNumber(c.number), c.text);
}

TEST(FormatNumber, LongestFormFitsTheDeclaredLength) {
  // The lowest number is the longest: ten digits and a minus sign, 11 characters.
  EXPECT_EQ(FormatNumber(std::numeric_limits<std::int32_t>::min()).size(), kMaxNumberLength);
}

TEST(FormatNumber, ParsesBackToItself) {
  // Every power-of-two neighbourhood, both signs.
  for (int shift = 0; shift < 31; ++shift) {
    for (std::int64_t delta : {-1, 0, 1}) {
      for (std::int64_t sign : {-1, 1}) {
        // Shift 4 gives 15, 16 and 17 and their negatives; shift 0 gives 0, 1 and 2, with zero
        // tried under both signs.
        const std::int64_t wide = sign * ((std::int64_t{1} << shift) + delta);
        if (wide < std::numeric_limits<std::int32_t>::min() ||
            wide > std::numeric_limits<std::int32_t>::max()) {
          continue;
        }
        const auto number = static_cast<std::int32_t>(wide);
        EXPECT_EQ(ParseBound(FormatNumber(number)), number);
      }
    }
  }
}

}  // namespace
}  // namespace listing
