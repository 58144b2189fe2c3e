#include "components/text_model/text_measurer.h"

#include <cstddef>
#include <vector>

#include "components/text_model/grapheme_clusters.h"
#include "listing/utf8.h"

namespace text_model {
namespace {

using listing::StartsCharacter;

// The bytes of the character that starts at at.
std::size_t CharacterEnd(std::string_view text, std::size_t at) noexcept {
  std::size_t end = at + 1;
  while (end < text.size() && !StartsCharacter(text[end])) ++end;
  return end;
}

}  // namespace

std::uint64_t TextMeasurer::LineLength(std::string_view text, Fixed width) const {
  const Fixed space = SpaceWidth();
  Fixed x = 0;              // the line's width up to its last word
  Fixed pending = 0;        // spaces after that word
  bool started = false;     // the line holds a character
  std::uint64_t taken = 0;  // characters on the line so far
  std::size_t at = 0;       // bytes
  while (at < text.size()) {
    if (text[at] == ' ') {
      pending += space;
      started = true;
      ++at;
      ++taken;
      continue;
    }
    std::size_t end = at;
    std::uint64_t characters = 0;
    while (end < text.size() && text[end] != ' ') {
      end = CharacterEnd(text, end);
      ++characters;
    }
    const std::string_view word = text.substr(at, end - at);
    const Fixed advance = Width(word);
    if (started && x + pending + advance + Overhang(word) > width) {
      return taken;  // the spaces before the word hang on this line
    }
    if (!started && advance + Overhang(word) > width) {
      // A word wider than the line, alone on it: as many of its characters
      // as fit, one at least, never parting a letter from its accents.
      const std::vector<bool> starts = ClusterStarts(DecodeUtf8(word));
      std::uint64_t fit = 0;  // code points
      std::uint64_t seen = 0;
      for (std::size_t end = CharacterEnd(word, 0);; end = CharacterEnd(word, end)) {
        ++seen;
        if (end < word.size() && !starts[seen]) continue;
        const std::string_view part = word.substr(0, end);
        if (fit != 0 && Width(part) + Overhang(part) > width) break;
        fit = seen;
        if (end >= word.size()) break;
      }
      if (fit < characters) return fit;
    }
    x += pending + advance;
    pending = 0;
    started = true;
    at = end;
    taken += characters;
  }
  return taken;
}

}  // namespace text_model
