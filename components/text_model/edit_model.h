#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "listing/area_text.h"

namespace text_model {

// The text of an editable area with its caret, its selection and the undo
// history of the user's edits, free of any window system. Offsets are in
// code points; the caret steps by characters as a reader sees them
// (extended grapheme clusters, grapheme_clusters.h). Every operation costs
// the text's pieces at most, never its characters, so it costs the same on
// any listing.
class EditModel {
 public:
  const listing::AreaText& Text() const noexcept { return text_; }
  std::uint64_t Length() const noexcept { return text_.Length(); }

  // A text set by a command: the caret goes to the start and the history is
  // forgotten. Cheap enough to be called once per listed number.
  void SetText(listing::AreaText text) {
    text_ = std::move(text);
    caret_ = 0;
    anchor_ = 0;
    if (!undo_.empty() || !redo_.empty()) ForgetHistory();
  }
  // For a listing's store in place (OutputAreaController::LendText): the text, lent
  // growable only when the caller says it can take it back so and SetText
  // would change nothing else here (the caret and the anchor at the start,
  // no history to forget); and SetText for a text lent so and grown in place
  // since, which then is the text alone.
  listing::AreaText::Lent LendText(bool growable) const noexcept {
    // Read whole, not in turn: a listing's loop then reads it once.
    return text_.Lend(growable & (caret_ == 0) & (anchor_ == 0) & undo_.empty() & redo_.empty());
  }
  void SetTextInPlace(const listing::AreaText::Lent& text) noexcept { text_.TakeBack(text); }

  std::uint64_t Caret() const noexcept { return caret_; }
  std::uint64_t Anchor() const noexcept { return anchor_; }
  bool HasSelection() const noexcept { return caret_ != anchor_; }
  std::uint64_t SelectionStart() const noexcept { return std::min(caret_, anchor_); }
  std::uint64_t SelectionEnd() const noexcept { return std::max(caret_, anchor_); }
  std::uint64_t SelectionLength() const noexcept { return SelectionEnd() - SelectionStart(); }
  std::string SelectedText() const { return text_.Read(SelectionStart(), SelectionLength()); }

  // Moves the caret; with extend, the selection's other end stays.
  void MoveCaret(std::uint64_t to, bool extend) noexcept;
  void Select(std::uint64_t anchor, std::uint64_t caret) noexcept;
  void SelectAll() noexcept { Select(0, Length()); }

  // The most characters the user's typing and pasting may bring the text
  // to; 0 for no limit.
  void SetMaxLength(std::uint64_t maxLength) noexcept { maxLength_ = maxLength; }
  std::uint64_t MaxLength() const noexcept { return maxLength_; }
  // Characters the user may still add in place of the selection.
  std::uint64_t Room() const noexcept;

  // The user's edits, each one undo step; typing character after
  // character joins one step. Insert replaces the selection and returns
  // false, changing nothing, when the text would not fit the room.
  bool Insert(std::string_view text, bool typed = false);
  // Erases the selection, or else what is before (backward) or after the
  // caret: backward one code point (a CR LF pair whole), so that Backspace
  // takes an accent off its letter; forward the whole character. False
  // when there was nothing to erase.
  bool Erase(bool backward);
  // Moves [from, to) to `at` (an offset of the text as it is), selected
  // there; the length stays, so no limit applies.
  void MoveText(std::uint64_t from, std::uint64_t to, std::uint64_t at);

  // Where the character after offset ends, and where the one before it
  // starts: the caret's steps. The text's end, and its start, at the edges.
  // Each looks at most kClusterScan code points away.
  std::uint64_t NextCharacter(std::uint64_t offset) const;
  std::uint64_t PreviousCharacter(std::uint64_t offset) const;
  // The start of the character that holds offset; offset itself where one
  // starts there (or at the text's end): where a hit inside one snaps to.
  std::uint64_t CharacterStart(std::uint64_t offset) const;
  static constexpr std::uint64_t kClusterScan = 1024;

  bool CanUndo() const noexcept { return !undo_.empty(); }
  bool CanRedo() const noexcept { return !redo_.empty(); }
  bool Undo();
  bool Redo();

  // Word boundaries, words being runs of characters other than spaces and
  // line breaks, never parting a character's code points: the start of the
  // word at or after offset's word, and of the word before it; the word that
  // holds offset. Each looks at most kWordScan characters away.
  std::uint64_t NextWordStart(std::uint64_t offset) const;
  std::uint64_t PreviousWordStart(std::uint64_t offset) const;
  void WordAround(std::uint64_t offset, std::uint64_t& start, std::uint64_t& end) const;
  static constexpr std::uint64_t kWordScan = 4096;

 private:
  // One edit: at `at`, `removed` gave way to `inserted`.
  struct Step {
    std::uint64_t at;
    listing::AreaText removed;
    listing::AreaText inserted;
    std::uint64_t caretBefore;
    std::uint64_t anchorBefore;
    bool typed;
  };

  void Replace(std::uint64_t from, std::uint64_t count, const listing::AreaText& inserted,
               bool typed);
  void ForgetHistory() noexcept;
  // Whether a character starts at each offset from `from` to `to`, as the
  // text from `from` on shows it: from the first certain start on when
  // `from` is not the text's start, and false before it.
  std::vector<bool> StartsBetween(std::uint64_t from, std::uint64_t to) const;

  listing::AreaText text_;
  std::uint64_t caret_ = 0;
  std::uint64_t anchor_ = 0;
  std::uint64_t maxLength_ = 0;
  std::vector<Step> undo_;
  std::vector<Step> redo_;
};

}  // namespace text_model
