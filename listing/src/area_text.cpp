/*
 * Stores a text as a list of pieces, each either literal UTF-8 bytes in a shared block or a run of
 * consecutive numbers kept as two bounds, plus an open run at the end, the tail, which lives in
 * the handle h_. Copies share one reference-counted list, and each reads just its first h_.pieces
 * entries, up to its own closedLength. Appending extends the tail or the list; Erase, Insert and
 * Slice instead rebuild the pieces through PieceList and install them with Adopt. Reading goes
 * through CopyTo, which turns runs into characters while filling a sink. Positions count
 * characters, and extraBytes holds the surplus of bytes over characters.
 */
#include "listing/area_text.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "listing/utf8.h"

namespace listing {
namespace {

// The byte at which character index of bytes starts (bytes.size() for the
// index one past the last character).
std::size_t ByteOfCharacter(std::string_view bytes, std::uint64_t index) noexcept {
  std::size_t at = 0;
  for (; at < bytes.size(); ++at) {
    // The index drops only at bytes that start a character: in "é1" (three bytes), index 1 passes
    // the two bytes of "é" and returns 2.
    if (StartsCharacter(bytes[at]) && index-- == 0) return at;
  }
  return at;
}

// The longest prefix of text of at most room bytes that ends on a character
// boundary. Never empty when room allows a whole character.
std::size_t PrefixThatFits(std::string_view text, std::size_t room) noexcept {
  if (text.size() <= room) return text.size();
  // text[end] is readable because the text is longer than room. For "aé" and room 2, byte 2 is a
  // continuation byte, so end steps back to 1 and "é" stays whole.
  std::size_t end = room;
  while (end > 0 && !StartsCharacter(text[end])) --end;
  // Bytes that start no character (not UTF-8) are cut anywhere rather than
  // never.
  return end == 0 ? room : end;
}

// A fixed buffer that passes itself to a consumer whenever it is full.
class ChunkSink {
 public:
  // Keeps a reference to consume, so the consumer must outlive the sink.
  ChunkSink(std::size_t size, const AreaText::ChunkConsumer& consume)
      : buffer_(std::make_unique_for_overwrite<char[]>(size)), size_(size), consume_(consume) {}

  // Room for at least atLeast bytes (atLeast <= the buffer's size).
  std::size_t Room(std::size_t atLeast) {
    // An emptied buffer has size_ bytes free, which covers atLeast. A chunk can therefore be
    // passed on slightly short of full, when a whole character might not fit in what is left.
    if (size_ - used_ < atLeast) Flush();
    return size_ - used_;
  }
  char* Position() noexcept { return buffer_.get() + used_; }
  void Commit(std::size_t bytes) noexcept { used_ += bytes; }

  // The view passed on points into the buffer and is overwritten by later writes, so a consumer
  // must copy what it wants to keep.
  void Flush() {
    if (used_ == 0) return;
    consume_(std::string_view(buffer_.get(), used_));
    used_ = 0;
  }

 private:
  std::unique_ptr<char[]> buffer_;
  std::size_t size_;
  std::size_t used_ = 0;
  const AreaText::ChunkConsumer& consume_;
};

// A string that grows as it is written.
class StringSink {
 public:
  // The expected size is a guess that Take trims: exact when every character is one byte, too
  // small otherwise, and then Room grows the string.
  explicit StringSink(std::size_t expected) { text_.resize(expected); }

  std::size_t Room(std::size_t atLeast) {
    // Doubling keeps the number of moves low; used_ + atLeast covers a string too short for
    // doubling to suffice. Growth may move the characters, so Position must be called after Room.
    if (text_.size() - used_ < atLeast) text_.resize(std::max(used_ + atLeast, 2 * text_.size()));
    return text_.size() - used_;
  }
  char* Position() noexcept { return text_.data() + used_; }
  void Commit(std::size_t bytes) noexcept { used_ += bytes; }

