/*
 * Fits a view's place in a text of any length into the int range of a scroll bar. ScrollBarFor
 * finds the last top line, then counts one step a line or a share of the text; ScrollBarPosition
 * makes the same choice from the same maxTop, so range and position agree. Shares go through
 * MulDiv64, a 128-bit product divided bit by bit.
 */
#include "components/text_model/scrolling.h"

#include <algorithm>

namespace text_model {

std::uint64_t MulDiv64(std::uint64_t a, std::uint64_t b, std::uint64_t c) noexcept {
  if (c == 0) return 0;
  const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
  const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh;
  const std::uint64_t highLow = aHigh * bLow, highHigh = aHigh * bHigh;
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu);
  const std::uint64_t low = (lowLow & 0xFFFFFFFFu) | (middle << 32);
  const std::uint64_t high = highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
  std::uint64_t quotient = 0;
  std::uint64_t rest = 0;
  for (int bit = 127; bit >= 0; --bit) {
    // The shift below may push out the top bit. Since rest was below c, one wrapping subtraction
    // still gives the true remainder.
    const bool carry = (rest >> 63) != 0;
    const std::uint64_t next = bit >= 64 ? (high >> (bit - 64)) & 1 : (low >> bit) & 1;
    rest = (rest << 1) | next;
    if (carry || rest >= c) {
      rest -= c;
      if (bit < 64) quotient |= std::uint64_t{1} << bit;
    }
  }
  return quotient;
}

ScrollBarState ScrollBarFor(std::uint64_t top, std::uint64_t lineCount,
                            std::uint64_t visibleLines) noexcept {
  const std::uint64_t maxTop = MaxTopLine(lineCount, visibleLines);
  ScrollBarState state;
  if (maxTop <= kScrollBarSteps) {
    state.range = static_cast<int>(maxTop);
    state.page = static_cast<int>(std::min<std::uint64_t>(visibleLines, kScrollBarSteps));
  } else {
    // With maxTop 2^31 and 50 visible lines, the page is 50 * 2^30 / 2^31 = 25 steps.
    state.range = static_cast<int>(kScrollBarSteps);
    state.page = static_cast<int>(
        std::max<std::uint64_t>(1, MulDiv64(visibleLines, kScrollBarSteps, maxTop)));
  }
  // Covers a view of no visible lines, whose page would be 0 in the first branch.
  state.page = std::max(state.page, 1);
  state.position = static_cast<int>(ScrollBarPosition(std::min(top, maxTop), maxTop));
  return state;
}

}  // namespace text_model
