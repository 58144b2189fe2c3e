#pragma once

#include "listing/area_text.h"

namespace listing {

// What the range listing sees of an output area: clear it, read its whole
// text, replace its whole text. The window's output area implements it; so
// does MemoryArea, for work without a window.
class OutputArea {
 public:
  virtual ~OutputArea() = default;

  virtual void Clear() = 0;
  virtual AreaText Text() const = 0;
  // May refuse a text it cannot hold by throwing; it then keeps what it had.
  // Takes the text over; a listing stores one per number, so no copy.
  virtual void SetText(AreaText&& text) = 0;
};

}  // namespace listing