  std::string Take() && {
    text_.resize(used_);
    return std::move(text_);
  }

 private:
  std::string text_;
  std::size_t used_ = 0;
};

// The widest UTF-8 character: a sink always has room for one.
constexpr std::size_t kMaxCharacterBytes = 4;

// A run is plain ASCII, so its characters and bytes count the same. A part may end inside a
// number, since WriteRun can resume at any offset; one free byte is thus enough to go on.
template <typename Sink>
void WriteRunTo(Sink& sink, NumberRun run, std::uint64_t offset, std::uint64_t count) {
  while (count > 0) {
    const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(sink.Room(1), count));
    WriteRun(run, offset, part, sink.Position());
    sink.Commit(part);
    offset += part;
    count -= part;
  }
}

// Asking for room for the widest character means PrefixThatFits takes at least one byte each
// round, so the loop ends, and a valid character is not split between two chunks.
template <typename Sink>
void WriteBytesTo(Sink& sink, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t part = PrefixThatFits(bytes, sink.Room(kMaxCharacterBytes));
    std::memcpy(sink.Position(), bytes.data(), part);
    sink.Commit(part);
    bytes.remove_prefix(part);
  }
}

}  // namespace

// Builds the pieces of an edited text, joining neighbours that continue
// each other.
struct AreaText::Part {
  // Selects which fields count: run for a run, bytes with offset and byteLength for literal text.
  bool isRun;
  NumberRun run;
  std::shared_ptr<Bytes> bytes;
  std::size_t offset;
  // Meaningful for literals only: runs made by an edit leave it 0, and Adopt counts their length
  // instead.
  std::size_t byteLength;
  std::uint64_t length;
};

// An edit takes its source apart with Of, adds back the parts it keeps and whatever is new, and
// passes the result of Take to Adopt. Kept literals go on sharing their blocks; only new text and
// the characters of cut numbers are copied. The source text is unchanged until Adopt.
class PieceList {
 public:
  using Part = AreaText::Part;

  // The pieces of text as its copy sees them, the tail last.
  static std::vector<Part> Of(const AreaText& text) {
    const AreaText::Handle& h = text.h_;
    std::vector<Part> parts;
    parts.reserve(h.pieces + 5);
    for (std::size_t i = 0; i < h.pieces; ++i) {
      const AreaText::StoredPiece& stored = h.shared->pieces[i];
      Part part{stored.isRun,
                stored.run,
                stored.bytes,
                stored.offset,
                static_cast<std::size_t>(text.PieceBytes(i)),
                text.PieceLength(i)};
      // The last number follows from the length this copy sees: a run from 8 with length 6 has its
      // final character at offset 5, in the cell of 9.
      if (part.isRun) part.run.last = LocateInRun(stored.run, part.length - 1).number;
      parts.push_back(std::move(part));
    }
    if (h.HasTail()) {
      parts.push_back(Part{true, h.Tail(), nullptr, 0, 0, h.length - h.closedLength});
    }
    return parts;
  }

