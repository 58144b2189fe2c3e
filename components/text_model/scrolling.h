#pragma once

#include <cstdint>

namespace text_model {

// Where a view of a long text stands and how its scroll bar says so: all of
// it arithmetic on line counts, so that it costs the same on any length.

// A scroll bar counts in int: past this many lines it stands for a share of
// the text rather than a line.
inline constexpr std::uint64_t kScrollBarSteps = std::uint64_t{1} << 30;

// a * b / c without overflow, for a result that fits; 0 when c is 0. Done
// by halves, since a 32-bit build has no 128-bit integers.
std::uint64_t MulDiv64(std::uint64_t a, std::uint64_t b, std::uint64_t c) noexcept;

// The scroll bar's position for a top line, and the top line for a position,
// where maxTop is the last top line: one step a line up to kScrollBarSteps
// lines, a share of the text beyond.
inline std::uint64_t ScrollBarPosition(std::uint64_t top, std::uint64_t maxTop) {
  return maxTop <= kScrollBarSteps ? top : MulDiv64(top, kScrollBarSteps, maxTop);
}
inline std::uint64_t TopLineAtScrollBar(std::uint64_t position, std::uint64_t maxTop) {
  return maxTop <= kScrollBarSteps ? position : MulDiv64(position, maxTop, kScrollBarSteps);
}

// The last line that may be the top one: the view is then full to its end.
inline std::uint64_t MaxTopLine(std::uint64_t lineCount, std::uint64_t visibleLines) {
  return lineCount > visibleLines ? lineCount - visibleLines : 0;
}

// The top line that shows line with the least scrolling from top.
inline std::uint64_t TopLineShowing(std::uint64_t top, std::uint64_t visibleLines,
                                    std::uint64_t line) {
  if (line < top) return line;
  if (visibleLines > 0 && line >= top + visibleLines) return line - visibleLines + 1;
  return top;
}

// What a vertical scroll bar shows: positions 0 to range, a page of page
// positions, the thumb at position. Needed while range is above 0.
struct ScrollBarState {
  int range = 0;
  int page = 1;
  int position = 0;
  friend bool operator==(const ScrollBarState&, const ScrollBarState&) = default;
};

// The bar of a view of lineCount lines, visibleLines of them shown from top.
ScrollBarState ScrollBarFor(std::uint64_t top, std::uint64_t lineCount,
                            std::uint64_t visibleLines) noexcept;

}  // namespace text_model
