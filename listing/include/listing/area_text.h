#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "listing/number_run.h"

namespace listing {

// The whole text of an output area, held as a value (UTF-8), of any length a
// listing can reach: the full 32-bit range is 51,464,868,989 characters.
//
// The text is a sequence of pieces. A literal piece holds bytes; a run piece
// is the listing of consecutive numbers, each with its separator, produced
// on demand and never stored. So the full range costs one piece.
//
// Copies share their pieces, so reading an area's text copies nothing. The
// last piece, when a run, is kept in each copy itself: a number that
// continues it changes that copy's own words only, so a loop of "read the
// text, append a number, store it back" costs a few words per number,
// whatever the length so far. A piece added past the end goes into the
// shared pieces in place, which the older copies never see: each looks only
// at its own prefix, and nothing below a prefix's end ever changes. Editing
// (erase, insert) and appending to an older copy give the copy pieces of its
// own, at a cost in proportion to the count of pieces, never to the count of
// characters.
//
// Offsets and counts are in characters (Unicode code points). The text is
// expected to be valid UTF-8.
//
// Not thread-safe: like the window it feeds, it lives on one thread.
class AreaText {
 public:
  // Receives the text chunk by chunk; a chunk is valid during the call only.
  using ChunkConsumer = std::function<void(std::string_view chunk)>;

  // One piece as seen from outside: a run, or literal bytes.
  struct Piece {
    std::uint64_t start;   // characters before it
    std::uint64_t length;  // characters in it
    bool isRun;
    NumberRun run;             // isRun: the numbers it lists
    std::string_view literal;  // !isRun: its bytes, valid until the text changes
  };

  // A copy of an area's text lent out for one step of a listing: read,
  // appended to where that takes only its own words, and given back. It
  // points at the text that lent it and holds no count, so lending and
  // taking it back are plain copies of a few words; it is valid while that
  // text is unchanged.
  class Lent;

  AreaText() noexcept = default;
  explicit AreaText(std::string_view text);
  // A counted copy of a lent text, which then stands on its own.
  explicit AreaText(const Lent& lent) noexcept;

  // Copying, moving and appending a listed number are inline: a listing does
  // each once per number.
  AreaText(const AreaText& other) noexcept : h_(other.h_) {
    if (h_.shared != nullptr) ++h_.shared->references;
  }
  AreaText(AreaText&& other) noexcept : h_(other.h_) { other.h_ = Handle(); }
  AreaText& operator=(const AreaText& other) noexcept {
    AreaText copy(other);  // safe for self-assignment
    return *this = std::move(copy);
  }
  AreaText& operator=(AreaText&& other) noexcept {
    if (this != &other) {
      Release();
      h_ = other.h_;
      other.h_ = Handle();
    }
    return *this;
  }
  ~AreaText() { Release(); }

  bool Empty() const noexcept { return h_.length == 0; }
  std::uint64_t ByteSize() const noexcept { return h_.length + h_.extraBytes; }
  std::uint64_t Length() const noexcept { return h_.length; }  // characters

  // Appends a number and the separator. When the number continues the
  // text's last run, the run grows by one number: no bytes, no allocation,
  // and nothing but this copy's own words changes.
  void AppendListed(std::int32_t number) {
    if (!h_.GrowTail(number)) AppendListing({number, number});
  }
  // Appends the listing of the numbers, as AppendListed would one by one.
  void AppendListing(NumberRun numbers);
  // Appends literal text.
  void Append(std::string_view text);

  // Removes the characters from..from+count (cut to the text's end).
  void Erase(std::uint64_t from, std::uint64_t count);
  // Inserts literal text before the character at (at most Length()).
  void Insert(std::uint64_t at, std::string_view text);
  // Inserts another text's pieces, at the cost of its pieces.
  void Insert(std::uint64_t at, const AreaText& text);
  // The characters from..from+count (cut to the text's end), as a text that
  // shares this one's pieces.
  AreaText Slice(std::uint64_t from, std::uint64_t count) const;

