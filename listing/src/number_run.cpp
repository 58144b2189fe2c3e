#include "listing/number_run.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace listing {
namespace {

constexpr std::int64_t PowerOfTen(int exponent) noexcept {
  std::int64_t power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

// Room for the widest cell, "-2147483648  ", with slack so that a cell can
// be copied as one fixed-size block.
constexpr std::size_t kCellBuffer = 16;

// The cell of a number: its decimal form and the separator.
struct Cell {
  char bytes[kCellBuffer];
  std::size_t width;
  std::size_t digitsEnd;  // one past the last digit
};

Cell MakeCell(std::int64_t number) noexcept {
  Cell cell;
  char* end = std::to_chars(cell.bytes, cell.bytes + kCellBuffer, number).ptr;
  end = std::copy(kSeparator.begin(), kSeparator.end(), end);
  cell.width = static_cast<std::size_t>(end - cell.bytes);
  cell.digitsEnd = cell.width - kSeparator.size();
  return cell;
}

// The next number's digits, in place. Within a stretch the width never
// changes, so the carry (or, for negative numbers, whose magnitude falls,
// the borrow) never runs off the front.
template <bool kNegative>
void Step(Cell& cell) noexcept {
  std::size_t i = cell.digitsEnd - 1;
  if constexpr (kNegative) {
    while (cell.bytes[i] == '0') cell.bytes[i--] = '9';
    --cell.bytes[i];
  } else {
    while (cell.bytes[i] == '9') cell.bytes[i--] = '0';
    ++cell.bytes[i];
  }
}

// Writes cells of the stretch from its first number on, the first of them
// from its character skip, until count cells are done or out reaches end.
template <bool kNegative>
char* WriteCells(std::int64_t first, std::uint64_t count, std::size_t skip, char* out,
                 char* const end) noexcept {
  Cell cell = MakeCell(first);
  if (skip != 0) {
    const std::size_t take = std::min<std::size_t>(cell.width - skip, end - out);
    std::memcpy(out, cell.bytes + skip, take);
    out += take;
    if (--count == 0 || out == end) return out;
    Step<kNegative>(cell);
  }
  // The fast path writes a decade at a time: the cell is copied as one
  // fixed-size block and only its last digit is written anew, so the cell
  // itself changes once per ten numbers. The slack past each cell is
  // overwritten by the next.
  const std::size_t lastDigit = cell.digitsEnd - 1;
  constexpr std::ptrdiff_t kDecadeRoom = 10 * kCellBuffer;
  while (end - out >= kDecadeRoom) {
    const int digit = cell.bytes[lastDigit] - '0';
    // The numbers left in this decade: the last digit runs up to 9, or,
    // for a negative number, whose magnitude falls, down to 0.
    const std::uint64_t decade = std::min<std::uint64_t>(kNegative ? digit + 1 : 10 - digit, count);
    char block[kCellBuffer];
    std::memcpy(block, cell.bytes, kCellBuffer);
    for (std::uint64_t i = 0; i < decade; ++i) {
      std::memcpy(out, block, kCellBuffer);
      out[lastDigit] = static_cast<char>(kNegative ? '0' + digit - i : '0' + digit + i);
      out += cell.width;
    }
    count -= decade;
    if (count == 0) return out;
    cell.bytes[lastDigit] = kNegative ? '0' : '9';
    Step<kNegative>(cell);
  }
  while (out < end) {
    const std::size_t take = std::min<std::size_t>(cell.width, end - out);
    std::memcpy(out, cell.bytes, take);
    out += take;
    if (--count == 0) return out;
    Step<kNegative>(cell);
  }
  return out;
}

}  // namespace

EqualWidthStretch FirstStretch(NumberRun run) noexcept {
  const std::int64_t first = run.first;
  const int width = NumberWidth(first);
  // The last number of first's width on first's side of zero.
  const std::int64_t widest = first >= 0 ? PowerOfTen(width) - 1 : -PowerOfTen(width - 2);
  const std::int64_t last = std::min(widest, run.last);
  return {{first, last}, static_cast<std::uint64_t>(width) + kSeparator.size()};
}

std::uint64_t RunLength(NumberRun run) noexcept {
  std::uint64_t length = 0;
  ForEachStretch(run, [&](const EqualWidthStretch& stretch) { length += stretch.Length(); });
  return length;
}

RunPosition LocateInRun(NumberRun run, std::uint64_t offset) noexcept {
  for (;;) {
    const EqualWidthStretch stretch = FirstStretch(run);
    const std::uint64_t length = stretch.Length();
    if (offset < length || stretch.numbers.last == run.last) {
      const std::uint64_t index = offset / stretch.cellWidth;
      return {run.first + static_cast<std::int64_t>(index), offset % stretch.cellWidth};
    }
    offset -= length;
    run.first = stretch.numbers.last + 1;
  }
}

char* WriteRun(NumberRun run, std::uint64_t offset, std::uint64_t count, char* out) noexcept {
  char* const end = out + count;
  if (count == 0) return out;
  const RunPosition at = LocateInRun(run, offset);
  NumberRun rest{at.number, run.last};
  std::size_t skip = at.inCell;
  while (out < end) {
    const EqualWidthStretch stretch = FirstStretch(rest);
    const std::uint64_t cells = stretch.numbers.Count();
    out = stretch.numbers.first < 0
              ? WriteCells<true>(stretch.numbers.first, cells, skip, out, end)
              : WriteCells<false>(stretch.numbers.first, cells, skip, out, end);
    if (stretch.numbers.last == rest.last) break;
    rest.first = stretch.numbers.last + 1;
    skip = 0;
  }
  return out;
}

}  // namespace listing
