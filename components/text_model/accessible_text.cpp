#include "components/text_model/accessible_text.h"

#include <algorithm>
#include <utility>

namespace text_model {
namespace {

// Whether index is the second unit of a surrogate pair.
bool InsidePair(const std::u16string& text, std::size_t index) noexcept {
  return index > 0 && index < text.size() && IsLowSurrogate(text[index]) &&
         IsHighSurrogate(text[index - 1]);
}

}  // namespace

void AccessibleText::Follow(const EditModel& model, const LineLayout& layout,
                            std::uint64_t version) {
  model_ = &model;
  layout_ = &layout;
  const std::uint64_t length = model.Length();
  if (length <= kWholeText) {
    if (made_ && version == version_ && base_ == 0 && end_ == length) return;
    base_ = 0;
    end_ = length;
    center_ = 0;
    lines_ = 0;  // no window of lines to keep
    version_ = version;
    Read();
    return;
  }

  // Kept for a reader reading on through it.
  if (readerCaret_ && version == version_ && model.Caret() == *readerCaret_) return;
  readerCaret_.reset();
  const std::uint64_t caretLine = layout.LineOf(model.Caret());
  const std::uint64_t center = layout.LineOf(std::min(center_, length));
  const bool inMiddle = made_ && lines_ > 0 && caretLine + kWindowLines / 2 >= center &&
                        caretLine <= center + kWindowLines / 2;
  if (inMiddle && version == version_) return;
  version_ = version;
  if (!inMiddle) {
    Center(caretLine);
    Read();
    return;
  }
  // The text changed by an edit at the caret: the text before the caret is
  // as it was, and so are the lines up to the caret's, so the window keeps
  // its start. Its end moves with the edit while that stays within a line or
  // two of the window's lines, so that the lines the edit wraps anew do not
  // make the change reach the window's end.
  const std::uint64_t moved =
      length >= length_ ? end_ + (length - length_) : end_ - std::min(end_, length_ - length);
  const bool startKept = base_ < length && layout.LineStart(layout.LineOf(base_)) == base_ &&
                         base_ <= model.SelectionStart();
  if (!startKept) {
    Center(caretLine);
  } else {
    const std::uint64_t first = layout.LineOf(base_);
    const std::uint64_t lines =
        moved > base_ && moved <= length ? layout.LineOf(moved - 1) - first + 1 : 0;
    if (moved >= model.SelectionEnd() && lines + 2 >= lines_ && lines <= lines_ + 2) {
      end_ = moved;
    } else {
      end_ = layout.LineEnd(std::min(layout.LineCount() - 1, first + lines_ - 1));
    }
  }
  Read();
}

std::uint64_t AccessibleText::LastLine(std::uint64_t line) const noexcept {
  const LineLayout& layout = *layout_;
  const std::uint64_t lastLine = layout.LineCount() - 1;
  std::uint64_t last = std::min(lastLine, line + kWindowLines);
  if (reach_ == Reach::kReadAhead) {
    const std::uint64_t far = layout.LineStart(line) + kReadAhead;
    last = far < model_->Length() ? std::max(last, layout.LineOf(far)) : lastLine;
  }
  return last;
}

void AccessibleText::Center(std::uint64_t caretLine) {
  const LineLayout& layout = *layout_;
  const std::uint64_t first = caretLine > kWindowLines ? caretLine - kWindowLines : 0;
  const std::uint64_t last = LastLine(caretLine);
  center_ = layout.LineStart(caretLine);
  base_ = layout.LineStart(first);
  end_ = layout.LineEnd(last);
  lines_ = last - first + 1;
}

void AccessibleText::MoveOn(std::uint64_t caretLine) {
  const LineLayout& layout = *layout_;
  // As large as a window around a caret kWindowLines lines further on, so
  // that the caret leaves its middle as it would there once the user moves it.
  const std::uint64_t middle = std::min(layout.LineCount() - 1, caretLine + kWindowLines);
  const std::uint64_t last = LastLine(middle);
  center_ = layout.LineStart(middle);
  base_ = layout.LineStart(caretLine);
  end_ = layout.LineEnd(last);
  lines_ = last - caretLine + 1;
}

void AccessibleText::ReaderPlacedCaret(std::uint64_t version) {
  // A text offered whole never moves; one changed since the reader read it
  // is followed anew.
  if (!made_ || version != version_ || lines_ == 0) return;
  const std::uint64_t caret = model_->Caret();
  readerCaret_ = caret;
  if (caret != end_ || end_ >= length_) return;
  // The reader has read to the window's end: from the caret on, the same
  // text seen through another window, which no reader is told of as an edit.
  MoveOn(layout_->LineOf(caret));
  Read();
}

void AccessibleText::Read() {
  length_ = model_->Length();
  text_ = ToUtf16(model_->Text().Read(base_, end_ - base_));
  surrogates_ =
      std::any_of(text_.begin(), text_.end(), [](char16_t unit) { return IsHighSurrogate(unit); });
  if (!std::exchange(made_, true)) {
    // A reader has been told of nothing before the first window.
    announced_ = text_;
    announcedVersion_ = version_;
    announcedBase_ = base_;
  }
}

std::uint64_t AccessibleText::ToArea(int offset) const noexcept {
  auto index = static_cast<std::size_t>(std::clamp(offset, 0, Length()));
  // Without pairs a unit is a character, so the walk below is skipped.
  if (!surrogates_) return base_ + index;
  if (InsidePair(text_, index)) --index;
  std::uint64_t characters = 0;
  // Counts each pair once, by its first unit. With base_ 100 and the units a, high, low, b, offset
  // 3 gives 102, and offset 2, stepped back to 1, gives 101.
  for (std::size_t i = 0; i < index; ++i) {
    if (!InsidePair(text_, i)) ++characters;
  }
  return base_ + characters;
}

int AccessibleText::FromArea(std::uint64_t offset) const noexcept {
  if (offset <= base_) return 0;
  if (offset >= end_) return Length();
  if (!surrogates_) return static_cast<int>(offset - base_);
  std::size_t index = 0;
  for (std::uint64_t left = offset - base_; left > 0 && index < text_.size(); --left) {
    index += InsidePair(text_, index + 1) ? 2 : 1;
  }
  return static_cast<int>(index);
}

AccessibleText::Range AccessibleText::CharacterAt(int offset) const {
  if (offset >= Length()) return {Length(), Length()};
  // The caret's own steps, so that a reader says the letter with its
  // accents as the caret passes over them.
  const std::uint64_t start = std::max(model_->CharacterStart(ToArea(offset)), base_);
  const std::uint64_t end = std::min(model_->NextCharacter(start), end_);
  return {FromArea(start), FromArea(end)};
}

AccessibleText::Range AccessibleText::At(Unit unit, int offset) const {
  offset = std::clamp(offset, 0, Length());
  switch (unit) {
    case Unit::kCharacter:
      return CharacterAt(offset);
    case Unit::kWord: {
      if (offset == Length()) return {offset, offset};
      std::uint64_t start = 0;
      std::uint64_t end = 0;
      model_->WordAround(ToArea(offset), start, end);
      return {FromArea(start), FromArea(end)};
    }
    case Unit::kLine: {
      const std::uint64_t line = LayoutLineAt(offset);
      return {FromArea(layout_->LineStart(line)), FromArea(layout_->LineEnd(line))};
    }
  }
  return {offset, offset};
}

std::uint64_t AccessibleText::LayoutLineAt(int offset) const noexcept {
  std::uint64_t at = ToArea(offset);
  // The window's end is the start of the line after it, unless it is the
  // text's.
  if (at == end_ && end_ > base_ && end_ < model_->Length()) --at;
  return layout_->LineOf(at);
}

int AccessibleText::LineCount() const noexcept {
  return static_cast<int>(LayoutLineAt(Length()) - LayoutLineAt(0) + 1);
}

int AccessibleText::LineAt(int offset) const noexcept {
  return static_cast<int>(LayoutLineAt(offset) - LayoutLineAt(0));
}

std::optional<AccessibleText::Range> AccessibleText::Line(int line) const noexcept {
  if (line < 0 || line >= LineCount()) return std::nullopt;
  const std::uint64_t shown = LayoutLineAt(0) + static_cast<std::uint64_t>(line);
  return Range{FromArea(layout_->LineStart(shown)), FromArea(layout_->LineEnd(shown))};
}

std::optional<AccessibleText::Range> AccessibleText::Before(Unit unit, int offset) const {
  const Range at = At(unit, offset);
  if (at.start <= 0) return std::nullopt;
  // One position back lies inside the preceding unit; when it is a pair's second half, At finds
  // the whole pair.
  return At(unit, at.start - 1);
}

std::optional<AccessibleText::Range> AccessibleText::After(Unit unit, int offset) const {
  const Range at = At(unit, offset);
  if (at.start == at.end || at.end >= Length()) return std::nullopt;
  return At(unit, at.end);
}

int AccessibleText::Caret() const noexcept { return FromArea(model_->Caret()); }

AccessibleText::Range AccessibleText::Selection() const noexcept {
  return {FromArea(model_->SelectionStart()), FromArea(model_->SelectionEnd())};
}

std::optional<AccessibleText::Change> AccessibleText::TakeChange() {
  const bool edited = announcedVersion_ != version_;
  announcedVersion_ = version_;
  // The same window of the same text, known without reading it.
  if (!edited && announcedBase_ == base_ && announced_.size() == text_.size()) return std::nullopt;
  announcedBase_ = base_;
  if (announced_ == text_) return std::nullopt;
  const std::u16string& before = announced_;
  const std::u16string& after = text_;
  const std::size_t shorter = std::min(before.size(), after.size());
  std::size_t prefix = 0;
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  // A surrogate pair is changed whole.
  if (InsidePair(before, prefix) || InsidePair(after, prefix)) --prefix;
  std::size_t suffix = 0;
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  if (InsidePair(before, before.size() - suffix) || InsidePair(after, after.size() - suffix)) {
    --suffix;
  }
  Change change{static_cast<int>(prefix), before.substr(prefix, before.size() - prefix - suffix),
                after.substr(prefix, after.size() - prefix - suffix), edited};
  announced_ = text_;
  return change;
}

}  // namespace text_model
