#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "components/text_model/edit_model.h"
#include "components/text_model/line_layout.h"
#include "components/text_model/unicode_text.h"

namespace text_model {

// What assistive technology is offered of an output area, the same for every
// back end: a window of the area's text around the caret, in UTF-16 units as
// both Qt and Windows count them, with the boundaries of its characters,
// words and lines, and the change since the window was last announced.
//
// A text of up to kWholeText characters is offered whole. A longer one (a
// listing can be 51 GB) is offered as kWindowLines lines on each side of the
// caret's, made anew when the caret leaves the middle half of them; an edit
// keeps the window's start, so that the change it announces is the edit
// itself and not the whole window.
//
// A screen reader's say all reads the offered text from the caret to its
// end, putting the caret where it reads, and goes no further. For it, a
// back end may have the window reach kReadAhead characters past the
// caret's line (Reach), hours of speech. A window stays as it is while the
// caret stays where a reader put it, so that the offsets the reader holds
// stay true as it reads on; once the reader has put the caret at the
// window's end, the window moves on to start there, and a say all from the
// caret goes on where the last one stopped.
//
// Call Follow before reading: every reading is of the window as last
// followed, and the line boundaries are those of the layout given then.
class AccessibleText {
 public:
  static constexpr std::uint64_t kWholeText = 1048576;
  static constexpr std::uint64_t kWindowLines = 100;
  static constexpr std::uint64_t kReadAhead = kWholeText;

  // How far past the caret's line the window reaches: kWindowLines lines,
  // or kReadAhead characters, for a say all that reads on.
  // Set before the first Follow.
  enum class Reach { kLines, kReadAhead };
  void SetReach(Reach reach) noexcept { reach_ = reach; }

  // Brings the window up to the area: its text, counted by version (which
  // must change whenever the text does), caret and layout. The model and
  // the layout must outlive the readings that follow.
  void Follow(const EditModel& model, const LineLayout& layout, std::uint64_t version);

  // A reader has put the caret where it is now, through window offsets of
  // the window as last followed, the text being at version: the window is
  // kept while the caret stays there, and moves on to start at the caret
  // when that is the window's end and the text goes on.
  void ReaderPlacedCaret(std::uint64_t version);

  // The window: where it starts in the area's text, in characters, and its
  // text.
  std::uint64_t Base() const noexcept { return base_; }
  const std::u16string& Text() const noexcept { return text_; }
  int Length() const noexcept { return static_cast<int>(text_.size()); }

  // Between window offsets (UTF-16 units) and the area's offsets
  // (characters). Both bring an offset outside the window to its nearer
  // end; an offset inside a surrogate pair stands for the pair's character.
  std::uint64_t ToArea(int offset) const noexcept;
  int FromArea(std::uint64_t offset) const noexcept;

  // The text units a reader steps through: characters as the caret steps
  // over them (a letter with its accents, a flag; one beyond the Basic
  // Multilingual Plane is two UTF-16 units at least), the model's words and
  // the runs of spaces between them, and the view's wrapped lines with their
  // spaces and line break. Each is cut at the window's ends.
  enum class Unit { kCharacter, kWord, kLine };
  // A range of window offsets, end exclusive.
  struct Range {
    int start = 0;
    int end = 0;
    bool operator==(const Range&) const = default;
  };
  // The unit that holds offset; at the window's end an empty character and
  // word, and the last line.
  Range At(Unit unit, int offset) const;
  // The unit before and after that one; none at the window's ends.
  std::optional<Range> Before(Unit unit, int offset) const;
  std::optional<Range> After(Unit unit, int offset) const;
  // The window's lines numbered from its first, for interfaces that count
  // lines (Windows' edit messages): how many it holds, one at least; the
  // line that holds offset, as At finds it; and a line's range, none past
  // the last.
  int LineCount() const noexcept;
  int LineAt(int offset) const noexcept;
  std::optional<Range> Line(int line) const noexcept;
  // The caret and the selection's ends in window offsets.
  int Caret() const noexcept;
  Range Selection() const noexcept;

  // What changed between the window as last announced and as it is now:
  // removed gave way to inserted at position, in window offsets, both
  // bounded by the window. edited tells an edit of the area's text from a
  // window that only moved with the caret over the same text: a reader that
  // takes the change as new text would read the whole window out, so back
  // ends announce only edits as text changes, and a move as the caret's.
  struct Change {
    int position = 0;
    std::u16string removed;
    std::u16string inserted;
    bool edited = false;
    bool operator==(const Change&) const = default;
  };
  // The change since the last call, none when the window is as it was; the
  // window counts as announced afterwards, and so does the first one
  // followed, since nobody has been told of another before it.
  std::optional<Change> TakeChange();

 private:
  // The window for the caret from scratch: lines around it, or the whole text.
  void Center(std::uint64_t caretLine);
  // The window for a reader that has read to its end: from caretLine on.
  void MoveOn(std::uint64_t caretLine);
  // The last line of a window that reaches past line as far as it reaches.
  std::uint64_t LastLine(std::uint64_t line) const noexcept;
  void Read();
  // The character that holds offset, in window offsets: the one place that
  // knows what a character is.
  Range CharacterAt(int offset) const;
  // The layout's line that holds the window offset, the window's end being
  // on its last line.
  std::uint64_t LayoutLineAt(int offset) const noexcept;

  Reach reach_ = Reach::kLines;
  const EditModel* model_ = nullptr;
  const LineLayout* layout_ = nullptr;
  bool made_ = false;
  std::uint64_t version_ = 0;
  std::uint64_t length_ = 0;  // the area's length when the window was read
  std::uint64_t base_ = 0;
  std::uint64_t end_ = 0;
  std::uint64_t center_ = 0;  // the start of the caret's line when centred
  std::uint64_t lines_ = 0;   // the window's lines then
  std::u16string text_;
  bool surrogates_ = false;  // whether text_ holds any pair
  // Where a reader put the caret, while the window is kept for it.
  std::optional<std::uint64_t> readerCaret_;

  std::u16string announced_;
  std::uint64_t announcedVersion_ = 0;
  std::uint64_t announcedBase_ = 0;
};

}  // namespace text_model
