#include "components/text_model/line_layout.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <string_view>

#include "components/text_model/digit_sums.h"
#include "components/text_model/unicode_text.h"
#include "listing/utf8.h"

namespace text_model {
namespace {

using listing::StartsCharacter;

std::uint64_t CeilDiv(std::uint64_t a, std::uint64_t b) noexcept { return (a + b - 1) / b; }

}  // namespace

std::uint64_t LineLayout::Block::Start(std::uint64_t index) const noexcept {
  if (!starts.empty()) return starts[index];
  if (numbersPerLine != 0) return start + index * numbersPerLine * cellLength;
  const std::uint64_t cut = index + phase;
  return start + cut / cuts.size() * cellLength + cuts[cut % cuts.size()];
}

std::uint64_t LineLayout::Block::IndexOf(std::uint64_t offset) const noexcept {
  std::uint64_t index;
  if (!starts.empty()) {
    index = static_cast<std::uint64_t>(std::upper_bound(starts.begin(), starts.end(), offset) -
                                       starts.begin()) -
            1;
  } else if (numbersPerLine != 0) {
    index = (offset - start) / (numbersPerLine * cellLength);
  } else {
    const std::uint64_t into = offset - start;
    const std::uint64_t within = into % cellLength;
    const auto cut = static_cast<std::uint64_t>(std::upper_bound(cuts.begin(), cuts.end(), within) -
                                                cuts.begin() - 1);
    index = into / cellLength * cuts.size() + cut - phase;
  }
  return std::min(index, lineCount - 1);
}

// Lays the text out line by line: the lines within runs by arithmetic, a
// line that reaches literal text (or starts within a number) by the
// measurer, from its start.
class LineLayout::Builder {
 public:
  Builder(LineLayout& layout, const listing::AreaText& text, Fixed width,
          const TextMeasurer& measurer)
      : layout_(layout),
        text_(text),
        width_(width),
        measurer_(measurer),
        separator_(2 * measurer.SpaceWidth()),
        overhang_(measurer.DigitOverhang()) {
    for (int digit = 0; digit < 10; ++digit) {
      digitAdvances_[static_cast<std::size_t>(digit)] = measurer.DigitAdvance(digit);
      narrowest_ = std::min(narrowest_, measurer.DigitAdvance(digit) + separator_);
    }
    narrowest_ = std::max<Fixed>(1, narrowest_);
  }

  void Build() {
    AddStart(0);
    const std::uint64_t length = text_.Length();
    while (offset_ < length) {
      const listing::AreaText::Piece piece = text_.PieceAt(text_.PieceIndexAt(offset_));
      if (piece.isRun) {
        const listing::RunPosition at = listing::LocateInRun(piece.run, offset_ - piece.start);
        if (at.inCell == 0) {
          // Numbers that continue nothing but numbers.
          listing::ForEachStretch({at.number, piece.run.last},
                                  [&](const listing::EqualWidthStretch& stretch) {
                                    AddNumbers(stretch.numbers, stretch.cellWidth);
                                  });
          continue;
        }
      }
      MeasureLine();
    }
  }

 private:
  // The line from lineStart_ on, laid out whole by the measurer; the next
  // one starts where it ends.
  void MeasureLine() {
    const std::uint64_t left = text_.Length() - lineStart_;
    for (std::uint64_t want = 256;; want *= 2) {
      const std::uint64_t count = std::min(want, left);
      const std::string bytes = text_.Read(lineStart_, count);
      std::string_view line = bytes;
      std::size_t breakBytes = 0;
      std::uint64_t breakCharacters = 0;
      for (std::size_t at = 0; at < bytes.size(); ++at) {
        breakBytes = LineBreakBytesAt(bytes, at);
        if (breakBytes == 0) continue;
        line = line.substr(0, at);
        breakCharacters = 1;
        if (bytes[at] == '\r') {
          // A CR LF pair is one line break.
          const std::uint64_t after = lineStart_ + listing::CountCharacters(line) + 1;
          if (at + 1 < bytes.size() ? bytes[at + 1] == '\n' : text_.Read(after, 1) == "\n") {
            breakCharacters = 2;
          }
        }
        break;
      }
      const bool whole = breakBytes != 0 || count == left;
      if (!whole) {
        // Only whole words: up to the last one that starts after a space.
        std::size_t end = line.size() - 1;
        while (end > 0 && !(line[end - 1] == ' ' && line[end] != ' ')) --end;
        if (end == 0) continue;  // one long word or spaces: read more
        line = line.substr(0, end);
      }
      const std::uint64_t characters = listing::CountCharacters(line);
      const std::uint64_t taken =
          line.empty() ? 0 : std::max<std::uint64_t>(1, measurer_.LineLength(line, width_));
      if (taken >= characters && !whole) continue;  // the line may go on
      lineStart_ += std::min(taken, characters);
      if (taken >= characters && breakBytes != 0) lineStart_ += breakCharacters;
      offset_ = lineStart_;
      x_ = 0;
      pending_ = 0;
      lineStarted_ = false;
      if (lineStart_ < text_.Length() || breakBytes != 0) AddStart(lineStart_);
      return;
    }
  }

