/*
 * Works out caret moves by line and the error for too large a copy, keeping no state of its own.
 * The layout maps offsets to lines and back, the model steps over whole characters, and the
 * caller's hit test turns a line reached into an offset, so nothing here measures text.
 */
#include "components/text_model/view_navigation.h"

#include <algorithm>
#include <string>

namespace text_model {

listing::EOutOfResources TooMuchToCopy(std::uint64_t selected) {
  return listing::EOutOfResources(
      "Избрани се " + std::to_string(selected) + " знаци, а најмногу " +
      std::to_string(kCopyLimit) +
      " може да се копираат одеднаш. Целиот текст се зачувува со «Сними»");
}

std::uint64_t MulDiv64(std::uint64_t a, std::uint64_t b, std::uint64_t c) noexcept {
  if (c == 0) return 0;
  const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
  const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh;
  const std::uint64_t highLow = aHigh * bLow, highHigh = aHigh * bHigh;
  // Three terms below 2^32 each, so the sum can't overflow; what exceeds its low 32 bits is
  // carried into high.
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFFu) + (highLow & 0xFFFFFFFFu);
  const std::uint64_t low = (lowLow & 0xFFFFFFFFu) | (middle << 32);
  const std::uint64_t high = highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
  std::uint64_t quotient = 0;
  std::uint64_t rest = 0;
  for (int bit = 127; bit >= 0; --bit) {
    const bool carry = (rest >> 63) != 0;
    const std::uint64_t next = bit >= 64 ? (high >> (bit - 64)) & 1 : (low >> bit) & 1;
    rest = (rest << 1) | next;
    if (carry || rest >= c) {
      rest -= c;
      // Quotient bits from 64 up are dropped, which is why the result has to fit.
      if (bit < 64) quotient |= std::uint64_t{1} << bit;
    }
  }
  return quotient;
}

std::uint64_t LineEndForCaret(const LineLayout& layout, const EditModel& model, std::uint64_t line,
                              std::uint64_t shownCharacters) {
  const std::uint64_t start = layout.LineStart(line);
  const std::uint64_t shown = start + shownCharacters;
  // If a wrapped line spans 100 to 180 and shows 80 characters, shown is 180, already the next
  // line's start, so the caret steps back one character. With 79 shown, 179 is still on this line
  // and stands.
  if (shown < layout.LineEnd(line) || line + 1 == layout.LineCount()) return shown;
  // A wrapped line: its end is the next line's start, shown there.
  return shown > start ? std::max(start, model.PreviousCharacter(shown)) : shown;
}

std::uint64_t OffsetByLines(const LineLayout& layout, std::uint64_t length, std::uint64_t caret,
                            std::int64_t lines, const OffsetAtX& offsetAtX) {
  const std::uint64_t line = layout.LineOf(caret);
  // Tested before clamping: Down on the last line goes to the end of the text, while a long jump
  // from an earlier line stops on the last line at the caret's x.
  if (lines > 0 && line + 1 >= layout.LineCount()) return length;
  if (lines < 0 && line == 0) return 0;
  const std::int64_t target =
      std::clamp<std::int64_t>(static_cast<std::int64_t>(line) + lines, 0,
                               static_cast<std::int64_t>(layout.LineCount() - 1));
  return offsetAtX(static_cast<std::uint64_t>(target));
}

}  // namespace text_model