  // Appends the characters from..to of part (0 <= from < to <= its length).
  void AddPartOf(const Part& part, std::uint64_t from, std::uint64_t to) {
    if (!part.isRun) {
      const std::string_view bytes(part.bytes->data.get() + part.offset, part.byteLength);
      // Cutting a literal only moves the offset and the length within the same block. The second
      // search starts at first, so it counts to - from characters from there.
      const std::size_t first = ByteOfCharacter(bytes, from);
      const std::size_t last = first + ByteOfCharacter(bytes.substr(first), to - from);
      Add(Part{false, {}, part.bytes, part.offset + first, last - first, to - from});
      return;
    }
    // For 8..11, "8  9  10  11  ", the range 1..8 starts at {8, 1} and ends at {10, 2}. It becomes
    // the literal "  ", the run 9..9 and the literal "10".
    const RunPosition start = LocateInRun(part.run, from);
    // LocateInRun needs an offset inside the run, so an end at the full length is expressed as the
    // start of the number after the last.
    const std::uint64_t length = RunLength(part.run);
    const RunPosition end =
        to < length ? LocateInRun(part.run, to) : RunPosition{part.run.last + 1, 0};
    std::int64_t number = start.number;
    if (start.inCell != 0) {
      // A cut number's characters become literal text.
      const std::uint64_t cellEnd = number == end.number ? end.inCell : CellWidth(number);
      AddCellCharacters(number, start.inCell, cellEnd);
      // Both cuts lie in one cell, which is already added; going on would add its beginning again.
      if (number == end.number) return;
      ++number;
    }
    if (number < end.number) {
      Add(Part{true, {number, end.number - 1}, nullptr, 0, 0, RunLength({number, end.number - 1})});
    }
    if (end.inCell != 0) AddCellCharacters(end.number, 0, end.inCell);
  }

  // Appends a part whole.
  void Add(Part part) {
    // Dropping empty parts matters: Of and PieceAt locate the character at length - 1, which an
    // empty run does not have.
    if (part.length == 0) return;
    if (!parts_.empty()) {
      Part& last = parts_.back();
      // Runs that continue each other become one: 1..3 and 4..6 give 1..6, as when the text
      // between them is erased.
      if (part.isRun && last.isRun && last.run.last + 1 == part.run.first) {
        last.run.last = part.run.last;
        last.length += part.length;
        return;
      }
      // Literals join only when their bytes are adjacent in one block. The size limit keeps
      // ByteOfCharacter's linear scan short.
      if (!part.isRun && !last.isRun && last.bytes == part.bytes &&
          last.offset + last.byteLength == part.offset &&
          last.byteLength + part.byteLength <= AreaText::kMaxLiteralPiece) {
        last.byteLength += part.byteLength;
        last.length += part.length;
        return;
      }
    }
    parts_.push_back(std::move(part));
  }

  // Appends literal text, in pieces of at most kMaxLiteralPiece bytes.
  void AddLiteral(std::string_view text) {
    while (!text.empty()) {
      const std::size_t take = PrefixThatFits(text, AreaText::kMaxLiteralPiece);
      // Store comes first because it may replace fresh_, and the part must refer to the block that
      // holds its bytes.
      const std::size_t offset = Store(text.substr(0, take));
      Add(Part{false, {}, fresh_, offset, take, CountCharacters(text.substr(0, take))});
      text.remove_prefix(take);
    }
  }

  std::vector<Part> Take() && { return std::move(parts_); }

 private:
  void AddCellCharacters(std::int64_t number, std::uint64_t from, std::uint64_t to) {
    char cell[kMaxNumberCell];
    WriteRun({number, number}, from, to - from, cell);
    AddLiteral(std::string_view(cell, static_cast<std::size_t>(to - from)));
  }

  // Copies bytes into this edit's own block; returns where they start.
  std::size_t Store(std::string_view bytes) {
    // Parts added earlier hold their own reference to the old block, so replacing fresh_ leaves
    // them intact. The minimum size lets several small cuts share one block.
    if (!fresh_ || fresh_->capacity - fresh_->used < bytes.size()) {
      fresh_ = AreaText::Bytes::Make(std::max<std::size_t>(bytes.size(), 256));
    }
    const std::size_t offset = fresh_->used;
    std::memcpy(fresh_->data.get() + offset, bytes.data(), bytes.size());
    fresh_->used += bytes.size();
    return offset;
  }

  // The longest cell is "-2147483648" and its separator, 13 characters.
  static constexpr std::size_t kMaxNumberCell = 16;

  std::vector<Part> parts_;
  std::shared_ptr<AreaText::Bytes> fresh_;
};

