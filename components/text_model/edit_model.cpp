#include "components/text_model/edit_model.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "listing/utf8.h"

namespace text_model {
namespace {

using listing::CountCharacters;
using listing::StartsCharacter;

// Steps kept for undo; the oldest go first.
constexpr std::size_t kMaxSteps = 10000;

// Whether each character of bytes belongs to a word: anything but spaces,
// tabs and the characters the layout ends a line at.
std::vector<bool> WordCharacters(std::string_view bytes) {
  std::vector<bool> word;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (!StartsCharacter(bytes[at])) continue;
    const char c = bytes[at];
    const bool breaks = c == ' ' || c == '\t' || c == '\n' || c == '\r' ||
                        bytes.substr(at, 2) == "\u0085" || bytes.substr(at, 3) == "\u2028" ||
                        bytes.substr(at, 3) == "\u2029";
    word.push_back(!breaks);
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
  const std::uint64_t kept = Length() - SelectionLength();
  return kept >= maxLength_ ? 0 : maxLength_ - kept;
}

bool EditModel::Insert(std::string_view text, bool typed) {
  if (CountCharacters(text) > Room()) return false;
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
  Replace(backward ? caret_ - 1 : caret_, 1, listing::AreaText(), false);
  return true;
}

void EditModel::Replace(std::uint64_t from, std::uint64_t count, const listing::AreaText& inserted,
                        bool typed) {
  listing::AreaText removed = text_.Slice(from, count);
  text_.Erase(from, count);
  text_.Insert(from, inserted);
  redo_.clear();
  Step* last = undo_.empty() ? nullptr : &undo_.back();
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

std::uint64_t EditModel::NextWordStart(std::uint64_t offset) const {
  const std::vector<bool> word = WordCharacters(text_.Read(offset, kWordScan));
  std::size_t i = 0;
  while (i < word.size() && word[i]) ++i;
  while (i < word.size() && !word[i]) ++i;
  return offset + i;
}

std::uint64_t EditModel::PreviousWordStart(std::uint64_t offset) const {
  const std::uint64_t from = offset > kWordScan ? offset - kWordScan : 0;
  const std::vector<bool> word = WordCharacters(text_.Read(from, offset - from));
  std::size_t i = word.size();
  while (i > 0 && !word[i - 1]) --i;
  while (i > 0 && word[i - 1]) --i;
  return from + i;
}

void EditModel::WordAround(std::uint64_t offset, std::uint64_t& start, std::uint64_t& end) const {
  const std::uint64_t from = offset > kWordScan ? offset - kWordScan : 0;
  const std::vector<bool> word = WordCharacters(text_.Read(from, 2 * kWordScan));
  const std::size_t at = static_cast<std::size_t>(offset - from);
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
