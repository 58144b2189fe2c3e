#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text_model {

// Extended grapheme clusters, what a reader takes for one character ("e"
// with its accents, a flag, a family emoji, a Hangul syllable made of
// jamo, CR LF), by the rules of Unicode Standard Annex #29 as of Unicode
// 15.0, over the properties of the Unicode Character Database 15.0.0
// (grapheme_break_table.h).

// The Grapheme_Cluster_Break property.
enum class GraphemeBreak : std::uint8_t {
  kOther,
  kCR,
  kLF,
  kControl,
  kExtend,
  kZWJ,
  kRegionalIndicator,
  kPrepend,
  kSpacingMark,
  kL,
  kV,
  kT,
  kLV,
  kLVT,
};

struct GraphemeProperties {
  GraphemeBreak breaks = GraphemeBreak::kOther;
  bool pictographic = false;  // Extended_Pictographic
};

GraphemeProperties GraphemePropertiesOf(char32_t c) noexcept;

// Finds the boundaries in code points fed one by one, from the start of a
// cluster on.
class GraphemeBreaker {
 public:
  // Whether a cluster starts with c, the code point after those fed before.
  // The first one fed starts one.
  bool StartsCluster(char32_t c) noexcept;

 private:
  bool started_ = false;
  GraphemeBreak previous_ = GraphemeBreak::kOther;
  // The code points since the last pictographic one are Extend* (kEmoji) or
  // Extend* ZWJ (kJoined): a pictographic one next joins them.
  enum { kNone, kEmoji, kJoined } emoji_ = kNone;
  bool oddRegionalIndicators_ = false;  // an odd run of them just before
};

// Whether a cluster starts at after, following before, whatever came before
// those two: no rule that looks further back (emoji sequences, pairs of
// regional indicators) could join them.
bool IsCertainClusterStart(char32_t before, char32_t after) noexcept;

// The code points of UTF-8 text; a malformed sequence counts as one code
// point per lead byte, as the text's character offsets count them.
std::u32string DecodeUtf8(std::string_view text);

// Whether each code point of text starts a cluster, text[0] always. With
// startsCluster false, text may begin inside a cluster: up to the first
// certain start, its code points count as one cluster.
std::vector<bool> ClusterStarts(std::u32string_view text, bool startsCluster = true);

}  // namespace text_model
