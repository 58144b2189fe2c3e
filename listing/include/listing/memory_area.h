#pragma once

#include <cstdint>
#include <limits>
#include <utility>

#include "listing/output_area.h"

namespace listing {

// An output area that only holds its text, up to a capacity in characters
// (unlimited unless given). A text beyond the capacity is refused with
// EOutOfResources and the area keeps the last text it accepted.
class MemoryArea final : public OutputArea {
 public:
  static constexpr std::uint64_t kUnlimited = std::numeric_limits<std::uint64_t>::max();

  explicit MemoryArea(std::uint64_t capacity = kUnlimited) noexcept : capacity_(capacity) {}

  void Clear() override { text_ = AreaText(); }
  AreaText Text() const override { return text_; }
  void SetText(AreaText&& text) override {
    if (text.Length() > capacity_) RefuseBeyondCapacity();
    text_ = std::move(text);
  }

  // A listing's step in place (ListRange): the text grows in place up to
  // the capacity, and beyond it goes to SetText, which refuses it.
  AreaText::Lent LendText() const noexcept { return text_.Lend(true, capacity_); }
  void SetTextInPlace(const AreaText::Lent& text) noexcept { text_.TakeBack(text); }

  std::uint64_t Capacity() const noexcept { return capacity_; }

 private:
  [[noreturn]] void RefuseBeyondCapacity() const;

  std::uint64_t capacity_;
  AreaText text_;
};

}  // namespace listing
