#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace listing {

// The whole text of an output area, held as a value (UTF-8).
//
// Copies share one buffer, so reading an area's text copies nothing. Appending
// to the newest copy writes into the spare room of the shared buffer, which
// the older copies never see: each looks only at its own prefix, and bytes
// below a prefix's end never change. So a loop of "read the text, append to
// it, store it back" costs in proportion to what it appends, not to the
// length of the text so far. Appending to a copy that is not the newest, or
// past the buffer's room, moves that copy to a buffer of its own.
//
// Not thread-safe: like the window it feeds, it lives on one thread.
class AreaText {
 public:
  AreaText() noexcept = default;
  explicit AreaText(std::string_view text);

  // Copying, moving and appending in place are inline: a listing does each
  // once per number.
  AreaText(const AreaText& other) noexcept
      : buffer_(other.buffer_), size_(other.size_), length_(other.length_) {
    if (buffer_ != nullptr) ++buffer_->references;
  }
  AreaText(AreaText&& other) noexcept
      : buffer_(other.buffer_), size_(other.size_), length_(other.length_) {
    other.Forget();
  }
  AreaText& operator=(const AreaText& other) noexcept {
    AreaText copy(other);  // safe for self-assignment
    return *this = std::move(copy);
  }
  AreaText& operator=(AreaText&& other) noexcept {
    if (this != &other) {
      Release();
      buffer_ = other.buffer_;
      size_ = other.size_;
      length_ = other.length_;
      other.Forget();
    }
    return *this;
  }
  ~AreaText() { Release(); }

  // Valid while this object lives and is not appended to.
  std::string_view View() const noexcept {
    return buffer_ == nullptr ? std::string_view() : std::string_view(buffer_->bytes, size_);
  }
  std::string ToString() const { return std::string(View()); }

  bool Empty() const noexcept { return size_ == 0; }
  std::size_t ByteSize() const noexcept { return size_; }
  // Characters: Unicode code points of the UTF-8 text.
  std::size_t Length() const noexcept { return length_; }

  void Append(std::string_view piece) {
    if (buffer_ != nullptr && buffer_->used == size_ &&
        buffer_->capacity - size_ >= piece.size()) {
      // Counted in a local: a char store may alias any member.
      std::size_t characters = 0;
      for (char c : piece) characters += StartsCharacter(c);
      std::memcpy(buffer_->bytes + size_, piece.data(), piece.size());
      length_ += characters;
      size_ += piece.size();
      buffer_->used = size_;
    } else {
      AppendToNewBuffer(piece);
    }
  }

  friend bool operator==(const AreaText& a, const AreaText& b) noexcept {
    return a.View() == b.View();
  }

 private:
  struct Buffer {
    char* bytes;
    std::size_t capacity;
    std::size_t used;  // the end of the longest prefix any copy has written
    std::size_t references;
  };

  // Every byte but a UTF-8 continuation byte starts a character.
  static constexpr bool StartsCharacter(char c) noexcept {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }

  void AppendToNewBuffer(std::string_view piece);
  static void Destroy(Buffer* buffer) noexcept;

  void Release() noexcept {
    if (buffer_ != nullptr && --buffer_->references == 0) Destroy(buffer_);
    buffer_ = nullptr;
  }
  void Forget() noexcept {
    buffer_ = nullptr;
    size_ = 0;
    length_ = 0;
  }

  Buffer* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::size_t length_ = 0;
};

}  // namespace listing
