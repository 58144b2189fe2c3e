#pragma once

#include <cstdint>
#include <functional>

#include "components/text_model/edit_model.h"
#include "components/text_model/line_layout.h"
#include "listing/errors.h"

namespace text_model {

// What every view of the model does the same way, whatever paints it: the
// scroll position's bounds, where the caret goes by lines, and the copy
// limit. All of it is arithmetic on the layout, so it costs the same on
// any length of text.

// The most characters one copy takes to the clipboard.
inline constexpr std::uint64_t kCopyLimit = 16777216;

// The error a copy of more than kCopyLimit characters gives, telling the
// user what to do instead.
listing::EOutOfResources TooMuchToCopy(std::uint64_t selected);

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

// Where End puts the caret on line, given how many code points the view
// shows of it: after the last one, or on a wrapped line before its last
// character, since the break's place is shown at the start of the next line.
std::uint64_t LineEndForCaret(const LineLayout& layout, const EditModel& model, std::uint64_t line,
                              std::uint64_t shownCharacters);

// The view's hit test: the offset nearest to x on a line.
using OffsetAtX = std::function<std::uint64_t(std::uint64_t line)>;

// Where the caret goes when moved by lines (Up, Down, Page Up, Page Down),
// keeping its x: the end of the text from the last line down, its start
// from the first line up, else the offset at x on the line reached.
std::uint64_t OffsetByLines(const LineLayout& layout, std::uint64_t length, std::uint64_t caret,
                            std::int64_t lines, const OffsetAtX& offsetAtX);

}  // namespace text_model
