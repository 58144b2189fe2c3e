#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
// Copies share their pieces, so reading an area's text copies nothing.
// Appending to the newest copy extends the shared pieces in place, which the
// older copies never see: each looks only at its own prefix, and nothing
// below a prefix's end ever changes. So a loop of "read the text, append a
// number, store it back" costs the same for each number, whatever the
// length so far. Editing (erase, insert) and appending to an older copy give
// the copy pieces of its own, at a cost in proportion to the count of
// pieces, never to the count of characters.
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

  AreaText() noexcept = default;
  explicit AreaText(std::string_view text);

  // Copying, moving and appending a listed number are inline: a listing does
  // each once per number.
  AreaText(const AreaText& other) noexcept
      : shared_(other.shared_),
        pieces_(other.pieces_),
        length_(other.length_),
        bytes_(other.bytes_) {
    if (shared_ != nullptr) ++shared_->references;
  }
  AreaText(AreaText&& other) noexcept
      : shared_(other.shared_),
        pieces_(other.pieces_),
        length_(other.length_),
        bytes_(other.bytes_) {
    other.Forget();
  }
  AreaText& operator=(const AreaText& other) noexcept {
    AreaText copy(other);  // safe for self-assignment
    return *this = std::move(copy);
  }
  AreaText& operator=(AreaText&& other) noexcept {
    if (this != &other) {
      Release();
      shared_ = other.shared_;
      pieces_ = other.pieces_;
      length_ = other.length_;
      bytes_ = other.bytes_;
      other.Forget();
    }
    return *this;
  }
  ~AreaText() { Release(); }

  bool Empty() const noexcept { return length_ == 0; }
  std::uint64_t ByteSize() const noexcept { return bytes_; }
  std::uint64_t Length() const noexcept { return length_; }  // characters

  // Appends a number and the separator. When the number continues the
  // text's last run, the run grows by one number: no bytes, no allocation.
  void AppendListed(std::int32_t number) {
    if (IsNewest() && pieces_ != 0) {
      Shared& shared = *shared_;
      StoredPiece& last = shared.pieces[pieces_ - 1];
      if (last.isRun && last.run.last + 1 == number) {
        if (number > shared.stretchLast) FindStretch(number);
        last.run.last = number;
        length_ += shared.cellWidth;
        bytes_ += shared.cellWidth;
        shared.newestLength = length_;
        return;
      }
    }
    AppendListing({number, number});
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
  std::string ToString() const { return Read(0, length_); }

  // Passes the characters from..from+count (cut to the text's end) to
  // consume, in order, in chunks of at most chunkBytes bytes (a literal
  // character is never split across chunks).
  void ForEachChunk(std::uint64_t from, std::uint64_t count, const ChunkConsumer& consume,
                    std::size_t chunkBytes = kDefaultChunkBytes) const;
  void ForEachChunk(const ChunkConsumer& consume,
                    std::size_t chunkBytes = kDefaultChunkBytes) const {
    ForEachChunk(0, length_, consume, chunkBytes);
  }

  // The pieces, for a reader that works a piece at a time (a layout).
  std::size_t PieceCount() const noexcept { return pieces_; }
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

  // The pieces that the copies of one text share. Each copy sees the first
  // pieces_ of them, the last one up to its own length.
  struct Shared {
    std::size_t references = 1;
    std::vector<StoredPiece> pieces;
    // The length of the longest copy. Copies are prefixes of it, and no
    // piece is empty, so a copy of this length is that copy.
    std::uint64_t newestLength = 0;
    // The cell width of the numbers up to stretchLast, the end of the
    // stretch that the newest copy's last run has reached: a listing asks
    // for a width per number. Reset by every change but that one.
    std::int64_t stretchLast = INT64_MIN;
    std::uint64_t cellWidth = 0;
  };

  bool IsNewest() const noexcept { return shared_ != nullptr && length_ == shared_->newestLength; }
  void FindStretch(std::int64_t number) noexcept;
  static void Destroy(Shared* shared) noexcept;

  // Copies bytes to the end of block, as this text's own.
  void AppendBytes(Bytes& block, std::string_view bytes) noexcept;
  // Rebuilds the pieces with those that addInserted adds standing at at.
  template <typename AddInserted>
  void Splice(std::uint64_t at, const AddInserted& addInserted);
  template <typename Sink>
  void CopyTo(Sink& sink, std::uint64_t from, std::uint64_t count) const;
  // Makes this copy the newest of its pieces, taking pieces of its own if
  // others share them, so that it can grow at the end.
  void MakeAppendable();
  // This copy's view of a stored piece.
  std::uint64_t PieceLength(std::size_t index) const noexcept;
  std::uint64_t PieceBytes(std::size_t index) const noexcept;
  // A piece with its own length, for building the pieces of an edited text.
  struct Part;
  // Takes pieces of its own: these.
  void Adopt(std::vector<Part> parts);

  void Release() noexcept {
    if (shared_ != nullptr && --shared_->references == 0) Destroy(shared_);
    shared_ = nullptr;
  }
  void Forget() noexcept {
    shared_ = nullptr;
    pieces_ = 0;
    length_ = 0;
    bytes_ = 0;
  }

  friend class PieceList;

  Shared* shared_ = nullptr;
  std::size_t pieces_ = 0;
  std::uint64_t length_ = 0;
  std::uint64_t bytes_ = 0;
};

}  // namespace listing
