#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "components/text_model/text_measurer.h"
#include "listing/area_text.h"

namespace text_model {

// Where the lines of a text begin when it is wrapped at a width: at the
// spaces between words, a word wider than the line broken anywhere, and at
// each line break character. Spaces after the last word of a line hang past
// the edge. A word goes on a line when the width so far, the spaces before
// it and its own width with its overhang fit.
//
// The lines of a run of numbers follow from arithmetic: numbers of the same
// width fill every full line with the same count. So the index holds a few
// blocks per piece of the text, and finding any line costs a binary search,
// whatever the length of the text. A line that holds literal text is laid
// out whole by the measurer (TextMeasurer::LineLength), so that kerning and
// shaping across its words count as they do where the line is drawn.
class LineLayout {
 public:
  LineLayout() = default;

  // Lays text out at width. Costs the text's pieces and the lines that hold
  // literal characters, never its numbers.
  void Reset(const listing::AreaText& text, Fixed width, const TextMeasurer& measurer);

  std::uint64_t LineCount() const noexcept { return lineCount_; }
  // The offset of the first character of a line (line < LineCount()).
  std::uint64_t LineStart(std::uint64_t line) const noexcept;
  // One past the last character of a line, its line break included.
  std::uint64_t LineEnd(std::uint64_t line) const noexcept;
  // The line that holds the character at offset; the last line for the
  // text's end.
  std::uint64_t LineOf(std::uint64_t offset) const noexcept;

  Fixed Width() const noexcept { return width_; }

 private:
  // Lines starting one after another within a block. Either each start is
  // stored, or they follow from the block's first start: every line holds
  // numbersPerLine cells, or, for numbers wider than the line, each cell
  // is cut at the offsets in cuts.
  struct Block {
    std::uint64_t firstLine = 0;
    std::uint64_t lineCount = 0;
    std::uint64_t start = 0;  // the first line's start, before any phase
    std::uint64_t cellLength = 0;
    std::uint64_t numbersPerLine = 0;
    std::uint64_t phase = 0;            // cuts skipped before the first line
    std::uint64_t firstStart = 0;       // Start(0), for finding the block
    std::vector<std::uint64_t> cuts;    // within a cell, from 0
    std::vector<std::uint64_t> starts;  // stored starts, when not arithmetic
    std::uint64_t Start(std::uint64_t index) const noexcept;
    std::uint64_t IndexOf(std::uint64_t offset) const noexcept;
  };

  class Builder;

  std::vector<Block> blocks_;
  std::uint64_t lineCount_ = 0;
  std::uint64_t length_ = 0;
  Fixed width_ = 0;
};

}  // namespace text_model