  // The characters from..from+count (cut to the text's end), as UTF-8.
  std::string Read(std::uint64_t from, std::uint64_t count) const;
  std::string ToString() const { return Read(0, h_.length); }

  // Passes the characters from..from+count (cut to the text's end) to
  // consume, in order, in chunks of at most chunkBytes bytes (a literal
  // character is never split across chunks).
  void ForEachChunk(std::uint64_t from, std::uint64_t count, const ChunkConsumer& consume,
                    std::size_t chunkBytes = kDefaultChunkBytes) const;
  void ForEachChunk(const ChunkConsumer& consume,
                    std::size_t chunkBytes = kDefaultChunkBytes) const {
    ForEachChunk(0, h_.length, consume, chunkBytes);
  }

  // The lent text takes numbers in place only if growable, and only up to
  // maxLength characters: for a lender that could not take it back so.
  Lent Lend(bool growable = true,
            std::uint64_t maxLength = std::numeric_limits<std::uint64_t>::max()) const noexcept;
  // Takes back a text that this one lent, which has only grown in place
  // since, as this one has not changed: the text becomes the lent one.
  void TakeBack(const Lent& lent) noexcept;

  // The pieces, for a reader that works a piece at a time (a layout).
  std::size_t PieceCount() const noexcept { return h_.pieces + (h_.HasTail() ? 1 : 0); }
  Piece PieceAt(std::size_t index) const;
  // The index of the piece that holds the character at offset < Length().
  std::size_t PieceIndexAt(std::uint64_t offset) const noexcept;

  // Equal when the characters are, however they are cut into pieces.
  friend bool operator==(const AreaText& a, const AreaText& b);

  static constexpr std::size_t kDefaultChunkBytes = 1 << 16;
  // A literal piece holds at most this many bytes, so finding a character in
  // it takes a bounded scan.
  static constexpr std::size_t kMaxLiteralPiece = 4096;

 private:
  // Bytes that literal pieces point into. Only ever appended to, so a piece
  // stays valid while its bytes are shared by other texts.
  struct Bytes {
    static std::shared_ptr<Bytes> Make(std::size_t capacity);

    std::unique_ptr<char[]> data;
    std::size_t used = 0;
    std::size_t capacity = 0;
  };

  struct StoredPiece {
    std::uint64_t start;      // characters before it
    std::uint64_t startByte;  // bytes before it
    bool isRun;
    NumberRun run;                 // isRun
    std::shared_ptr<Bytes> bytes;  // !isRun
    std::size_t offset;            // !isRun: where its bytes start in *bytes
  };

  // The closed pieces that the copies of one text share. Each copy sees the
  // first of them, the last one up to its own length; a copy may add pieces
  // past the end while it sees them all.
  struct Shared {
    std::size_t references = 1;
    std::vector<StoredPiece> pieces;
  };

  // The words of one copy: trivially copyable, so that a lent text is these
  // words and nothing else.
  //
  // A text whose last piece is a run keeps that run here, as its tail,
  // rather than in the shared pieces: so a number that continues it changes
  // two words of this copy and nothing that other copies see. A listing
  // then never has shared pieces at all.
  struct Handle {
    Shared* shared = nullptr;        // the closed pieces; none if null
    std::size_t pieces = 0;          // closed pieces this copy sees
    std::uint64_t length = 0;        // characters, the tail's included
    std::uint64_t closedLength = 0;  // characters before the tail
    std::uint64_t extraBytes = 0;    // bytes past one per character
    std::int32_t tailFirst = 0;
    std::int32_t tailLast = 0;
    // The last number of tailLast's width: the tail grows in place up to
    // it. INT32_MIN without a tail, so that nothing grows in place.
    std::int32_t stretchLast = INT32_MIN;
    std::uint32_t cellWidth = 0;  // of the numbers up to stretchLast

    bool HasTail() const noexcept { return length != closedLength; }
    NumberRun Tail() const noexcept { return {tailFirst, tailLast}; }
    bool GrowTail(std::int32_t number) noexcept {
      return AreaText::GrowTail(number, stretchLast, cellWidth, tailLast, length);
    }
  };

