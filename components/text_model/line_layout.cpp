#include "components/text_model/line_layout.h"

#include <algorithm>
#include <string>

#include "components/text_model/grapheme_clusters.h"
#include "listing/utf8.h"

namespace text_model {
namespace {

using listing::StartsCharacter;

// The code point of the UTF-8 character bytes.
char32_t Decode(std::string_view bytes) noexcept {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80 || bytes.size() == 1) return lead;
  const int extra = bytes.size() >= 4 ? 3 : static_cast<int>(bytes.size()) - 1;
  char32_t c = lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) c = (c << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
  return c;
}

// Characters that end a line: line feed, carriage return (a CR LF pair ends
// one line), next line, line and paragraph separators.
bool IsLineBreak(char32_t c) noexcept {
  return c == U'\n' || c == U'\r' || c == U'\x85' || c == U'\u2028' || c == U'\u2029';
}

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

// Lays the text out piece by piece, carrying the state of the line being
// filled from one piece to the next.
class LineLayout::Builder {
 public:
  Builder(LineLayout& layout, Fixed width, const TextMeasurer& measurer)
      : layout_(layout),
        width_(width),
        measurer_(measurer),
        space_(measurer.SpaceWidth()),
        separator_(2 * space_) {
    AddStart(0);
  }

  void AddLiteral(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
      std::size_t end = at + 1;
      while (end < bytes.size() && !StartsCharacter(bytes[end])) ++end;
      AddCharacter(bytes.substr(at, end - at));
      at = end;
    }
  }

  void AddRun(listing::NumberRun run) {
    listing::ForEachStretch(run, [&](const listing::EqualWidthStretch& stretch) {
      listing::NumberRun numbers = stretch.numbers;
      if (!word_.empty() || carriageReturn_) {
        // The first number continues the text before it: lay its cell out
        // as text.
        char cell[16];
        const std::size_t length = static_cast<std::size_t>(stretch.cellWidth);
        listing::WriteRun({numbers.first, numbers.first}, 0, length, cell);
        AddLiteral(std::string_view(cell, length));
        if (numbers.first == numbers.last) return;
        ++numbers.first;
      }
      AddNumbers(numbers, stretch.cellWidth);
    });
  }

  void Finish() {
    if (carriageReturn_) EndLine();
    FinishWord();
  }

 private:
  void AddCharacter(std::string_view bytes) {
    const char32_t c = Decode(bytes);
    if (carriageReturn_) {
      carriageReturn_ = false;
      if (c == U'\n') {
        // A CR LF pair is one line break: the line ends after its LF.
        ++offset_;
        EndLine();
        return;
      }
      EndLine();
    }
    if (c == U' ') {
      FinishWord();
      pending_ += space_;
      lineStarted_ = true;
      ++offset_;
    } else if (IsLineBreak(c)) {
      FinishWord();
      ++offset_;
      if (c == U'\r') {
        carriageReturn_ = true;  // the next character tells what it ends
      } else {
        EndLine();
      }
    } else {
      if (word_.empty()) wordStart_ = offset_;
      word_.append(bytes);
      ++offset_;
    }
  }

  // A line break before offset_ ends the line; the next starts at offset_.
  void EndLine() {
    FinishWord();
    AddStart(offset_);
    x_ = 0;
    pending_ = 0;
    lineStarted_ = false;
  }

  void FinishWord() {
    if (word_.empty()) return;
    Place(wordStart_, word_);
    word_.clear();
  }

  void Place(std::uint64_t start, std::string_view word) {
    const Fixed width = measurer_.Width(word);
    const Fixed reach = width + measurer_.Overhang(word);
    if (lineStarted_) {
      if (x_ + pending_ + reach <= width_) {
        x_ += pending_ + width;
        pending_ = 0;
        return;
      }
      // The spaces before the word hang on the line it leaves.
      AddStart(start);
    }
    pending_ = 0;
    lineStarted_ = true;
    if (reach <= width_) {
      x_ = width;
    } else {
      BreakAnywhere(start, word);
    }
  }