  // Numbers of one width, from offset_ on, after nothing but numbers on the
  // line being filled.
  void AddNumbers(listing::NumberRun numbers, std::uint64_t cellLength) {
    const int digits = listing::NumberWidth(numbers.first) - (numbers.first < 0 ? 1 : 0);
    const Fixed minus = numbers.first < 0 ? measurer_.MinusWidth() : 0;
    const DigitSums sums(numbers, digitAdvances_);
    // How far count numbers of the stretch side by side reach at most,
    // without and with the overhang that ends a line.
    const auto span = [&](std::uint64_t count) {
      return sums.Max(count) + static_cast<Fixed>(count) * minus +
             static_cast<Fixed>(count - 1) * separator_;
    };
    const auto reach = [&](std::uint64_t count) { return span(count) + overhang_; };
    std::uint64_t left = numbers.Count();
    // The most numbers (up to left) that fit in room.
    const auto most = [&](Fixed room) {
      std::uint64_t fits = 1;
      std::uint64_t over = std::min(left, static_cast<std::uint64_t>(room / narrowest_) + 1) + 1;
      while (over - fits > 1) {
        const std::uint64_t middle = fits + (over - fits) / 2;
        (reach(middle) <= room ? fits : over) = middle;
      }
      return fits;
    };
    std::uint64_t start = offset_;
    offset_ += left * cellLength;

    // Those that still fit on the line being filled.
    if (lineStarted_ && x_ + pending_ + reach(1) <= width_) {
      const std::uint64_t fit = most(width_ - x_ - pending_);
      x_ += pending_ + span(fit);
      pending_ = separator_;
      left -= fit;
      start += fit * cellLength;
      if (left == 0) return;
    }

    Block block;
    block.firstLine = layout_.lineCount_;
    block.start = start;
    block.cellLength = cellLength;
    if (reach(1) <= width_) {
      // Every full line holds the same count of numbers.
      const std::uint64_t perLine = most(width_);
      const std::uint64_t lines = CeilDiv(left, perLine);
      block.numbersPerLine = perLine;
      block.lineCount = lines;
      if (!lineStarted_) {
        // The line being filled, still empty, takes the first of them.
        block.start += perLine * cellLength;
        --block.lineCount;
      }
      const std::uint64_t last = left - (lines - 1) * perLine;
      x_ = span(last);
    } else {
      // Each number is cut as a word wider than the line, and the next one
      // never fits after it.
      const int characters = digits + (minus != 0 ? 1 : 0);
      block.cuts.push_back(0);
      Fixed lineWidth = 0;
      for (int character = 0; character < characters; ++character) {
        const bool isMinus = character == 0 && minus != 0;
        const Fixed advance = isMinus ? minus : measurer_.DigitWidth();
        const Fixed overhang = isMinus ? 0 : overhang_;
        if (character != 0 && lineWidth + advance + overhang > width_) {
          block.cuts.push_back(static_cast<std::uint64_t>(character));
          lineWidth = 0;
        }
        lineWidth += advance;
      }
      block.lineCount = left * block.cuts.size();
      if (!lineStarted_) {
        block.phase = 1;
        --block.lineCount;
      }
      x_ = lineWidth;
    }
    pending_ = separator_;
    lineStarted_ = true;
    if (block.lineCount == 0) return;
    block.firstStart = block.Start(0);
    lineStart_ = block.Start(block.lineCount - 1);
    layout_.lineCount_ += block.lineCount;
    layout_.blocks_.push_back(std::move(block));
  }

  void AddStart(std::uint64_t start) {
    std::vector<Block>& blocks = layout_.blocks_;
    if (blocks.empty() || blocks.back().starts.empty()) {
      Block block;
      block.firstLine = layout_.lineCount_;
      block.start = start;
      block.firstStart = start;
      blocks.push_back(std::move(block));
    }
    blocks.back().starts.push_back(start);
    ++blocks.back().lineCount;
    ++layout_.lineCount_;
  }

  LineLayout& layout_;
  const listing::AreaText& text_;
  const Fixed width_;
  const TextMeasurer& measurer_;
  const Fixed separator_;
  const Fixed overhang_;
  std::array<Fixed, 10> digitAdvances_{};
  Fixed narrowest_ = std::numeric_limits<Fixed>::max();  // a number and its separator, at least

  std::uint64_t offset_ = 0;     // characters laid out so far
  std::uint64_t lineStart_ = 0;  // where the line being filled starts
  Fixed x_ = 0;                  // that line's width up to its last number
  Fixed pending_ = 0;            // the separator after that number
  bool lineStarted_ = false;     // the line holds a character
};

void LineLayout::Reset(const listing::AreaText& text, Fixed width, const TextMeasurer& measurer) {
  blocks_.clear();
  lineCount_ = 0;
  length_ = text.Length();
  width_ = width;
  Builder(*this, text, width, measurer).Build();
}

std::uint64_t LineLayout::LineStart(std::uint64_t line) const noexcept {
  const auto block =
      std::upper_bound(blocks_.begin(), blocks_.end(), line,
                       [](std::uint64_t value, const Block& b) { return value < b.firstLine; }) -
      1;
  return block->Start(line - block->firstLine);
}

std::uint64_t LineLayout::LineEnd(std::uint64_t line) const noexcept {
  return line + 1 < lineCount_ ? LineStart(line + 1) : length_;
}

std::uint64_t LineLayout::LineOf(std::uint64_t offset) const noexcept {
  const auto block =
      std::upper_bound(blocks_.begin(), blocks_.end(), offset,
                       [](std::uint64_t value, const Block& b) { return value < b.firstStart; }) -
      1;
  return block->firstLine + block->IndexOf(offset);
}

}  // namespace text_model