// The bytes start uninitialized; only those before used may be read.
std::shared_ptr<AreaText::Bytes> AreaText::Bytes::Make(std::size_t capacity) {
  auto bytes = std::make_shared<Bytes>();
  bytes->data = std::make_unique_for_overwrite<char[]>(capacity);
  bytes->capacity = capacity;
  return bytes;
}

AreaText::AreaText(std::string_view text) { Append(text); }

// Out of line: the listing's loop releases a text per number, and only
// the rare last release deletes.
void AreaText::Destroy(Shared* shared) noexcept { delete shared; }

// Pieces store where they start, not where they end. The last one ends at this copy's
// closedLength, even if the shared list goes on or another copy has lengthened that piece.
std::uint64_t AreaText::PieceLength(std::size_t index) const noexcept {
  const std::vector<StoredPiece>& pieces = h_.shared->pieces;
  const std::uint64_t end = index + 1 < h_.pieces ? pieces[index + 1].start : h_.closedLength;
  return end - pieces[index].start;
}

std::uint64_t AreaText::PieceBytes(std::size_t index) const noexcept {
  const std::vector<StoredPiece>& pieces = h_.shared->pieces;
  const std::uint64_t end =
      index + 1 < h_.pieces ? pieces[index + 1].startByte : h_.closedLength + h_.extraBytes;
  return end - pieces[index].startByte;
}

// Finds how far the tail can grow at an unchanged cell width: from 42 up to 99, at 4 characters
// each. The cap is needed because ten-digit numbers run on past INT32_MAX.
void AreaText::FindStretch() noexcept {
  const EqualWidthStretch stretch = FirstStretch({h_.tailLast, INT64_MAX});
  h_.stretchLast =
      static_cast<std::int32_t>(std::min<std::int64_t>(stretch.numbers.last, INT32_MAX));
  h_.cellWidth = static_cast<std::uint32_t>(stretch.cellWidth);
}

// Expects everything before the numbers to be closed, since the new length is counted from
// closedLength.
void AreaText::StartTail(NumberRun numbers) noexcept {
  h_.tailFirst = static_cast<std::int32_t>(numbers.first);
  h_.tailLast = static_cast<std::int32_t>(numbers.last);
  h_.length = h_.closedLength + RunLength(numbers);
  FindStretch();
}

// Afterwards the list exists and ends exactly where this text ends, so a piece can be pushed.
void AreaText::MakeAppendable() {
  if (h_.shared == nullptr) {
    h_.shared = new Shared;
    return;
  }
  std::vector<StoredPiece>& pieces = h_.shared->pieces;
  // Holds even for a shared list: other copies read no further than their own piece count, so an
  // entry pushed past it stays invisible to them.
  if (pieces.size() == h_.pieces) return;
  if (h_.shared->references == 1) {
    // No other copy needs what lies past this one's end: cut it off.
    pieces.resize(h_.pieces);
    return;
  }
  auto* own = new Shared;
  // Copies the entries but not the literal bytes, whose blocks stay shared. It must precede
  // Release, which may delete the list being read.
  own->pieces.assign(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(h_.pieces));
  Release();
  h_.shared = own;
}

// Turns the tail into an ordinary piece, so that something other than its next number can follow.
void AreaText::CloseTail() {
  if (!h_.HasTail()) return;
  MakeAppendable();
  // The piece starts at the old closedLength, so it is pushed before that moves. extraBytes stays
  // as it is, because a run has one byte per character.
  h_.shared->pieces.push_back(
      StoredPiece{h_.closedLength, h_.closedLength + h_.extraBytes, true, h_.Tail(), nullptr, 0});
  ++h_.pieces;
  h_.closedLength = h_.length;
  h_.stretchLast = INT32_MIN;
}

