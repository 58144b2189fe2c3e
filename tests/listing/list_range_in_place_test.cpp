// ListRange into an area that lends its text: the steps in place and the
// general steps between them give what the virtual path gives, the same
// text and the same failure, wherever the widths change and the area
// fills up.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "listing/errors.h"
#include "listing/format_number.h"
#include "listing/list_range.h"
#include "listing/memory_area.h"

namespace listing {
namespace {

static_assert(LendsItsText<MemoryArea>, "a MemoryArea takes the steps in place");
static_assert(!LendsItsText<OutputArea>);

struct Outcome {
  std::string text;
  std::optional<std::string> error;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

template <typename Area>
Outcome List(const std::string& lower, const std::string& upper, std::uint64_t capacity) {
  MemoryArea memory(capacity);
  Area& area = memory;
  Outcome outcome;
  try {
    ListRange(lower, upper, area);
  } catch (const Exception& error) {
    outcome.error = error.Message();
  }
  outcome.text = memory.Text().ToString();
  return outcome;
}

std::string NaiveListing(std::int64_t lower, std::int64_t upper) {
  std::string text;
  for (std::int64_t n = lower; n <= upper; ++n)
    text += FormatNumber(static_cast<std::int32_t>(n)) + "  ";
  return text;
}

TEST(ListRangeInPlace, ListsAsTheVirtualPathAcrossEveryWidth) {
  std::vector<std::pair<std::int64_t, std::int64_t>> ranges = {
      {5, 5}, {-1005, 1005}, {2147483600, 2147483647}, {-2147483647 - 1, -2147483600}};
  // Around each power of ten, on both sides of zero.
  for (std::int64_t power = 10; power <= 1000000000; power *= 10) {
    ranges.emplace_back(power - 3, power + 3);
    ranges.emplace_back(-power - 3, -power + 3);
  }
  for (const auto& [lower, upper] : ranges) {
    const std::string lowerText = std::to_string(lower);
    const std::string upperText = std::to_string(upper);
    const Outcome inPlace = List<MemoryArea>(lowerText, upperText, MemoryArea::kUnlimited);
    EXPECT_EQ(inPlace.text, NaiveListing(lower, upper)) << lower << ".." << upper;
    EXPECT_EQ(inPlace, List<OutputArea>(lowerText, upperText, MemoryArea::kUnlimited));
  }
}

TEST(ListRangeInPlace, AFullAreaKeepsWhatFittedWhereverTheLimitFalls) {
  // 1..120: widths 1, 2 and 3; every capacity up to past its end.
  const std::uint64_t length = NaiveListing(1, 120).size();
  for (std::uint64_t capacity = 0; capacity <= length + 1; ++capacity) {
    const Outcome inPlace = List<MemoryArea>("1", "120", capacity);
    EXPECT_EQ(inPlace, List<OutputArea>("1", "120", capacity)) << "capacity " << capacity;
    EXPECT_EQ(inPlace.error.has_value(), capacity < length) << "capacity " << capacity;
    EXPECT_LE(inPlace.text.size(), capacity);
  }
}

TEST(ListRangeInPlace, BadBoundsAndEmptyRangesAsTheVirtualPath) {
  for (const auto& [lower, upper] : std::vector<std::pair<std::string, std::string>>{
           {"abc", "1"}, {"1", "7 "}, {"5", "3"}, {"$7FFFFFFF", "$80000000"}}) {
    EXPECT_EQ(List<MemoryArea>(lower, upper, 100), List<OutputArea>(lower, upper, 100))
        << lower << ".." << upper;
  }
}

}  // namespace
}  // namespace listing
