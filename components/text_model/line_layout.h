#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "listing/area_text.h"

namespace text_model {

// Widths in 1/64 of a pixel, as text layouts measure them.
using Fixed = std::int64_t;

// What the layout needs to know of a font, from whoever draws the text.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;

  // The advance of a run of characters that holds no space and no line
  // break (a word, or the start of one), in UTF-8.
  virtual Fixed Width(std::string_view word) const = 0;
  // How far the word's last glyph reaches past its advance: a word fits a
  // line only with its overhang, but the next one starts at its advance.
  virtual Fixed Overhang(std::string_view /*word*/) const { return 0; }
  // The advance of one space.
  virtual Fixed SpaceWidth() const = 0;
  // The advances of the characters a listing is made of, when every digit
  // has the same one and no pair of them is kerned; zero otherwise.
  virtual Fixed DigitWidth() const = 0;
  virtual Fixed MinusWidth() const = 0;
};

// Where the lines of a text begin when it is wrapped at a width: at the
// spaces between words, a word wider than the line broken anywhere, and at
// each line break character. Spaces after the last word of a line hang past
// the edge. A word goes on a line when the width so far, the spaces before
// it and its own width with its overhang fit.
//
// The lines of a run of numbers follow from arithmetic: numbers of the same
// width fill every full line with the same count. So the index holds a few
// blocks per piece of the text, and finding any line costs a binary search,
// whatever the length of the text. Literal text is measured word by word.
class LineLayout {
 public:
  LineLayout() = default;

  // Lays text out at width. Costs the text's pieces and its literal
  // characters, never its numbers.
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