// Replaces the whole text with the parts. A final run becomes the tail rather than a closed piece,
// so that later numbers can still extend it.
void AreaText::Adopt(std::vector<Part> parts) {
  Handle adopted;
  // A run at the end is the tail.
  const bool tail = !parts.empty() && parts.back().isRun;
  const std::size_t closed = parts.size() - (tail ? 1 : 0);
  std::uint64_t length = 0;
  std::uint64_t bytes = 0;
  if (closed != 0) {
    adopted.shared = new Shared;
    adopted.shared->pieces.reserve(closed);
    for (std::size_t i = 0; i < closed; ++i) {
      Part& part = parts[i];
      adopted.shared->pieces.push_back(
          StoredPiece{length, bytes, part.isRun, part.run, std::move(part.bytes), part.offset});
      length += part.length;
      bytes += part.isRun ? part.length : part.byteLength;
    }
  }
  adopted.pieces = closed;
  adopted.closedLength = length;
  adopted.length = length;
  adopted.extraBytes = bytes - length;
  // The old list goes only once the new handle is complete; blocks used by both survive through
  // the references in the parts. StartTail comes last because it builds on the new closedLength.
  Release();
  h_ = adopted;
  if (tail) StartTail(parts.back().run);
}

void AreaText::AppendListing(NumberRun numbers) {
  // Widened to 64 bits, so that a tail ending at INT32_MAX does not overflow.
  if (h_.HasTail() && std::int64_t{h_.tailLast} + 1 == numbers.first) {
    h_.tailLast = static_cast<std::int32_t>(numbers.last);
    h_.length += RunLength(numbers);
    FindStretch();
    return;
  }
  CloseTail();
  StartTail(numbers);
}

void AreaText::Append(std::string_view text) {
  // Returns before CloseTail, so appending nothing leaves the tail open for its next number.
  if (text.empty()) return;
  CloseTail();
  MakeAppendable();
  // Taken after MakeAppendable, which may have switched to another list.
  std::vector<StoredPiece>& pieces = h_.shared->pieces;
  while (!text.empty()) {
    // A last literal piece whose bytes end its block may grow in place: no
    // other text sees the bytes past it.
    Bytes* tail = nullptr;
    std::size_t lastBytes = 0;
    if (h_.pieces != 0 && !pieces.back().isRun) {
      const StoredPiece& last = pieces.back();
      lastBytes = static_cast<std::size_t>(PieceBytes(h_.pieces - 1));
      // If another copy has already written behind these bytes, used lies further on, the test
      // fails, and the new text goes elsewhere instead of over that copy's text.
      if (last.offset + lastBytes == last.bytes->used) tail = last.bytes.get();
    }
    if (tail != nullptr && lastBytes < kMaxLiteralPiece) {
      const std::size_t room = std::min(kMaxLiteralPiece - lastBytes, tail->capacity - tail->used);
      // With one byte of room and "é" next, PrefixThatFits gives 1, which would split the
      // character. The check below rejects that, and a new piece begins.
      const std::size_t take = room == 0 ? 0 : PrefixThatFits(text, room);
      // Only whole characters: a piece never ends inside one.
      if (take != 0 && (take == text.size() || StartsCharacter(text[take]))) {
        AppendBytes(*tail, text.substr(0, take));
        text.remove_prefix(take);
        continue;
      }
    }
    // A new piece: after the last one in its block where there is room,
    // else in a block sized for the rest of the text.
    const std::size_t take = PrefixThatFits(text, kMaxLiteralPiece);
    // A long text gets one block for all that remains, and each further round finds its room
    // there, so the pieces lie one behind the other.
    std::shared_ptr<Bytes> block = tail != nullptr && tail->capacity - tail->used >= take
                                       ? pieces.back().bytes
                                       : Bytes::Make(std::max(text.size(), kMaxLiteralPiece));
    // The entry records the length before its bytes are added; AppendBytes then moves closedLength
    // over them.
    pieces.push_back(
        StoredPiece{h_.length, h_.length + h_.extraBytes, false, {}, block, block->used});
    ++h_.pieces;
    AppendBytes(*block, text.substr(0, take));
    text.remove_prefix(take);
  }
}

