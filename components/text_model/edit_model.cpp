/*
 * Each new edit goes through Replace, which changes the text, records a step that can reverse it,
 * drops what could be redone and puts the caret after the inserted text. Undo and Redo apply the
 * last step of one stack and pass it to the other. A step's offsets hold only for the text as it
 * stood then, so steps must be applied in stack order. Caret and word movements decode a bounded
 * stretch around the offset and search it as a vector of flags.
 */
#include "components/text_model/edit_model.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "components/text_model/grapheme_clusters.h"
#include "components/text_model/unicode_text.h"
#include "listing/utf8.h"

namespace text_model {
namespace {

using listing::CountCharacters;

// Steps kept for undo; the oldest go first.
constexpr std::size_t kMaxSteps = 10000;

// How far the caret's steps look first: where no character of the text is
// longer, they need look no further.
constexpr std::uint64_t kNearScan = 32;

// Whether each code point of bytes belongs to a word: the characters that
// start with anything but a space, a tab or a character the layout ends a
// line at. startsCluster: bytes start at a character's start.
std::vector<bool> WordCharacters(std::string_view bytes, bool startsCluster) {
  const std::u32string text = text_model::DecodeUtf8(bytes);
  const std::vector<bool> starts = text_model::ClusterStarts(text, startsCluster);
  std::vector<bool> word(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    const bool breaks = c == U' ' || c == U'\t' || IsLineBreak(c);
    // Only a character's first code point is classed; the rest take its class, so an accent placed
    // on a space counts as space. The first code point is classed by itself even inside a
    // character, having none before it.
    word[i] = (starts[i] || i == 0) ? !breaks : word[i - 1];
  }
  return word;
}

}  // namespace

void EditModel::MoveCaret(std::uint64_t to, bool extend) noexcept {
  caret_ = std::min(to, Length());
  if (!extend) anchor_ = caret_;
}

void EditModel::Select(std::uint64_t anchor, std::uint64_t caret) noexcept {
  anchor_ = std::min(anchor, Length());
  caret_ = std::min(caret, Length());
}

std::uint64_t EditModel::Room() const noexcept {
  if (maxLength_ == 0) return std::numeric_limits<std::uint64_t>::max();
  // The selection gives way to the new text, so it doesn't count: with a limit of 10, a text of 10
  // and 3 selected, 7 are kept and 3 fit. SetText checks no limit, so kept may exceed it; the
  // unsigned subtraction would then wrap.
  const std::uint64_t kept = Length() - SelectionLength();
  return kept >= maxLength_ ? 0 : maxLength_ - kept;
}

bool EditModel::Insert(std::string_view text, bool typed) {
  if (CountCharacters(text) > Room()) return false;
  // Replacing nothing with nothing would still clear the redo steps and add an empty undo step.
  if (text.empty() && !HasSelection()) return true;
  Replace(SelectionStart(), SelectionLength(), listing::AreaText(text), typed);
  return true;
}

bool EditModel::Erase(bool backward) {
  if (HasSelection()) {
    Replace(SelectionStart(), SelectionLength(), listing::AreaText(), false);
    return true;
  }
  if (backward ? caret_ == 0 : caret_ == Length()) return false;
  if (backward) {
    // The test for two characters before the caret also keeps the unsigned caret_ - 2 from
    // wrapping.
    const std::uint64_t count = caret_ >= 2 && text_.Read(caret_ - 2, 2) == "\r\n" ? 2 : 1;
    Replace(caret_ - count, count, listing::AreaText(), false);
  } else {
    Replace(caret_, NextCharacter(caret_) - caret_, listing::AreaText(), false);
  }
  return true;
}

void EditModel::MoveText(std::uint64_t from, std::uint64_t to, std::uint64_t at) {
  const listing::AreaText moved = text_.Slice(from, to - from);
  Replace(from, to - from, listing::AreaText(), false);
  const std::uint64_t into = at > to ? at - (to - from) : at;
  Replace(into, 0, moved, false);
  // Replace leaves nothing selected, so the selection comes last.
  Select(into, into + moved.Length());
}

std::vector<bool> EditModel::StartsBetween(std::uint64_t from, std::uint64_t to) const {
  // The code point at `to` tells whether a character starts there.
  const std::uint64_t end = std::min(to + 1, Length());
  std::vector<bool> starts =
      ClusterStarts(DecodeUtf8(text_.Read(from, end - from)), /*startsCluster=*/from == 0);
  starts.resize(static_cast<std::size_t>(to - from + 1), true);  // the text's end
  return starts;
}

std::uint64_t EditModel::NextCharacter(std::uint64_t offset) const {
  const std::uint64_t length = Length();
  if (offset >= length) return length;
  // The short reach settles ordinary text cheaply; the long one is read only when the short one
  // shows no certain start before offset or no end after it.
  for (const std::uint64_t reach : {kNearScan, kClusterScan}) {
    const std::uint64_t from = offset > reach ? offset - reach : 0;
    const std::vector<bool> starts = StartsBetween(from, std::min(length, offset + reach));
    const auto at = starts.begin() + static_cast<std::ptrdiff_t>(offset - from);
    // Exact once a start before offset is known, past which the rules never
    // look back.
    const bool known = from == 0 || std::find(starts.begin() + 1, at + 1, true) != at + 1;
    const auto next = std::find(at + 1, starts.end(), true);
    if (next != starts.end() && (known || reach == kClusterScan)) {
      return from + static_cast<std::uint64_t>(next - starts.begin());
    }
  }
  // A character running past the long reach is cut there, so the caret still moves forward.
  return std::min(length, offset + kClusterScan);
}

std::uint64_t EditModel::PreviousCharacter(std::uint64_t offset) const {
  // The code point just before offset lies in the wanted character: for a letter and its accent at
  // 0 and 1, offset 2 asks for the start of 1 and gets 0.
  return offset == 0 ? 0 : CharacterStart(std::min(offset, Length()) - 1);
}

std::uint64_t EditModel::CharacterStart(std::uint64_t offset) const {
  offset = std::min(offset, Length());
  if (offset == 0 || offset == Length()) return offset;
  std::uint64_t from = 0;
  for (const std::uint64_t reach : {kNearScan, kClusterScan}) {
    from = offset > reach ? offset - reach : 0;
    const std::vector<bool> starts = StartsBetween(from, offset);
    // A start found past `from` is exact: the first is a certain one.
    for (std::uint64_t at = offset - from; at > 0; --at) {
      if (starts[static_cast<std::size_t>(at)]) return from + at;
    }
    if (from == 0) return 0;
  }
  return from;
}

void EditModel::Replace(std::uint64_t from, std::uint64_t count, const listing::AreaText& inserted,
                        bool typed) {
  // The slice must be taken before the erase, as the step needs it for Undo.
  listing::AreaText removed = text_.Slice(from, count);
  text_.Erase(from, count);
  text_.Insert(from, inserted);
  redo_.clear();
  Step* last = undo_.empty() ? nullptr : &undo_.back();
  // "a" typed at 5 ends at 6, so "b" typed at 6 joins its step. Typing over a selection has a
  // count above 0 and starts a new step, which later typing can join.
  if (typed && count == 0 && last != nullptr && last->typed &&
      last->at + last->inserted.Length() == from) {
    // Typing on: one step with the characters typed before.
    last->inserted.Insert(last->inserted.Length(), inserted);
  } else {
    if (undo_.size() == kMaxSteps) undo_.erase(undo_.begin());
    undo_.push_back(Step{from, std::move(removed), inserted, caret_, anchor_, typed});
  }
  caret_ = anchor_ = from + inserted.Length();
}

bool EditModel::Undo() {
  if (undo_.empty()) return false;
  Step step = std::move(undo_.back());
  undo_.pop_back();
  // Undo takes out as many characters as the step put in, then restores the removed ones at the
  // same place.
  text_.Erase(step.at, step.inserted.Length());
  text_.Insert(step.at, step.removed);
  caret_ = std::min(step.caretBefore, Length());
  anchor_ = std::min(step.anchorBefore, Length());
  redo_.push_back(std::move(step));
  return true;
}

bool EditModel::Redo() {
  if (redo_.empty()) return false;
  Step step = std::move(redo_.back());
  redo_.pop_back();
  text_.Erase(step.at, step.removed.Length());
  text_.Insert(step.at, step.inserted);
  caret_ = anchor_ = step.at + step.inserted.Length();
  step.typed = false;  // typing after a redo starts a step of its own
  undo_.push_back(std::move(step));
  return true;
}

void EditModel::ForgetHistory() noexcept {
  undo_.clear();
  redo_.clear();
}

// From offset 1 in "ab  cd" this passes "b" and both spaces and gives 4; from a space it passes
// only the spaces. The text is read as if a character started at offset.
std::uint64_t EditModel::NextWordStart(std::uint64_t offset) const {
  const std::vector<bool> word = WordCharacters(text_.Read(offset, kWordScan), true);
  std::size_t i = 0;
  while (i < word.size() && word[i]) ++i;
  while (i < word.size() && !word[i]) ++i;
  return offset + i;
}

std::uint64_t EditModel::PreviousWordStart(std::uint64_t offset) const {
  const std::uint64_t from = offset > kWordScan ? offset - kWordScan : 0;
  // From offset 4 in "ab  cd" the spaces are passed back to 2, then the word to 0.
  const std::vector<bool> word = WordCharacters(text_.Read(from, offset - from), from == 0);
  std::size_t i = word.size();
  while (i > 0 && !word[i - 1]) --i;
  while (i > 0 && word[i - 1]) --i;
  return from + i;
}

void EditModel::WordAround(std::uint64_t offset, std::uint64_t& start, std::uint64_t& end) const {
  const std::uint64_t from = offset > kWordScan ? offset - kWordScan : 0;
  const std::vector<bool> word = WordCharacters(text_.Read(from, 2 * kWordScan), from == 0);
  const std::size_t at = static_cast<std::size_t>(offset - from);
  // No code point stands at the text's end, so the range there is empty.
  if (at >= word.size()) {
    start = end = offset;
    return;
  }
  // A word, or the run of spaces, that holds offset.
  const bool kind = word[at];
  std::size_t first = at;
  std::size_t last = at + 1;
  while (first > 0 && word[first - 1] == kind) --first;
  while (last < word.size() && word[last] == kind) ++last;
  start = from + first;
  end = from + last;
}

}  // namespace text_model
