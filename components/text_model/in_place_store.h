#pragma once

#include <cstdint>

#include "components/text_model/edit_model.h"
#include "listing/area_text.h"

namespace text_model {

// A listing stores the output area's whole text once per number. This is
// that store as the output area makes it in place (listing::ListRange):
// what storing a command's text does (the model takes the text with the
// caret at the start, the view goes back to the top, its layout is stale,
// the text's count of changes goes up), as plain writes to the area's own
// members, which the listing's loop then holds in registers.
//
// The text is lent growable only while the store needs nothing else: the
// view's refresh is on its way already (one per run of changes, asked for
// by a store before) and the model has no history to forget. Otherwise the
// step goes the general way, through SetText.
inline listing::AreaText::Lent LendForStore(const EditModel& model, bool refreshComing) noexcept {
  return model.LendText(refreshComing);
}

inline void StoreInPlace(const listing::AreaText::Lent& text, EditModel& model,
                         std::uint64_t& topLine, bool& layoutStale,
                         std::uint64_t& textVersion) noexcept {
  model.SetTextInPlace(text);
  topLine = 0;
  layoutStale = true;
  ++textVersion;
}

}  // namespace text_model