// The caller guarantees the room, and that there is no tail, which is why length and closedLength
// advance together. "é" adds one character and one extra byte.
void AreaText::AppendBytes(Bytes& block, std::string_view bytes) noexcept {
  std::memcpy(block.data.get() + block.used, bytes.data(), bytes.size());
  block.used += bytes.size();
  const std::uint64_t characters = CountCharacters(bytes);
  h_.length += characters;
  h_.closedLength += characters;
  h_.extraBytes += bytes.size() - characters;
}

void AreaText::Erase(std::uint64_t from, std::uint64_t count) {
  if (from >= h_.length || count == 0) return;
  // Clamping the count first keeps from + count from wrapping when a caller passes a huge count to
  // mean "to the end".
  const std::uint64_t to = from + std::min(count, h_.length - from);
  const std::vector<Part> parts = PieceList::Of(*this);
  PieceList edited;
  std::uint64_t start = 0;
  for (const Part& part : parts) {
    const std::uint64_t end = start + part.length;
    if (end <= from || start >= to) {
      edited.Add(part);
    } else {
      // A part that spans the whole range leaves both ends: erasing characters 3..6 of the run
      // 1..9 leaves 1..1 and 3..9.
      if (start < from) edited.AddPartOf(part, 0, from - start);
      if (end > to) edited.AddPartOf(part, to - start, part.length);
    }
    start = end;
  }
  Adopt(std::move(edited).Take());
}

void AreaText::Insert(std::uint64_t at, std::string_view text) {
  if (text.empty()) return;
  // Appending avoids rebuilding the list, and places a position past the end at the end.
  if (at >= h_.length) {
    Append(text);
    return;
  }
  Splice(at, [&](PieceList& edited) { edited.AddLiteral(text); });
}

void AreaText::Insert(std::uint64_t at, const AreaText& text) {
  if (text.Empty()) return;
  // Its pieces are taken before this text changes: text may be this one.
  const std::vector<Part> inserted = PieceList::Of(text);
  Splice(std::min(at, h_.length), [&](PieceList& edited) {
    for (const Part& part : inserted) edited.Add(part);
  });
}

// Rebuilds the text with the additions before the character at. Inside a part, that part is split:
// at 4, the run 10..11 becomes 10..10 and 11..11; at 1, the number 10 is cut into literals.
template <typename AddInserted>
void AreaText::Splice(std::uint64_t at, const AddInserted& addInserted) {
  const std::vector<Part> parts = PieceList::Of(*this);
  PieceList edited;
  std::uint64_t start = 0;
  bool inserted = false;
  for (const Part& part : parts) {
    const std::uint64_t end = start + part.length;
    if (!inserted && at < end) {
      if (at > start) edited.AddPartOf(part, 0, at - start);
      addInserted(edited);
      inserted = true;
      if (at > start) {
        edited.AddPartOf(part, at - start, part.length);
        start = end;
        continue;
      }
    }
    edited.Add(part);
    start = end;
  }
  // No part ends beyond at when it equals the length, or when the text is empty, so the additions
  // go last.
  if (!inserted) addInserted(edited);
  Adopt(std::move(edited).Take());
}

// Clips each overlapping part to the range. The slice shares the literal blocks, so its cost
// depends on the pieces rather than the characters.
AreaText AreaText::Slice(std::uint64_t from, std::uint64_t count) const {
  AreaText slice;
  if (from >= h_.length || count == 0) return slice;
  const std::uint64_t to = from + std::min(count, h_.length - from);
  PieceList kept;
  std::uint64_t start = 0;
  for (const Part& part : PieceList::Of(*this)) {
    const std::uint64_t end = start + part.length;
    if (end > from && start < to) {
      kept.AddPartOf(part, std::max(from, start) - start, std::min(to, end) - start);
    }
    start = end;
  }
  slice.Adopt(std::move(kept).Take());
  return slice;
}

