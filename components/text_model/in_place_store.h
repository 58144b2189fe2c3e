#pragma once

#include <cstdint>

#include "components/text_model/edit_model.h"
#include "listing/area_text.h"

namespace text_model {

// A listing stores the output area's whole text once per number
// (listing::ListRange). After its first store (the general way, SetText),
// each further one changes only the text and its count of changes: the
// caret and the anchor are at the start already, the view is at the top
// with its layout stale and its refresh on the way, and there is no history
// to forget. So the area lends its text growable only in that state, and
// taking it back in place is those two writes, which the listing's loop
// holds in registers. In any other state the step goes the general way.
inline listing::AreaText::Lent LendForStore(const EditModel& model, std::uint64_t topLine,
                                            bool layoutStale, bool refreshComing) noexcept {
  // Read whole, not in turn: a listing's loop then reads it once.
  return model.LendText((topLine == 0) & layoutStale & refreshComing);
}

inline void StoreInPlace(const listing::AreaText::Lent& text, EditModel& model,
                         std::uint64_t& textVersion) noexcept {
  model.SetTextInPlace(text);
  ++textVersion;
}

}  // namespace text_model
