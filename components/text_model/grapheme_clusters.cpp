/*
 * Splits text into grapheme clusters in one forward pass: UTF-8 is decoded to code points, each
 * gets its break class, and a boundary follows from the class before it plus a little remembered
 * state. The pairwise rules serve both GraphemeBreaker, which adds the rules that depend on
 * earlier text, and IsCertainClusterStart, which answers without that history. ClusterStarts uses
 * the latter to find where a fresh breaker may begin.
 */
#include "components/text_model/grapheme_clusters.h"

#include <algorithm>
#include <iterator>

#include "components/text_model/grapheme_break_table.h"
#include "listing/utf8.h"

namespace text_model {
namespace {

using B = GraphemeBreak;

constexpr char32_t kHangulFirst = 0xAC00;
constexpr char32_t kHangulLast = 0xD7A3;
constexpr char32_t kHangulTrailingCount = 28;

bool IsControl(B b) noexcept { return b == B::kControl || b == B::kCR || b == B::kLF; }

// The rules that look at the two code points alone (GB3 to GB9b): whether a
// cluster starts at after. The rules that look further back only ever join,
// so where these say "starts", only they can undo it.
bool PairStartsCluster(B before, B after) noexcept {
  if (before == B::kCR && after == B::kLF) return false;   // GB3
  // Comes after the CR LF test and before every joining rule, so that a combining mark after a
  // line feed starts a cluster of its own.
  if (IsControl(before) || IsControl(after)) return true;  // GB4, GB5
  if (before == B::kL &&                                   // GB6
      (after == B::kL || after == B::kV || after == B::kLV || after == B::kLVT)) {
    return false;
  }
  if ((before == B::kLV || before == B::kV) && (after == B::kV || after == B::kT)) {  // GB7
    return false;
  }
  if ((before == B::kLVT || before == B::kT) && after == B::kT) return false;  // GB8
  if (after == B::kExtend || after == B::kZWJ || after == B::kSpacingMark) {   // GB9, GB9a
    return false;
  }
  return before != B::kPrepend;  // GB9b; else GB999
}

}  // namespace

GraphemeProperties GraphemePropertiesOf(char32_t c) noexcept {
  // Precomposed Hangul is computed, not looked up: one LV syllable and its 27 LVT forms repeat
  // every 28 code points, so U+AC00 and U+AC1C are LV and U+AC01 to U+AC1B are LVT.
  if (c >= kHangulFirst && c <= kHangulLast) {
    return {(c - kHangulFirst) % kHangulTrailingCount == 0 ? B::kLV : B::kLVT, false};
  }
  const auto* end = std::end(grapheme_table::kRanges);
  // Finds the first range that begins above c, so only the one before it can hold c. This needs
  // kRanges sorted and free of overlaps; a code point in a gap gets the defaults.
  const auto* found = std::upper_bound(
      std::begin(grapheme_table::kRanges), end, c,
      [](char32_t code, const grapheme_table::Range& range) { return code < range.first; });
  if (found == std::begin(grapheme_table::kRanges)) return {};
  --found;
  if (c > found->last) return {};
  return {found->breaks, found->pictographic};
}

bool GraphemeBreaker::StartsCluster(char32_t c) noexcept {
  const GraphemeProperties properties = GraphemePropertiesOf(c);
  const B current = properties.breaks;
  bool starts = true;  // GB1
  if (started_) {
    starts = PairStartsCluster(previous_, current);
    if (starts && previous_ == B::kZWJ && properties.pictographic && emoji_ == kJoined) {
      starts = false;  // GB11
    }
    if (starts && previous_ == B::kRegionalIndicator && current == B::kRegionalIndicator &&
        oddRegionalIndicators_) {
      starts = false;  // GB12, GB13
    }
  }
  if (properties.pictographic) {
    emoji_ = kEmoji;
  } else if (current == B::kExtend && emoji_ == kEmoji) {
    // still after the pictograph
  } else if (current == B::kZWJ && emoji_ == kEmoji) {
    emoji_ = kJoined;
  } else {
    emoji_ = kNone;
  }
  // Updated after the decision, which needs the state before c. In a run of four indicators the
  // flag goes true, false, true, false, so the second and fourth join and the third starts a new
  // pair.
  oddRegionalIndicators_ = current == B::kRegionalIndicator && !oddRegionalIndicators_;
  previous_ = current;
  started_ = true;
  return starts;
}

bool IsCertainClusterStart(char32_t before, char32_t after) noexcept {
  const GraphemeProperties first = GraphemePropertiesOf(before);
  const GraphemeProperties second = GraphemePropertiesOf(after);
  if (!PairStartsCluster(first.breaks, second.breaks)) return false;
  if (first.breaks == B::kZWJ && second.pictographic) return false;
  return !(first.breaks == B::kRegionalIndicator && second.breaks == B::kRegionalIndicator);
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string decoded;
  decoded.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size() && !listing::StartsCharacter(text[at])) ++at;
  while (at < text.size()) {
    std::size_t end = at + 1;
    while (end < text.size() && !listing::StartsCharacter(text[end])) ++end;
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t extra = lead < 0x80 ? 0 : std::min<std::size_t>(end - at - 1, 3);
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 further bytes. C3 A9
    // gives 3, then 3 * 64 + 0x29 = U+00E9.
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (std::size_t i = 1; i <= extra; ++i) {
      c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    decoded.push_back(c);
    at = end;
  }
  return decoded;
}

std::vector<bool> ClusterStarts(std::u32string_view text, bool startsCluster) {
  std::vector<bool> starts(text.size(), false);
  std::size_t from = 0;
  if (!startsCluster) {
    // Before the first certain start, what came before the text may join.
    from = 1;
    while (from < text.size() && !IsCertainClusterStart(text[from - 1], text[from])) ++from;
    if (!text.empty()) starts[0] = true;
  }
  GraphemeBreaker breaker;
  // The breaker takes its first code point as a start, so from must be a real boundary or the
  // text's first position.
  for (std::size_t i = from; i < text.size(); ++i) starts[i] = breaker.StartsCluster(text[i]);
  return starts;
}

}  // namespace text_model