std::size_t AreaText::PieceIndexAt(std::uint64_t offset) const noexcept {
  if (offset >= h_.closedLength) return h_.pieces;  // the tail
  const auto begin = h_.shared->pieces.begin();
  // Finds the first piece that starts after offset; the one before it holds the offset. With
  // starts 0, 6 and 10, offset 7 finds index 2 and gives 1. The first piece starts at 0, so there
  // is always one before.
  const auto found = std::upper_bound(
      begin, begin + static_cast<std::ptrdiff_t>(h_.pieces), offset,
      [](std::uint64_t value, const StoredPiece& piece) { return value < piece.start; });
  return static_cast<std::size_t>(found - begin) - 1;
}

// Accepts h_.pieces as the index of the tail. A literal is returned as a view into its block,
// valid only while something keeps that block alive.
AreaText::Piece AreaText::PieceAt(std::size_t index) const {
  if (index == h_.pieces)
    return {h_.closedLength, h_.length - h_.closedLength, true, h_.Tail(), {}};
  const StoredPiece& stored = h_.shared->pieces[index];
  Piece piece{stored.start, PieceLength(index), stored.isRun, stored.run, {}};
  if (piece.isRun) {
    piece.run.last = LocateInRun(stored.run, piece.length - 1).number;
  } else {
    piece.literal = std::string_view(stored.bytes->data.get() + stored.offset,
                                     static_cast<std::size_t>(PieceBytes(index)));
  }
  return piece;
}

template <typename Sink>
void AreaText::CopyTo(Sink& sink, std::uint64_t from, std::uint64_t count) const {
  if (from >= h_.length) return;
  // The clamp also ends the loop in time: count reaches 0 before index passes the tail.
  count = std::min(count, h_.length - from);
  std::size_t index = PieceIndexAt(from);
  std::uint64_t inPiece = from - PieceAt(index).start;
  while (count > 0) {
    const Piece piece = PieceAt(index);
    const std::uint64_t take = std::min(piece.length - inPiece, count);
    if (piece.isRun) {
      WriteRunTo(sink, piece.run, inPiece, take);
    } else {
      const std::size_t first = ByteOfCharacter(piece.literal, inPiece);
      const std::string_view rest = piece.literal.substr(first);
      WriteBytesTo(sink, rest.substr(0, ByteOfCharacter(rest, take)));
    }
    count -= take;
    // Only the first piece can be entered part way; the following ones are read from their start.
    inPiece = 0;
    ++index;
  }
}

std::string AreaText::Read(std::uint64_t from, std::uint64_t count) const {
  if (from >= h_.length) return {};
  StringSink sink(static_cast<std::size_t>(std::min(count, h_.length - from)));
  CopyTo(sink, from, count);
  return std::move(sink).Take();
}

void AreaText::ForEachChunk(std::uint64_t from, std::uint64_t count, const ChunkConsumer& consume,
                            std::size_t chunkBytes) const {
  // A smaller buffer could not meet WriteBytesTo's request for a whole character.
  ChunkSink sink(std::max(chunkBytes, kMaxCharacterBytes), consume);
  CopyTo(sink, from, count);
  // Delivers the last, partly filled buffer, which nothing else would pass on.
  sink.Flush();
}

// Compares characters, not pieces, since equal texts can be divided differently: "1  " may be a
// run or a literal. Reading in steps bounds the memory used for long listings.
bool operator==(const AreaText& a, const AreaText& b) {
  if (a.Length() != b.Length() || a.ByteSize() != b.ByteSize()) return false;
  constexpr std::uint64_t kStep = 1 << 16;
  for (std::uint64_t at = 0; at < a.h_.length; at += kStep) {
    if (a.Read(at, kStep) != b.Read(at, kStep)) return false;
  }
  return true;
}

}  // namespace listing
