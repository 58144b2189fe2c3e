/*
 * Carries out keys, edits, mouse actions and drops on the output area's text model, and works out
 * for the host what to draw and what to tell assistive technology. An edit first calls
 * KeepPrimaryText, then changes the model, then calls CaretMoved, which marks the layout stale,
 * counts up textVersion_, scrolls to the caret and tells the host. The layout is built again when
 * it is next asked for. textVersion_ lets the composed layout, the offered primary selection and
 * the accessible text know whether what they hold still fits the text. An input method's
 * composition stays outside the model and is laid out in a copy of the text.
 */
#include "components/text_model/output_area_controller.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "components/text_model/copy_limit.h"
#include "components/text_model/grapheme_clusters.h"
#include "components/text_model/program_texts.h"
#include "components/text_model/unicode_text.h"
#include "listing/utf8.h"

namespace text_model {
namespace {

using listing::CountCharacters;
using listing::StartsCharacter;

// The bytes of the first count code points of text.
std::string_view FirstCharacters(std::string_view text, std::uint64_t count) {
  // Stops at the first byte of the code point after the last one wanted, so continuation bytes
  // stay with their character. For "aéb" and a count of 2 it passes a, both bytes of é, and stops
  // at byte 3. A count of 0 gives an empty view.
  std::size_t at = 0;
  for (; at < text.size(); ++at) {
    if (StartsCharacter(text[at]) && count-- == 0) break;
  }
  return text.substr(0, at);
}

// Code points looked at before an insertion, so that its first characters
// join what stands before them as the caret's steps do.
constexpr std::uint64_t kInsertionContext = 32;

// A control character: what a key types that is no text, such as Esc or
// Ctrl with a letter.
bool HoldsControlCharacter(std::string_view text) {
  // Tab and the line breaks lie below 0x20 too, so Type sorts them out before it asks here.
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x20 || c == 0x7F) return true;
    // C1 controls, U+0080 to U+009F: C2 80 to C2 9F.
    if (c == 0xC2 && at + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[at + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

// Execute passes the answer on as the extend flag of a move. A new extending command has to be
// listed here, or it would drop the selection instead of stretching it.
bool Extends(Command command) {
  switch (command) {
    case Command::kCharLeftExtend:
    case Command::kCharRightExtend:
    case Command::kWordLeftExtend:
    case Command::kWordRightExtend:
    case Command::kLineStartExtend:
    case Command::kLineEndExtend:
    case Command::kLineUpExtend:
    case Command::kLineDownExtend:
    case Command::kPageUpExtend:
    case Command::kPageDownExtend:
    case Command::kTextStartExtend:
    case Command::kTextEndExtend:
      return true;
    default:
      return false;
  }
}

}  // namespace

// --- Settings ------------------------------------------------------------------------

void OutputAreaController::SetHideSelection(bool hideSelection) {
  hideSelection_ = hideSelection;
  host_.Invalidate();
}

// --- Layout and scrolling ---------------------------------------------------------

const LineLayout& OutputAreaController::Layout() const {
  // Fills a cache from a const method: several changes in a row cost one layout, made at the next
  // question. The reference is to the member itself, so its contents change once the layout has
  // gone stale and been asked for again.
  if (layoutStale_) {
    // An area narrower than its margins still gets a width of one pixel. The layout counts 64
    // units to the pixel, so 200 pixels become 12800.
    const int width = std::max(1, host_.ClientWidth() - 2 * kMargin);
    layout_.Reset(model_.Text(), Fixed{width} * 64, host_.Measurer());
    layoutStale_ = false;
  }
  return layout_;
}

// Counts the lines that fit whole: 100 pixels between the margins at a line height of 16 give 6.
// The minimum of 1 keeps page moves going in an area too low for a line.
std::uint64_t OutputAreaController::VisibleLineCount() const {
  const int lines = (host_.ClientHeight() - 2 * kMargin) / std::max(1, host_.LineHeight());
  return static_cast<std::uint64_t>(std::max(1, lines));
}

// The call is qualified because this method hides the free function of the same name.
std::uint64_t OutputAreaController::MaxTopLine() const {
  return text_model::MaxTopLine(Layout().LineCount(), VisibleLineCount());
}

// Setting the bar can resize the area from within and so enter SizeChanged, which reads
// settingBar_ to leave the news to the change under way. It is a count and not a flag, since
// SizeChanged calls this method again.
void OutputAreaController::UpdateScrollBar() {
  ++settingBar_;
  host_.SetScrollBar(ScrollBarFor(topLine_, Layout().LineCount(), VisibleLineCount()));
  --settingBar_;
}

// Takes a line past the end as well and stops at the last top line, so callers may add without
// checking. The caret stays where it is in the text and may leave the screen.
void OutputAreaController::ScrollToLine(std::uint64_t line) {
  topLine_ = std::min(line, MaxTopLine());
  UpdateScrollBar();
  host_.CaretMoved();
  host_.Invalidate();
  host_.AccessibilityChanged(OutputAreaHost::kViewMoved);
}

bool OutputAreaController::CaretOnScreen() const {
  const std::uint64_t line = Layout().LineOf(model_.Caret());
  return line >= topLine_ && line < topLine_ + VisibleLineCount();
}

// Changes topLine_ and nothing else. The scroll bar and the host are not told, so a caller follows
// it with UpdateScrollBar and the host calls, as CaretMoved and Compose do.
void OutputAreaController::EnsureCaretVisible() {
  topLine_ = std::min(TopLineShowing(topLine_, VisibleLineCount(), Layout().LineOf(model_.Caret())),
                      MaxTopLine());
}

// Keeps the view where it was, unless the text has become too short for that top line. The caret
// is not scrolled into view, and a moved view is reported just when the top line really changed.
void OutputAreaController::Refresh() {
  refreshPending_ = false;
  const std::uint64_t top = topLine_;
  topLine_ = std::min(topLine_, MaxTopLine());
  UpdateScrollBar();
  host_.CaretMoved();
  host_.Invalidate();
  unsigned changes = OutputAreaHost::kTextChanged | OutputAreaHost::kCaretMoved;
  if (topLine_ != top) changes |= OutputAreaHost::kViewMoved;
  host_.AccessibilityChanged(changes);
}

void OutputAreaController::SizeChanged() {
  // A scroll bar that comes or goes resizes the area again, from within;
  // the second width settles it.
  if (resizing_ > 2) return;
  // Counts the calls nested through UpdateScrollBar below: three may run inside one another, and a
  // fourth returns at once, which ends a bar that keeps coming and going.
  ++resizing_;
  // The first character on screen stays where it was; so does the caret,
  // when it was on screen.
  const bool caretShown = !layoutStale_ && CaretOnScreen();
  const std::uint64_t first =
      layoutStale_ ? 0 : layout_.LineStart(std::min(topLine_, layout_.LineCount() - 1));
  // Has to come after the two questions above, which need the old lines. The next line then lays
  // the text out at the new width, so layout_ can be read directly after it.
  layoutStale_ = true;
  topLine_ = std::min(Layout().LineOf(first), MaxTopLine());
  if (caretShown) {
    topLine_ = TopLineShowing(topLine_, VisibleLineCount(), layout_.LineOf(model_.Caret()));
  }
  UpdateScrollBar();
  host_.CaretMoved();
  host_.Invalidate();
  // A scroll bar that came or went resized the area within another change,
  // which tells of it.
  if (settingBar_ == 0) host_.AccessibilityChanged(OutputAreaHost::kViewMoved);
  --resizing_;
}

void OutputAreaController::ScrollBy(ScrollRequest request) {
  const std::uint64_t page = VisibleLineCount();
  switch (request) {
    case ScrollRequest::kLineUp:
      return ScrollToLine(topLine_ > 0 ? topLine_ - 1 : 0);
    case ScrollRequest::kLineDown:
      return ScrollToLine(topLine_ + 1);
    case ScrollRequest::kPageUp:
      return ScrollToLine(topLine_ > page ? topLine_ - page : 0);
    case ScrollRequest::kPageDown:
      return ScrollToLine(topLine_ + page);
    case ScrollRequest::kTop:
      return ScrollToLine(0);
    case ScrollRequest::kBottom:
      return ScrollToLine(MaxTopLine());
  }
}

// The position is on the bar's own int scale, which TopLineAtScrollBar turns into a line. A
// negative one counts as 0.
void OutputAreaController::ScrollToBarPosition(int position, bool tracking) {
  const std::uint64_t maxTop = MaxTopLine();
  topLine_ = std::min(TopLineAtScrollBar(static_cast<std::uint64_t>(std::max(0, position)), maxTop),
                      maxTop);
  // While the thumb is dragged the bar is left alone, so that it is not set under the user's hand;
  // EndThumbTracking brings it into step afterwards.
  if (!tracking) UpdateScrollBar();
  host_.CaretMoved();
  host_.Invalidate();
  host_.AccessibilityChanged(OutputAreaHost::kViewMoved);
}

void OutputAreaController::EndThumbTracking() { UpdateScrollBar(); }

void OutputAreaController::Wheel(int delta) {
  if (delta == 0) return;
  const int perNotch = host_.WheelScrollLines();
  // A page per notch follows the area's present height, and other settings count as at least one
  // line.
  const std::int64_t notchLines = perNotch == OutputAreaHost::kPagePerNotch
                                      ? static_cast<std::int64_t>(VisibleLineCount())
                                      : std::max(1, perNotch);
  // 120 units make one notch, and a positive delta goes up. With 3 lines a notch, 120 scrolls up 3
  // lines and -240 scrolls down 6. A fine step of 30 gives 90 / 120 = 0, which the next line
  // raises to one line so that small turns still move the text.
  std::int64_t lines = std::int64_t{delta} * notchLines / 120;
  if (lines == 0) lines = delta > 0 ? 1 : -1;
  const auto by = static_cast<std::uint64_t>(lines > 0 ? lines : -lines);
  ScrollToLine(lines > 0 ? (topLine_ > by ? topLine_ - by : 0) : topLine_ + by);
}

// --- What the view shows ----------------------------------------------------------

namespace {

// A line of a text laid out so, without its line break.
std::string LineOf(const listing::AreaText& text, const LineLayout& layout, std::uint64_t line) {
  // LineEnd counts the line break with its line, so it is read with the rest and taken off again.
  // A line that was merely wrapped has none and keeps its trailing spaces.
  const std::uint64_t start = layout.LineStart(line);
  std::string shown = text.Read(start, layout.LineEnd(line) - start);
  while (const std::size_t breakBytes = LineBreakBytesAtEnd(shown))
    shown.resize(shown.size() - breakBytes);
  return shown;
}

}  // namespace

std::string OutputAreaController::LineText(std::uint64_t line) const {
  return LineOf(model_.Text(), Layout(), line);
}

// Painting and placing the caret both ask for this layout, so it is kept until the text, the caret
// or the width changes. The composition itself is not part of the key, which is why Compose resets
// composedFor_.
const LineLayout& OutputAreaController::ComposedLayout() const {
  const int width = std::max(1, host_.ClientWidth() - 2 * kMargin);
  const ComposedFor key{textVersion_, model_.Caret(), width};
  if (!composedFor_ || !(*composedFor_ == key)) {
    // The composition is inserted into the controller's own text, so the model, its length and its
    // undo steps know nothing of it until it is committed.
    composedText_ = model_.Text();
    composedText_.Insert(model_.Caret(), composition_);
    composedLayout_.Reset(composedText_, Fixed{width} * 64, host_.Measurer());
    composedFor_ = key;
  }
  return composedLayout_;
}

// Rows are counted in 64 bits, since a line number times the height can pass what an int holds. A
// line far above the view gives -height and one far below gives the client height, both just out
// of sight.
int OutputAreaController::RowTop(std::uint64_t line) const {
  const int height = std::max(1, host_.LineHeight());
  const std::int64_t row = static_cast<std::int64_t>(line) - static_cast<std::int64_t>(topLine_);
  const std::int64_t y = kMargin + row * height;
  return static_cast<int>(std::clamp<std::int64_t>(y, -height, host_.ClientHeight()));
}

// Measured from the start of the line's text, so callers add kMargin. An offset at or inside the
// line break counts as the end of the shown text.
int OutputAreaController::XOf(std::uint64_t offset) const {
  const std::uint64_t line = Layout().LineOf(offset);
  const std::string text = LineText(line);
  const std::uint64_t into = offset - layout_.LineStart(line);
  return host_.XOfCharacter(text, std::min(into, CountCharacters(text)));
}

CharacterPlace OutputAreaController::PlaceOf(std::uint64_t offset) const {
  CharacterPlace place;
  place.x = kMargin + XOf(offset);
  place.top = RowTop(Layout().LineOf(offset));
  place.height = std::max(1, host_.LineHeight());
  return place;
}

// x is in client coordinates, margin included. A hit to the right of the text goes to its end,
// before any line break.
std::uint64_t OutputAreaController::OffsetAtX(std::uint64_t line, int x) const {
  const std::string text = LineText(line);
  const std::uint64_t start = Layout().LineStart(line);
  const std::uint64_t shown = CountCharacters(text);
  const std::uint64_t at = start + std::min(host_.CharacterAtX(text, x - kMargin), shown);
  // A hit inside a character (between a letter and its accent) goes to the
  // nearer of its edges.
  const std::uint64_t before = std::max(start, model_.CharacterStart(at));
  if (before == at) return at;
  const std::uint64_t after = std::min(model_.NextCharacter(before), start + shown);
  const int into = x - kMargin;
  // A tie goes to the left edge: with edges at 10 and 18, a hit at 14 gives the first and a hit at
  // 15 the second.
  return into - host_.XOfCharacter(text, before - start) <=
                 host_.XOfCharacter(text, after - start) - into
             ? before
             : after;
}

std::uint64_t OutputAreaController::OffsetAt(Point point) const {
  const LineLayout& layout = Layout();
  const int height = std::max(1, host_.LineHeight());
  const int y = point.y - kMargin;
  // Rounds down above the text as well. At a height of 16, y = -1 and y = -16 give row -1 and y =
  // -17 gives row -2, where plain division would put -1 to -15 on row 0.
  const std::int64_t row = y < 0 ? -1 - (-y - 1) / height : y / height;
  const std::int64_t line =
      std::clamp<std::int64_t>(static_cast<std::int64_t>(topLine_) + row, 0,
                               static_cast<std::int64_t>(layout.LineCount() - 1));
  return OffsetAtX(static_cast<std::uint64_t>(line), point.x);
}

// Takes a band of client pixels, bottom excluded, and returns the lines that touch it. A band
// wholly below the text makes first greater than last, so the loop adds nothing.
std::vector<PaintedLine> OutputAreaController::LinesToPaint(int top, int bottom) const {
  std::vector<PaintedLine> lines;
  // An input method's composition is laid out with the text, at the caret.
  const bool composing = !composition_.empty();
  const LineLayout& layout = composing ? ComposedLayout() : Layout();
  const listing::AreaText& text = composing ? composedText_ : model_.Text();
  const std::uint64_t caret = model_.Caret();
  const std::uint64_t composed = composing ? CountCharacters(composition_) : 0;
  // Turns an offset of the model into one of the composed text. With the caret at 10 and a
  // composition of 3 code points, 9 stays 9 and 10 becomes 13. Without a composition it changes
  // nothing.
  const auto shown = [&](std::uint64_t offset) {
    return offset >= caret ? offset + composed : offset;
  };
  const std::uint64_t shownCaret = composing ? caret + compositionCaret_ : caret;
  const int height = std::max(1, host_.LineHeight());
  if (bottom <= top) return lines;
  const std::uint64_t first =
      topLine_ + static_cast<std::uint64_t>(std::max(0, (top - kMargin) / height));
  const std::uint64_t last =
      std::min(layout.LineCount() - 1,
               topLine_ + static_cast<std::uint64_t>(std::max(0, (bottom - 1 - kMargin) / height)));
  const bool selection = model_.HasSelection() && ShowsSelection();
  const std::uint64_t caretLine = layout.LineOf(shownCaret);
  for (std::uint64_t line = first; line <= last; ++line) {
    PaintedLine painted;
    painted.line = line;
    painted.y = kMargin + static_cast<int>(line - topLine_) * height;
    painted.text = LineOf(text, layout, line);
    const std::uint64_t start = layout.LineStart(line);
    const std::uint64_t shownEnd = start + CountCharacters(painted.text);
    if (selection) {
      // The selection is cut to this line and told relative to its start. For a line from 20 to
      // 30, a selection from 15 to 24 gives 0 to 4. A line it does not reach leaves both fields
      // unset, and so does a line where nothing but the line break is selected.
      const std::uint64_t from = std::max(shown(model_.SelectionStart()), start);
      const std::uint64_t to = std::min(shown(model_.SelectionEnd()), shownEnd);
      if (from < to) {
        painted.selectionFrom = from - start;
        painted.selectionTo = to - start;
      }
    }
    if (composing) {
      const std::uint64_t from = std::max(caret, start);
      const std::uint64_t to = std::min(caret + composed, shownEnd);
      if (from < to) {
        painted.compositionFrom = from - start;
        painted.compositionTo = to - start;
      }
    }
    // The cap matters when the caret stands past the shown text, which leaves out the line break.
    if (line == caretLine) painted.caret = std::min(shownCaret - start, shownEnd - start);
    lines.push_back(std::move(painted));
  }
  return lines;
}

std::vector<MenuEntry> OutputAreaController::ContextMenu() const {
  const bool selected = model_.HasSelection();
  // The room is looked at first, so a full area does not ask the clipboard at all. Entries without
  // a command stand between the groups.
  const bool canPaste = model_.Room() > 0 && host_.ClipboardHasText();
  return {
      {Command::kUndo, model_.CanUndo()},
      {Command::kRedo, model_.CanRedo()},
      {std::nullopt, false},
      {Command::kCut, selected},
      {Command::kCopy, selected},
      {Command::kPaste, canPaste},
      {Command::kDeleteSelection, selected},
      {std::nullopt, false},
      {Command::kSelectAll, model_.Length() != 0},
  };
}

// --- The caret ------------------------------------------------------------------------

void OutputAreaController::Compose(std::string_view text, std::uint64_t caret) {
  // An empty text ends the composition, since painting and CaretPlace take an empty composition_
  // as none.
  composition_.assign(text);
  composedFor_.reset();
  // The caret is a count of code points into the composition, and one past its end is brought back
  // to the end.
  compositionCaret_ = std::min(caret, CountCharacters(composition_));
  EnsureCaretVisible();
  UpdateScrollBar();
  host_.CaretMoved();
  host_.Invalidate();
}

// During a composition the caret is placed by the composed layout, whose lines may wrap elsewhere
// than the model's. That keeps it in step with what LinesToPaint returns.
CharacterPlace OutputAreaController::CaretPlace() const {
  if (composition_.empty()) return PlaceOf(model_.Caret());
  const LineLayout& layout = ComposedLayout();
  const std::uint64_t shownCaret = model_.Caret() + compositionCaret_;
  const std::uint64_t line = layout.LineOf(shownCaret);
  const std::string text = LineOf(composedText_, layout, line);
  const std::uint64_t into = std::min(shownCaret - layout.LineStart(line), CountCharacters(text));
  CharacterPlace place;
  place.x = kMargin + host_.XOfCharacter(text, into);
  place.top = RowTop(line);
  place.height = std::max(1, host_.LineHeight());
  return place;
}

void OutputAreaController::FocusChanged(bool focused) {
  // A composition leaving with the focus is committed where it began.
  if (!focused && !composition_.empty()) host_.CommitComposition();
  focused_ = focused;
  host_.CaretMoved();
  host_.Invalidate();
  host_.AccessibilityChanged(OutputAreaHost::kFocusChanged);
}

// The common end of caret moves and edits. The model has changed already, so the caller has to
// read selectionBefore from it beforehand.
void OutputAreaController::CaretMoved(bool textChanged, bool selectionBefore) {
  // Comes before EnsureCaretVisible, which asks for the layout: with the mark set later, the caret
  // would be looked up in the lines of the old text.
  if (textChanged) {
    layoutStale_ = true;
    ++textVersion_;
  }
  const std::uint64_t top = topLine_;
  EnsureCaretVisible();
  UpdateScrollBar();
  host_.CaretMoved();
  host_.Invalidate();
  // A selection made by the mouse is offered once the button is up.
  if (model_.HasSelection() && !selecting_) OfferPrimary();
  unsigned changes = OutputAreaHost::kCaretMoved;
  if (textChanged) changes |= OutputAreaHost::kTextChanged;
  if (topLine_ != top) changes |= OutputAreaHost::kViewMoved;
  // The selection counts as changed when there was one before or there is one now, so closing a
  // selection is told as well.
  if (selectionBefore || model_.HasSelection()) changes |= OutputAreaHost::kSelectionChanged;
  host_.AccessibilityChanged(changes);
}

void OutputAreaController::MoveCaret(std::uint64_t to, bool extend) {
  const bool selected = model_.HasSelection();
  model_.MoveCaret(to, extend);
  // -1 means no column is remembered, so the next move up or down starts from where the caret then
  // stands.
  desiredX_ = -1;
  CaretMoved(false, selected);
}

void OutputAreaController::Select(std::uint64_t anchor, std::uint64_t caret) {
  Select(anchor, caret, false);
}

void OutputAreaController::SelectForReader(std::uint64_t anchor, std::uint64_t caret) {
  Select(anchor, caret, true);
}

void OutputAreaController::Select(std::uint64_t anchor, std::uint64_t caret, bool byReader) {
  const bool selected = model_.HasSelection();
  model_.Select(anchor, caret);
  // Before anything follows the caret: the reader's window stays.
  if (byReader) offered_.ReaderPlacedCaret(textVersion_);
  desiredX_ = -1;
  CaretMoved(false, selected);
}

// For a wrapped line "abc " the shown end, 4, is also the next line's start, so the caret goes to
// 3, before the space. For "abc" followed by a line break the shown end, 3, lies before LineEnd
// and is returned as it is. The last line gives its own end.
std::uint64_t OutputAreaController::LineEndForCaret(std::uint64_t line) const {
  const LineLayout& layout = Layout();
  const std::uint64_t start = layout.LineStart(line);
  const std::uint64_t shown = start + CountCharacters(LineText(line));
  if (shown < layout.LineEnd(line) || line + 1 == layout.LineCount()) return shown;
  // A wrapped line: its end is the next line's start, shown there, so the
  // caret stays before the space (or the character) the line broke at.
  return shown > start ? std::max(start, model_.PreviousCharacter(shown)) : shown;
}

void OutputAreaController::MoveByLines(std::int64_t lines, bool extend) {
  // The column is kept over a run of vertical moves, so going down through a short line to a long
  // one comes back to the first x. It includes the margin, which OffsetAtX takes off again.
  const int x = desiredX_ >= 0 ? desiredX_ : kMargin + XOf(model_.Caret());
  const LineLayout& layout = Layout();
  const std::uint64_t line = layout.LineOf(model_.Caret());
  std::uint64_t to;
  if (lines > 0 && line + 1 >= layout.LineCount()) {
    to = model_.Length();  // down from the last line: the end
  } else if (lines < 0 && line == 0) {
    to = 0;  // up from the first: the start
  } else {
    const std::int64_t target =
        std::clamp<std::int64_t>(static_cast<std::int64_t>(line) + lines, 0,
                                 static_cast<std::int64_t>(layout.LineCount() - 1));
    to = OffsetAtX(static_cast<std::uint64_t>(target), x);
  }
  const bool selected = model_.HasSelection();
  model_.MoveCaret(to, extend);
  CaretMoved(false, selected);
  desiredX_ = x;
}

// Has no case for moves by lines or for edits, which Execute handles itself. The default stands
// for the two text end commands, so a command passed here without a case would jump to the end.
std::uint64_t OutputAreaController::MoveTarget(Command command) const {
  const std::uint64_t caret = model_.Caret();
  switch (command) {
    case Command::kCharLeft:
    case Command::kCharLeftExtend:
      return model_.PreviousCharacter(caret);
    case Command::kCharRight:
    case Command::kCharRightExtend:
      return model_.NextCharacter(caret);
    case Command::kWordLeft:
    case Command::kWordLeftExtend:
      return model_.PreviousWordStart(caret);
    case Command::kWordRight:
    case Command::kWordRightExtend:
      return model_.NextWordStart(caret);
    case Command::kLineStart:
    case Command::kLineStartExtend:
      return Layout().LineStart(Layout().LineOf(caret));
    case Command::kLineEnd:
    case Command::kLineEndExtend:
      return LineEndForCaret(Layout().LineOf(caret));
    case Command::kTextStart:
    case Command::kTextStartExtend:
      return 0;
    default:
      return model_.Length();
  }
}

// --- Keys and commands ----------------------------------------------------------------

Point OutputAreaController::KeyboardMenuPlace() const {
  const CharacterPlace caret = PlaceOf(model_.Caret());
  // The menu opens under the caret's line. When the caret is above the view, RowTop gives -height
  // and the sum is 0, the top edge; when it is below, the menu opens at the bottom edge.
  return {caret.x, std::clamp(caret.top + caret.height, 0, host_.ClientHeight())};
}

// Returns whether the key was used. On false nothing has been changed, and the press is still the
// caller's to handle.
bool OutputAreaController::KeyDown(const KeyPress& press) {
  if (press.key && OpensContextMenu(*press.key)) {
    const Point at = KeyboardMenuPlace();
    host_.ShowContextMenu(at.x, at.y);
    return true;
  }
  const std::optional<Command> command = CommandFor(press);
  if (!command) return false;
  Execute(*command);
  return true;
}

void OutputAreaController::Execute(Command command) {
  const bool extend = Extends(command);
  const auto page = static_cast<std::int64_t>(VisibleLineCount());
  switch (command) {
    case Command::kCharLeft:
    case Command::kCharRight:
      // With 3 to 8 selected, Left puts the caret at 3 and Right at 8, without a further step. The
      // extending forms are not caught here and reach the default case.
      if (model_.HasSelection()) {
        // Left and Right first close a selection at its own end.
        return MoveCaret(
            command == Command::kCharLeft ? model_.SelectionStart() : model_.SelectionEnd(), false);
      }
      return MoveCaret(MoveTarget(command), false);
    case Command::kLineUp:
    case Command::kLineUpExtend:
      return MoveByLines(-1, extend);
    case Command::kLineDown:
    case Command::kLineDownExtend:
      return MoveByLines(1, extend);
    case Command::kPageUp:
    case Command::kPageUpExtend:
      // The view goes a page first and the caret follows by as many lines, so the caret tends to
      // keep its row on screen. Near the ends the view may stop sooner, and CaretMoved then keeps
      // the caret in sight.
      ScrollToLine(topLine_ > static_cast<std::uint64_t>(page) ? topLine_ - page : 0);
      return MoveByLines(-page, extend);
    case Command::kPageDown:
    case Command::kPageDownExtend:
      ScrollToLine(topLine_ + static_cast<std::uint64_t>(page));
      return MoveByLines(page, extend);
    case Command::kDeleteBack:
      return Erase(true);
    case Command::kDeleteForward:
      return Erase(false);
    case Command::kDeleteWordBack:
      return EraseWord(true);
    case Command::kDeleteWordForward:
      return EraseWord(false);
    case Command::kDeleteSelection:
      return DeleteSelection();
    case Command::kUndo:
      return Undo();
    case Command::kRedo:
      return Redo();
    case Command::kCut:
      return Cut();
    case Command::kCopy:
      return Copy();
    case Command::kPaste:
      return Paste();
    case Command::kSelectAll:
      return Select(0, model_.Length());
    // The remaining moves, with and without extension, differ in their target and in the flag
    // worked out above.
    default:
      return MoveCaret(MoveTarget(command), extend);
  }
}

// --- Edits ----------------------------------------------------------------------------

TypeResult OutputAreaController::Type(std::string_view text) {
  // All three forms of a typed line break go into the text as a single "\n", so it takes up one
  // character of the room.
  if (text == "\r" || text == "\n" || text == "\r\n") {
    // Without WantReturns the typed line break is dropped, and nothing else
    // happens.
    if (!wantReturns_) return TypeResult::kDropped;
    text = "\n";
  } else if (text == "\t") {
    if (!wantTabs_) return TypeResult::kNotText;  // Tab moves the focus
  } else if (text.empty() || HoldsControlCharacter(text)) {
    return TypeResult::kNotText;
  }
  // Read before the insertion, which replaces the selection; CaretMoved needs to know that there
  // was one.
  const bool selected = model_.HasSelection();
  KeepPrimaryText();
  if (!model_.Insert(text, /*typed=*/true)) {
    NoRoom();  // the area is full
    return TypeResult::kRefused;
  }
  desiredX_ = -1;
  CaretMoved(true, selected);
  return TypeResult::kTyped;
}

std::uint64_t OutputAreaController::WholeCharactersWithin(std::string_view text,
                                                          std::uint64_t room) const {
  // The characters as they would stand in the text: the insertion's first
  // code points may join the ones before it.
  const std::uint64_t at = model_.SelectionStart();
  // A short stretch before the insertion is enough to see whether its first code points join what
  // stands there, and it keeps the cost apart from the text's length.
  const std::uint64_t from = at > kInsertionContext ? at - kInsertionContext : 0;
  const std::u32string before = DecodeUtf8(model_.Text().Read(from, at - from));
  // The code point after the last that fits tells whether a character ends
  // there.
  const std::u32string inserted = DecodeUtf8(FirstCharacters(text, room + 1));
  // When the context does not begin at the start of the text, it may begin inside a character, so
  // its first code point is not claimed as a start.
  const std::vector<bool> starts = ClusterStarts(before + inserted, /*startsCluster=*/from == 0);
  std::uint64_t taken = std::min<std::uint64_t>(room, inserted.size());
  // Nothing is cut off here, and starts would have no entry at that index. Otherwise the count
  // goes back to a character's start: with room for 3, "abe" and a combining accent decode to 4
  // code points, the accent starts no character, and 2 are taken.
  if (taken == inserted.size()) return taken;
  while (taken > 0 && !starts[before.size() + taken]) --taken;
  return taken;
}

// Says that room has run out even when part of the text goes in. If not one whole character fits,
// text becomes empty and the model stays as it was, its selection included.
void OutputAreaController::InsertAsMuchAsFits(std::string_view text) {
  const std::uint64_t room = model_.Room();
  if (CountCharacters(text) > room) {
    // As much as fits, like typing it until the area is full, and no part of
    // a character.
    NoRoom();
    text = FirstCharacters(text, WholeCharactersWithin(text, room));
  }
  if (text.empty()) return;
  const bool selected = model_.HasSelection();
  KeepPrimaryText();
  model_.Insert(text);
  desiredX_ = -1;
  CaretMoved(true, selected);
}

// All or nothing, unlike a paste: a text that does not fit is refused whole. Anchor and caret are
// saved apart and not as start and end, so a refusal also restores the direction of the selection.
bool OutputAreaController::Replace(std::uint64_t from, std::uint64_t count, std::string_view text) {
  const std::uint64_t anchor = model_.Anchor();
  const std::uint64_t caret = model_.Caret();
  const bool selected = model_.HasSelection();
  KeepPrimaryText();
  model_.Select(from, from + count);
  if (!model_.Insert(text)) {
    model_.Select(anchor, caret);  // refused: nothing changes
    NoRoom();
    return false;
  }
  desiredX_ = -1;
  CaretMoved(true, selected);
  return true;
}

void OutputAreaController::NoRoom() {
  host_.Beep();
  host_.Announce(NoRoomMessage(host_.FormatCount(model_.MaxLength())));
}

void OutputAreaController::Erase(bool backward) {
  const bool selected = model_.HasSelection();
  KeepPrimaryText();
  // When the model had nothing to erase, no change is told and the remembered column stays.
  if (!model_.Erase(backward)) return;
  desiredX_ = -1;
  CaretMoved(true, selected);
}

void OutputAreaController::EraseWord(bool backward) {
  // A selection that is already there is deleted in place of a word. Otherwise the word is
  // selected and deleted the same way. If the word boundary is the caret itself, the selection is
  // empty and nothing happens.
  if (!model_.HasSelection()) {
    const std::uint64_t caret = model_.Caret();
    model_.Select(caret, backward ? model_.PreviousWordStart(caret) : model_.NextWordStart(caret));
  }
  DeleteSelection();
}

void OutputAreaController::DeleteSelection() {
  // The test matters: without a selection, Erase would take the character before the caret.
  if (model_.HasSelection()) Erase(true);
}

void OutputAreaController::Undo() {
  const bool selected = model_.HasSelection();
  KeepPrimaryText();
  if (!model_.Undo()) return;
  desiredX_ = -1;
  CaretMoved(true, selected);
}

void OutputAreaController::Redo() {
  const bool selected = model_.HasSelection();
  KeepPrimaryText();
  if (!model_.Redo()) return;
  desiredX_ = -1;
  CaretMoved(true, selected);
}

void OutputAreaController::Copy() {
  if (!model_.HasSelection()) return;
  const std::uint64_t selected = model_.SelectionLength();
  // Checked before the selected text is read, so a huge selection is not built up as a string just
  // to be turned down. The clipboard keeps what it had.
  if (selected > kCopyLimit) {
    host_.Beep();
    throw TooMuchToCopy(host_.FormatCount(selected), host_.FormatCount(kCopyLimit));
  }
  if (!host_.SetClipboardText(model_.SelectedText())) host_.Beep();
}

void OutputAreaController::Cut() {
  if (!model_.HasSelection()) return;
  const std::uint64_t selected = model_.SelectionLength();
  if (selected > kCopyLimit) {
    host_.Beep();
    throw TooMuchToCopy(host_.FormatCount(selected), host_.FormatCount(kCopyLimit));
  }
  // The clipboard comes first and the deletion last, so a refusal leaves the text in the area.
  if (!host_.SetClipboardText(model_.SelectedText())) {
    host_.Beep();  // nothing taken, so nothing deleted
    return;
  }
  DeleteSelection();
}

void OutputAreaController::Paste() {
  // The host is told how much can be used. With no text from the clipboard, the selection is left
  // alone.
  const std::optional<std::string> text = host_.ClipboardText(model_.Room());
  if (text) InsertAsMuchAsFits(*text);
}

// --- Assistive technology -------------------------------------------------------------

const AccessibleText& OutputAreaController::Offered() const {
  // Brought up to date at each call, so readers get the present text, caret and lines. The
  // reference is to the controller's own object, which later calls change.
  offered_.Follow(model_, Layout(), textVersion_);
  return offered_;
}

std::string OutputAreaController::CaretPosition() const {
  const LineLayout& layout = Layout();
  // On the one line there is, there is nothing to tell.
  if (layout.LineCount() <= 1) return std::string();
  return TextOf(ProgramText::kCaretPosition, Language::kMacedonian,
                {host_.FormatCount(layout.LineOf(model_.Caret()) + 1),
                 host_.FormatCount(layout.LineCount())});
}

// Works out what is new by comparing with what was told last, and then remembers the present
// state. Calling it uses the news up, so its result has to be passed on.
AccessibilityNews OutputAreaController::TakeAccessibilityNews(unsigned changes) {
  const AccessibleText& offered = Offered();
  AccessibilityNews news;
  news.text = offered_.TakeChange();
  news.caretMoved = (changes & OutputAreaHost::kCaretMoved) != 0;
  if ((changes & (OutputAreaHost::kCaretMoved | OutputAreaHost::kSelectionChanged)) != 0) {
    // A selection, and the end of one.
    const AccessibleText::Range selected = offered.Selection();
    const bool selects = selected.start != selected.end;
    // With toldSelection_ the end of a selection is told once; later caret moves without a
    // selection are not told as selection changes.
    news.selectionChanged = selects || toldSelection_;
    toldSelection_ = selects;
  }
  std::optional<Point> place;
  if (focused_) {
    const CharacterPlace at = PlaceOf(model_.Caret());
    place = Point{at.x, at.top};
  }
  // Without the focus there is no place, and none is remembered. When the focus comes back, the
  // caret counts as moved even if it stands where it did.
  news.caretPlaceMoved = place && place != toldCaretPlace_;
  toldCaretPlace_ = place;
  if (focused_) {
    const std::pair ends{model_.SelectionStart(), model_.SelectionEnd()};
    // Plain caret moves are left out: from (5,5) to (7,7) is no news, while (5,5) to (5,8) and
    // (5,8) to (8,8) are. Without the focus the remembered ends stay as they were.
    news.selectionEndsMoved =
        ends != toldSelectionEnds_ &&
        (toldSelectionEnds_.first != toldSelectionEnds_.second || ends.first != ends.second);
    toldSelectionEnds_ = ends;
  }
  std::string position = CaretPosition();
  news.positionChanged = position != toldPosition_;
  toldPosition_ = std::move(position);
  return news;
}

// --- Mouse ----------------------------------------------------------------------------

bool OutputAreaController::OnSelection(Point point) const {
  if (!model_.HasSelection()) return false;
  const std::uint64_t at = OffsetAt(point);
  const std::uint64_t from = model_.SelectionStart();
  const std::uint64_t to = model_.SelectionEnd();
  // Both ends pass here, since OffsetAt gives the nearest boundary and a point over the last
  // selected character may give the end itself.
  if (at < from || at > to) return false;
  // The nearest boundary may be an edge of the selection: the point must be
  // over a selected character, on the same line.
  const int x = point.x;
  if (at == from && (x < PlaceOf(from).x || Layout().LineOf(from) != Layout().LineOf(to - 1))) {
    return x >= PlaceOf(from).x && at < to;
  }
  // With the selection's end at x = 60, a point at 58 is on it and one at 62 is not. When the end
  // is the start of the next line, nothing on that line is selected, so the answer is no.
  if (at == to) return x < PlaceOf(to).x && Layout().LineOf(to) == Layout().LineOf(to - 1);
  return true;
}

void OutputAreaController::MouseDown(Point point, bool extend) {
  // A composition is committed where it began before the click moves the
  // caret, as in the desktop's own text controls.
  if (!composition_.empty()) host_.CommitComposition();
  host_.CaptureMouse(true);
  lastMouse_ = point;
  if (!extend && OnSelection(point)) {
    // Perhaps a drag of the selection, which stays until it is clear.
    pressOnSelection_ = point;
    return;
  }
  // Set before the caret moves, so that CaretMoved holds back the primary selection until MouseUp.
  selecting_ = true;
  MoveCaret(OffsetAt(point), extend);
}

// Keeps y within the rows shown whole, so a drag beyond an edge selects up to the line there and
// does not scroll by itself. With 10 rows of 16 pixels, y runs from kMargin to kMargin + 159. x is
// left as it is.
Point OutputAreaController::WithinShownLines(Point point) const {
  const int height = std::max(1, host_.LineHeight());
  const int lastRow = static_cast<int>(VisibleLineCount()) - 1;
  point.y = std::clamp(point.y, kMargin, kMargin + lastRow * height + height - 1);
  return point;
}

void OutputAreaController::MouseMove(Point point) {
  if (pressOnSelection_) {
    // The distance is the sum of both directions: 2 across and 3 down make 5. Until it reaches the
    // host's limit the press may still turn out to be a click, and nothing changes.
    const int moved =
        std::abs(point.x - pressOnSelection_->x) + std::abs(point.y - pressOnSelection_->y);
    if (moved >= host_.DragStartDistance()) DragSelection();
    return;
  }
  if (!selecting_) return;
  // The point is kept as it came, outside the area too, because AutoScrollTick reads from it which
  // way to scroll while the mouse rests.
  lastMouse_ = point;
  // Beyond an edge the selection reaches the line shown there; the text
  // scrolls on by ticks, a line each.
  MoveCaret(OffsetAt(WithinShownLines(point)), true);
  // Beyond the top or bottom edge the text scrolls while the button is down.
  const bool outside = point.y < 0 || point.y >= host_.ClientHeight();
  // autoScrolling_ makes the host start and stop its ticks once per crossing of the edge, not at
  // every mouse move.
  if (outside && !autoScrolling_) {
    autoScrolling_ = true;
    host_.StartAutoScroll();
  } else if (!outside && autoScrolling_) {
    autoScrolling_ = false;
    host_.StopAutoScroll();
  }
}

void OutputAreaController::MouseUp() {
  if (const std::optional<Point> press = std::exchange(pressOnSelection_, std::nullopt)) {
    // A click on the selection, not a drag: the caret goes there.
    host_.CaptureMouse(false);
    return MoveCaret(OffsetAt(*press), false);
  }
  // A release that ends neither a press on the selection nor a selecting drag does nothing, such
  // as one that comes after DragSelection has cleared the press.
  if (!std::exchange(selecting_, false)) return;
  if (std::exchange(autoScrolling_, false)) host_.StopAutoScroll();
  host_.CaptureMouse(false);
  if (model_.HasSelection()) OfferPrimary();
}

void OutputAreaController::DragSelection() {
  // Cleared first, so that a mouse move or release arriving later neither starts a second drag nor
  // moves the caret.
  pressOnSelection_.reset();
  host_.CaptureMouse(false);  // the drag has the mouse now
  const std::uint64_t selected = model_.SelectionLength();
  if (selected > kCopyLimit) {
    host_.Beep();  // no more goes out than a copy takes
    throw TooMuchToCopy(host_.FormatCount(selected), host_.FormatCount(kCopyLimit));
  }
  const std::uint64_t from = model_.SelectionStart();
  const std::uint64_t to = model_.SelectionEnd();
  // While this is set, DropEffectFor and Drop know the text as the area's own. It is cleared on
  // every way out, an exception included, or a later drop from elsewhere would be taken for a move
  // within the area.
  dragged_ = DraggedRange{from, to, false};
  DropEffect done = DropEffect::kNone;
  try {
    done = host_.DragText(model_.SelectedText());
  } catch (...) {
    dragged_.reset();
    throw;
  }
  // Drop may have set movedWithin while DragText ran. The text then stands in its new place
  // already, and deleting the old range would take other characters.
  const DraggedRange drag = *std::exchange(dragged_, std::nullopt);
  // Moved to another program, which took it all: it leaves the area. The
  // text is as it was, as nothing else runs while the drag does.
  if (done == DropEffect::kMove && !drag.movedWithin) {
    const bool selected = model_.HasSelection();
    KeepPrimaryText();
    model_.Select(drag.from, drag.to);
    model_.Erase(true);
    desiredX_ = -1;
    CaretMoved(true, selected);
  }
}

void OutputAreaController::MiddleClick(Point point) {
  if (!host_.HasPrimarySelection()) return;
  if (!composition_.empty()) host_.CommitComposition();
  const std::uint64_t at = OffsetAt(point);
  // Read first: the area's own selection may be what is pasted.
  const bool selected = model_.HasSelection();
  // Counted with DropRoom because the caret move below closes the selection, so the paste does not
  // replace it and gains no room from it.
  const std::uint64_t room = DropRoom();
  const std::optional<std::string> text = host_.PrimarySelectionText(room);
  model_.MoveCaret(at, false);
  desiredX_ = -1;
  // Without text the click still places the caret, and that has to be told.
  if (!text || text->empty()) return CaretMoved(false, selected);
  InsertAsMuchAsFits(*text);
}

void OutputAreaController::OfferPrimary() {
  if (!host_.HasPrimarySelection() || model_.SelectionLength() > kCopyLimit) return;
  const std::uint64_t from = model_.SelectionStart();
  const std::uint64_t to = model_.SelectionEnd();
  // The same range of the same text is not offered twice. Once its text has been kept for an edit,
  // the selection is offered anew.
  if (primary_ && !primary_->kept && primary_->from == from && primary_->to == to &&
      primary_->textVersion == textVersion_) {
    return;
  }
  // Holds the range and the version but no text: the characters are read when somebody asks for
  // them or when an edit is about to change them.
  primary_ = OfferedPrimary{from, to, textVersion_, std::nullopt};
  host_.OfferPrimarySelection();
}

// Has to run before the model changes, while the offered range still names the offered characters.
// An offer of 10 to 20 made at version 7 is read out here, and it can still be given after the
// edit has made the version 8.
void OutputAreaController::KeepPrimaryText() {
  if (!primary_ || primary_->kept || primary_->textVersion != textVersion_) return;
  primary_->kept = model_.Text().Read(primary_->from, primary_->to - primary_->from);
}

std::optional<std::string> OutputAreaController::PrimaryText() const {
  if (!primary_) return std::nullopt;
  if (primary_->kept) return primary_->kept;
  // The range belongs to an earlier text whose characters were not kept, so reading it now would
  // give other ones.
  if (primary_->textVersion != textVersion_) return std::nullopt;
  return model_.Text().Read(primary_->from, primary_->to - primary_->from);
}

void OutputAreaController::AutoScrollTick() {
  if (!selecting_) return;
  // Scrolls first and then extends the selection, so the caret goes to the line that has just come
  // into view. This goes on while the mouse rests outside the area.
  if (lastMouse_.y < 0 && topLine_ > 0) ScrollToLine(topLine_ - 1);
  if (lastMouse_.y >= host_.ClientHeight()) ScrollToLine(topLine_ + 1);
  MoveCaret(OffsetAt(WithinShownLines(lastMouse_)), true);
}

void OutputAreaController::DoubleClick(Point point) {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  model_.WordAround(OffsetAt(point), start, end);
  Select(start, end);
}

// --- Dropping ---------------------------------------------------------------------

std::uint64_t OutputAreaController::DropRoom() const noexcept {
  // A maximum of 0 means no limit. Otherwise a selection counts as staying, since a drop goes in
  // beside it: with a limit of 100 and 98 characters there is room for 2. The comparison keeps the
  // subtraction from wrapping.
  if (model_.MaxLength() == 0) return ~std::uint64_t{0};
  return model_.Length() >= model_.MaxLength() ? 0 : model_.MaxLength() - model_.Length();
}

DropEffect OutputAreaController::DropEffectFor(DropEffect requested) const {
  // A full area takes nothing, so the source keeps its text.
  return DropRoom() == 0 ? DropEffect::kNone : requested;
}

DropEffect OutputAreaController::DropEffectFor(std::string_view text, Point at,
                                               DropEffect requested) const {
  if (text.empty() || requested == DropEffect::kNone) return DropEffect::kNone;
  if (dragged_) {
    // The area's own selection: onto itself it goes nowhere; moved within,
    // the length stays, so the limit takes nothing off it.
    const std::uint64_t to = OffsetAt(at);
    // Both edges count as the selection itself, since moving it to either would leave the text as
    // it was.
    if (to >= dragged_->from && to <= dragged_->to) return DropEffect::kNone;
    if (requested == DropEffect::kMove) return DropEffect::kMove;
  }
  if (DropEffectFor(requested) == DropEffect::kNone) return DropEffect::kNone;
  // When part of the text would be left out, a move becomes a copy, so that the source does not
  // delete what was not taken: 20 characters moved into room for 5 give kCopy.
  return CountCharacters(text) <= DropRoom() ? requested : DropEffect::kCopy;
}

DropEffect OutputAreaController::Drop(std::string_view text, Point at, DropEffect requested) {
  const DropEffect effect = DropEffectFor(text, at, requested);
  if (effect == DropEffect::kNone) return effect;
  // An offset in the text as it stands, with the dragged range still in its old place. It has to
  // be found before anything moves.
  const std::uint64_t to = OffsetAt(at);
  if (dragged_ && effect == DropEffect::kMove) {
    // Moved within the area: out of its place, into the new one, selected
    // there.
    const bool selected = model_.HasSelection();
    KeepPrimaryText();
    model_.MoveText(dragged_->from, dragged_->to, to);
    dragged_->movedWithin = true;
    desiredX_ = -1;
    CaretMoved(true, selected);
    return effect;
  }
  // Closes the selection at the drop point first; otherwise the insertion would replace the
  // selected text.
  MoveCaret(to, false);
  InsertAsMuchAsFits(text);
  return effect;
}

}  // namespace text_model