  // Appends number to a tail that ends at tailLast when it continues it
  // within its width.
  static bool GrowTail(std::int32_t number, std::int32_t stretchLast, std::uint32_t cellWidth,
                       std::int32_t& tailLast, std::uint64_t& length) noexcept {
    // tailLast < stretchLast: tailLast + 1 cannot overflow.
    if (tailLast >= stretchLast || number != tailLast + 1) return false;
    tailLast = number;
    length += cellWidth;
    return true;
  }

  static void Destroy(Shared* shared) noexcept;

  // The tail becomes a closed piece, so that something else can follow it.
  void CloseTail();
  // The tail is numbers (the text has none before).
  void StartTail(NumberRun numbers) noexcept;
  void FindStretch() noexcept;
  // Copies bytes to the end of block, as this text's own.
  void AppendBytes(Bytes& block, std::string_view bytes) noexcept;
  // Rebuilds the pieces with those that addInserted adds standing at at.
  template <typename AddInserted>
  void Splice(std::uint64_t at, const AddInserted& addInserted);
  template <typename Sink>
  void CopyTo(Sink& sink, std::uint64_t from, std::uint64_t count) const;
  // Makes the shared pieces end with this copy's closed ones, taking pieces
  // of its own if other copies added past them, so that it can add more.
  void MakeAppendable();
  // This copy's view of a closed piece.
  std::uint64_t PieceLength(std::size_t index) const noexcept;
  std::uint64_t PieceBytes(std::size_t index) const noexcept;
  // A piece with its own length, for building the pieces of an edited text.
  struct Part;
  // Takes pieces of its own: these, the last of them its tail if a run.
  void Adopt(std::vector<Part> parts);

  void Release() noexcept {
    if (h_.shared != nullptr && --h_.shared->references == 0) Destroy(h_.shared);
    h_.shared = nullptr;
  }

  friend class PieceList;

  Handle h_;
};

class AreaText::Lent {
 public:
  std::uint64_t Length() const noexcept { return length_; }

  // Appends a number and the separator when that changes only this copy's
  // words: the number continues the text's last run, in the same width,
  // within the length it was lent for. False when it does not, and nothing
  // changed.
  bool AppendListedInPlace(std::int32_t number) noexcept {
    return length_ + cellWidth_ <= maxLength_ &&
           GrowTail(number, stretchLast_, cellWidth_, tailLast_, length_);
  }

 private:
  friend class AreaText;
  Lent(const AreaText& lender, bool growable, std::uint64_t maxLength) noexcept
      : lender_(&lender),
        length_(lender.h_.length),
        tailLast_(lender.h_.tailLast),
        // As without a tail: nothing grows in place.
        stretchLast_(growable ? lender.h_.stretchLast : INT32_MIN),
        cellWidth_(lender.h_.cellWidth),
        maxLength_(maxLength) {}

  // The lender holds the words that growing in place leaves alone; the two
  // it changes are copied here, with what bounds the growth.
  const AreaText* lender_;
  std::uint64_t length_;
  std::int32_t tailLast_;
  std::int32_t stretchLast_;
  std::uint32_t cellWidth_;
  std::uint64_t maxLength_;
};

inline AreaText::AreaText(const Lent& lent) noexcept : h_(lent.lender_->h_) {
  h_.tailLast = lent.tailLast_;
  h_.length = lent.length_;
  if (h_.shared != nullptr) ++h_.shared->references;
}

inline AreaText::Lent AreaText::Lend(bool growable, std::uint64_t maxLength) const noexcept {
  return Lent(*this, growable, maxLength);
}

inline void AreaText::TakeBack(const Lent& lent) noexcept {
  if (lent.lender_ != this) {
    *this = AreaText(lent);
    return;
  }
  // Growing in place changes these two words and nothing else.
  h_.tailLast = lent.tailLast_;
  h_.length = lent.length_;
}

}  // namespace listing