  // A word wider than a line, on a line of its own: each line takes as many
  // of its characters as fit, one at least, and never parts a character's
  // code points (a letter from its accents).
  void BreakAnywhere(std::uint64_t start, std::string_view word) {
    const std::vector<bool> starts = ClusterStarts(DecodeUtf8(word));
    std::size_t first = 0;  // the code point the rest of the word starts with
    while (!word.empty()) {
      std::size_t fits = 0;  // bytes
      std::uint64_t codePoints = 0;
      std::size_t seen = 0;
      for (std::size_t end = 1; end <= word.size(); ++end) {
        if (end < word.size() && !StartsCharacter(word[end])) continue;
        ++seen;
        if (end < word.size() && !starts[first + seen]) continue;
        const std::string_view part = word.substr(0, end);
        if (codePoints != 0 && measurer_.Width(part) + measurer_.Overhang(part) > width_) break;
        fits = end;
        codePoints = seen;
      }
      if (fits == word.size()) {
        x_ = measurer_.Width(word);
        return;
      }
      start += codePoints;
      first += codePoints;
      word.remove_prefix(fits);
      AddStart(start);
    }
  }

  // Numbers of one width, from offset_ on, none of them continuing a word.
  void AddNumbers(listing::NumberRun numbers, std::uint64_t cellLength) {
    const int digits = listing::NumberWidth(numbers.first) - (numbers.first < 0 ? 1 : 0);
    const Fixed minus = numbers.first < 0 ? measurer_.MinusWidth() : 0;
    const Fixed number = digits * measurer_.DigitWidth() + minus;
    const Fixed step = number + separator_;
    std::uint64_t left = numbers.Count();
    std::uint64_t start = offset_;
    offset_ += left * cellLength;

    // Those that still fit on the line being filled.
    if (lineStarted_ && x_ + pending_ + number <= width_) {
      const std::uint64_t fit = std::min<std::uint64_t>(
          left, 1 + static_cast<std::uint64_t>((width_ - (x_ + pending_ + number)) / step));
      x_ += pending_ + number + static_cast<Fixed>(fit - 1) * step;
      pending_ = separator_;
      left -= fit;
      start += fit * cellLength;
      if (left == 0) return;
    }

    Block block;
    block.firstLine = layout_.lineCount_;
    block.start = start;
    block.cellLength = cellLength;
    if (number <= width_) {
      // Every full line holds the same count of numbers.
      const std::uint64_t perLine = 1 + static_cast<std::uint64_t>((width_ - number) / step);
      const std::uint64_t lines = CeilDiv(left, perLine);
      block.numbersPerLine = perLine;
      block.lineCount = lines;
      if (!lineStarted_) {
        // The line being filled, still empty, takes the first of them.
        block.start += perLine * cellLength;
        --block.lineCount;
      }
      const std::uint64_t last = left - (lines - 1) * perLine;
      x_ = static_cast<Fixed>(last) * number + static_cast<Fixed>(last - 1) * separator_;
    } else {
      // Each number is cut as a word wider than the line, and the next one
      // never fits after it.
      const int characters = digits + (minus != 0 ? 1 : 0);
      block.cuts.push_back(0);
      Fixed lineWidth = 0;
      for (int character = 0; character < characters; ++character) {
        const Fixed advance = character == 0 && minus != 0 ? minus : measurer_.DigitWidth();
        if (character != 0 && lineWidth + advance > width_) {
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
  const Fixed width_;
  const TextMeasurer& measurer_;
  const Fixed space_;
  const Fixed separator_;

  std::uint64_t offset_ = 0;  // characters laid out so far
  Fixed x_ = 0;               // the line's width up to its last word
  Fixed pending_ = 0;         // spaces after that word
  bool lineStarted_ = false;  // the line holds a character
  std::string word_;          // the word being read, not placed yet
  std::uint64_t wordStart_ = 0;
  bool carriageReturn_ = false;  // a CR waits for the character after it
};

void LineLayout::Reset(const listing::AreaText& text, Fixed width, const TextMeasurer& measurer) {
  blocks_.clear();
  lineCount_ = 0;
  length_ = text.Length();
  width_ = width;
  Builder builder(*this, width, measurer);
  for (std::size_t i = 0; i < text.PieceCount(); ++i) {
    const listing::AreaText::Piece piece = text.PieceAt(i);
    if (piece.isRun) {
      builder.AddRun(piece.run);
    } else {
      builder.AddLiteral(piece.literal);
    }
  }
  builder.Finish();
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
