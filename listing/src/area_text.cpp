#include "listing/area_text.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace listing {

AreaText::AreaText(std::string_view text) { Append(text); }

void AreaText::AppendToNewBuffer(std::string_view piece) {
  if (piece.empty()) return;
  // Doubling keeps a run of appends linear overall.
  const std::size_t capacity = std::max<std::size_t>(64, 2 * (size_ + piece.size()));
  auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
  if (size_ != 0) std::memcpy(bytes.get(), buffer_->bytes, size_);
  std::memcpy(bytes.get() + size_, piece.data(), piece.size());
  auto* fresh = new Buffer{bytes.release(), capacity, size_ + piece.size(), 1};

  Release();
  buffer_ = fresh;
  size_ = fresh->used;
  length_ += static_cast<std::size_t>(std::count_if(piece.begin(), piece.end(), StartsCharacter));
}

void AreaText::Destroy(Buffer* buffer) noexcept {
  delete[] buffer->bytes;
  delete buffer;
}

}  // namespace listing
