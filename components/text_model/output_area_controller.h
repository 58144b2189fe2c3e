#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "components/text_model/accessible_text.h"
#include "components/text_model/edit_model.h"
#include "components/text_model/line_layout.h"
#include "components/text_model/output_area_commands.h"
#include "components/text_model/output_area_host.h"
#include "components/text_model/scrolling.h"
#include "listing/area_text.h"

namespace text_model {

// A point in the area's client coordinates, in pixels.
struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Where the boundary before a character is drawn: its x, and the top and
// height of its line.
struct CharacterPlace {
  int x = 0;
  int top = 0;
  int height = 0;
};

// One line as the area paints it, at (kMargin, y): its characters without
// its line break, the selected ones [selectionFrom, selectionTo) when the
// selection shows, and the caret's index on the caret's line.
struct PaintedLine {
  std::uint64_t line = 0;
  int y = 0;
  std::string text;
  std::uint64_t selectionFrom = 0;
  std::uint64_t selectionTo = 0;
  std::optional<std::uint64_t> caret;
  // An input method's composition shown at the caret, [compositionFrom,
  // compositionTo) of text, underlined; the caret is then the input
  // method's own, inside it.
  std::uint64_t compositionFrom = 0;
  std::uint64_t compositionTo = 0;
};

// An entry of the context menu; no command for a separator.
struct MenuEntry {
  std::optional<Command> command;
  bool enabled = false;
};

// How a typed text was taken: it changed the text, it was refused for want
// of room, it was a line break or tab the area does not want and dropped,
// or it is no text to type (a control character) and the key goes on.
enum class TypeResult { kTyped, kRefused, kDropped, kNotText };

// What assistive technology is to be told after a change, against what it
// was told last; each back end translates it into its system's events.
struct AccessibilityNews {
  // The offered text changed: an edit (edited), or a window that moved with
  // the caret over the same text.
  std::optional<AccessibleText::Change> text;
  // The caret moved within the text.
  bool caretMoved = false;
  // A selection is made, changed or ended.
  bool selectionChanged = false;
  // With the focus, the caret stands elsewhere on screen than last told, or
  // the area has just taken the focus.
  bool caretPlaceMoved = false;
  // With the focus, the selection's ends moved since last told, and a
  // selection is or was there: a caret that only moves is not one.
  bool selectionEndsMoved = false;
  // The caret's position in the whole text (CaretPosition) reads otherwise
  // than last told.
  bool positionChanged = false;
};

// Scroll bar requests.
enum class ScrollRequest { kLineUp, kLineDown, kPageUp, kPageDown, kTop, kBottom };

// The multi-line output area without a window system: the text with its
// caret, selection and undo (EditModel), its lines at the area's width
// (LineLayout), the scroll position, and every decision on keys, typing,
// the clipboard, the mouse, the wheel, the scroll bar, the context menu and
// drops. A back end hands it its window's events and paints what it says;
// the controller asks the back end for what only a window system has
// through OutputAreaHost.
//
// Every operation costs the same on any length of text: the layout is
// arithmetic on the text's pieces, and only lines on screen are read.
//
// A command's text (SetText) is taken at once and shown when control is back
// in the event loop, so that a listing that stores a text per number costs
// nothing more per number. What the user types, pastes or drops is held to
// MaxLength characters in all.
//
// Operations that fail throw (a copy over the copy limit); the back end's
// event dispatch shows the error.
class OutputAreaController {
 public:
  // Between the area's edge and its text, in pixels.
  static constexpr int kMargin = 4;
  // How often the text scrolls while the mouse selects beyond an edge.
  static constexpr int kAutoScrollMilliseconds = 50;

  explicit OutputAreaController(OutputAreaHost& host) : host_(host) {}
  OutputAreaController(const OutputAreaController&) = delete;
  OutputAreaController& operator=(const OutputAreaController&) = delete;

  // --- Settings
  std::uint64_t MaxLength() const noexcept { return model_.MaxLength(); }
  void SetMaxLength(std::uint64_t maxLength) noexcept { model_.SetMaxLength(maxLength); }
  bool WantReturns() const noexcept { return wantReturns_; }
  void SetWantReturns(bool wantReturns) noexcept { wantReturns_ = wantReturns; }
  bool WantTabs() const noexcept { return wantTabs_; }
  void SetWantTabs(bool wantTabs) noexcept { wantTabs_ = wantTabs; }
  bool HideSelection() const noexcept { return hideSelection_; }
  void SetHideSelection(bool hideSelection);

  // --- The text as commands see it: clear, read, replace.
  const listing::AreaText& Text() const noexcept { return model_.Text(); }
  void SetText(listing::AreaText&& text) {
    KeepPrimaryText();
    model_.SetText(std::move(text));
    topLine_ = 0;
    desiredX_ = -1;
    TextReplaced();
  }
  void Clear() { SetText(listing::AreaText()); }
  // A listing's store in place (listing::ListRange) stores the whole text
  // once per number. After its first store (the general way, SetText), each
  // further one changes only the text and its count of changes: the caret
  // and the anchor are at the start already, the view is at the top with
  // its layout stale and its refresh on the way, and there is no history to
  // forget. So the area lends its text growable only in that state, and
  // taking it back in place is those two writes, which the listing's loop
  // holds in registers. In any other state the step goes the general way.
  listing::AreaText::Lent LendText() const noexcept {
    // Read whole, not in turn: a listing's loop then reads it once.
    return model_.LendText((topLine_ == 0) & layoutStale_ & refreshPending_);
  }
  void SetTextInPlace(const listing::AreaText::Lent& text) noexcept {
    model_.SetTextInPlace(text);
    ++textVersion_;
  }

  // --- What the view shows
  const EditModel& Model() const noexcept { return model_; }
  const LineLayout& Layout() const;
  std::uint64_t TopLine() const noexcept { return topLine_; }
  std::uint64_t VisibleLineCount() const;
  // Counts the changes of the text, so that readers know when to read again.
  std::uint64_t TextVersion() const noexcept { return textVersion_; }
  bool Focused() const noexcept { return focused_; }
  bool ShowsSelection() const noexcept { return focused_ || !hideSelection_; }
  // A line's characters without its line break, as shown.
  std::string LineText(std::uint64_t line) const;
  // Where the boundary before offset is drawn; the top is held to just
  // outside the client area for lines off screen.
  CharacterPlace PlaceOf(std::uint64_t offset) const;
  // The offset nearest to a point.
  std::uint64_t OffsetAt(Point point) const;
  // The lines that meet the client area's rows [top, bottom).
  std::vector<PaintedLine> LinesToPaint(int top, int bottom) const;
  // The context menu's entries, in order, with whether each can be chosen.
  std::vector<MenuEntry> ContextMenu() const;
  // Where a context menu opened from the keyboard stands: below the caret.
  Point KeyboardMenuPlace() const;

  // --- Events
  // The refresh RequestRefresh asked for.
  void Refresh();
  // The client size, the line height or the measurer changed.
  void SizeChanged();
  void FocusChanged(bool focused);
  // A key; false when it is not the area's, and goes on to the window.
  // The context menu's keys open it at KeyboardMenuPlace.
  bool KeyDown(const KeyPress& press);
  void Execute(Command command);
  // What a key typed (UTF-8).
  TypeResult Type(std::string_view text);
  // Text to insert at the caret as if typed until the area is full: a
  // paste, an input method's text. What is taken ends where a character
  // ends, as the caret steps (a letter keeps its accents, an emoji sequence
  // stays whole); beeps when not all of it fits.
  void InsertAsMuchAsFits(std::string_view text);
  void MouseDown(Point point, bool extend);
  void MouseMove(Point point);
  void MouseUp();
  void DoubleClick(Point point);
  void AutoScrollTick();
  // The wheel turned by delta, 120 a notch, positive away from the user.
  void Wheel(int delta);
  void ScrollBy(ScrollRequest request);
  // The user moved the scroll bar's thumb to position. While tracking, the
  // bar is where the user holds it and is not set again.
  void ScrollToBarPosition(int position, bool tracking);
  // The thumb let go after tracking: the view stays where tracking took it,
  // and the bar is set to say so.
  void EndThumbTracking();
  // The effect a drop would have, given the effect its source and keys ask
  // for; kNone when it would take nothing. Before its text is known.
  DropEffect DropEffectFor(DropEffect requested) const;
  // The effect a drop of text at a point would have: kNone for no text, a
  // full area or a drag of the area's own selection onto itself; kCopy when
  // only a part would be taken, since the source must then keep all of it.
  // What the source is told while the drag is over the area, as some
  // sources take the last word before the drop for the drop's.
  DropEffect DropEffectFor(std::string_view text, Point at, DropEffect requested) const;
  // Drops text at a point: the effect it had, as DropEffectFor says. The
  // area's own selection dropped elsewhere in it moves there (kMove) or is
  // copied there.
  DropEffect Drop(std::string_view text, Point at, DropEffect requested);

  // --- Assistive technology
  // The text offered to it (accessible_text.h), brought up to the area.
  const AccessibleText& Offered() const;
  // How far the offered window reaches, as the back end's readers read on
  // (AccessibleText::Reach); before anything is offered.
  void SetOfferedReach(AccessibleText::Reach reach) noexcept { offered_.SetReach(reach); }
  // What to tell it after the host heard of changes (OutputAreaHost::
  // AccessibilityChanged); afterwards all of it counts as told. A back end
  // asks whenever a reader may listen, and need not otherwise.
  AccessibilityNews TakeAccessibilityNews(unsigned changes);
  // Where the caret is in the whole text, as a screen reader's "where am I"
  // tells it: its wrapped line and the lines in all, counted from one, in
  // the program's words; nothing for a text of one line. The offered window
  // counts from its own start; this is the one place that tells the whole.
  std::string CaretPosition() const;
  // An input method's composition (preedit): the text it composes, shown at
  // the caret and not yet the area's, with its own caret (characters into
  // it); empty when it ends. What it commits comes as InsertAsMuchAsFits.
  void Compose(std::string_view text, std::uint64_t caret);
  const std::string& Composition() const noexcept { return composition_; }
  // Where the caret is drawn, inside a composition while there is one: the
  // input method's candidate window goes there.
  CharacterPlace CaretPlace() const;

  // The middle button clicked at a point: on a desktop with a primary
  // selection, it is pasted there, as much as fits.
  void MiddleClick(Point point);
  // The text of the selection offered as the primary selection, as it was
  // when offered; nothing once it is gone or larger than a copy may be.
  std::optional<std::string> PrimaryText() const;

  // --- Edits as the user makes them, for assistive technology: undoable.
  void Select(std::uint64_t anchor, std::uint64_t caret);
  // The same, set by a reader through offsets of the offered window, which
  // it keeps as it is while the caret stays there
  // (AccessibleText::ReaderPlacedCaret).
  void SelectForReader(std::uint64_t anchor, std::uint64_t caret);
  // Replaces count characters at from; false, changing nothing, when the
  // result would not fit MaxLength.
  bool Replace(std::uint64_t from, std::uint64_t count, std::string_view text);

 private:
  // Input refused or cut short for want of room: the beep, and a screen
  // reader's words for it.
  void NoRoom();
  void TextReplaced() {
    layoutStale_ = true;
    ++textVersion_;
    if (!refreshPending_) {
      refreshPending_ = true;
      host_.RequestRefresh();
    }
  }
  std::uint64_t MaxTopLine() const;
  void UpdateScrollBar();
  void ScrollToLine(std::uint64_t line);
  bool CaretOnScreen() const;
  void EnsureCaretVisible();

  // After the user moved the caret or edited: keep the caret in view,
  // repaint, tell the host and assistive technology.
  void CaretMoved(bool textChanged, bool selectionBefore);
  void Select(std::uint64_t anchor, std::uint64_t caret, bool byReader);
  void MoveCaret(std::uint64_t to, bool extend);
  void MoveByLines(std::int64_t lines, bool extend);
  std::uint64_t LineEndForCaret(std::uint64_t line) const;
  std::uint64_t MoveTarget(Command command) const;
  void Erase(bool backward);
  void EraseWord(bool backward);
  void DeleteSelection();
  void Undo();
  void Redo();
  void Cut();
  void Copy();
  void Paste();
  // How many of text's first code points, at most room, end where a
  // character ends once inserted in place of the selection.
  std::uint64_t WholeCharactersWithin(std::string_view text, std::uint64_t room) const;
  // The characters a drop may add: a drop inserts, it replaces nothing.
  std::uint64_t DropRoom() const noexcept;
  // Whether a press at point is on the selected characters.
  bool OnSelection(Point point) const;
  // Runs a drag of the selection, the mouse having moved far enough.
  void DragSelection();
  // The selection the user made becomes the primary selection; the text it
  // offers is kept once the text changes.
  void OfferPrimary();
  void KeepPrimaryText();
  // The point moved up or down onto the nearest line on screen.
  Point WithinShownLines(Point point) const;
  int XOf(std::uint64_t offset) const;
  // The top of a line's row, held to just outside the client area.
  int RowTop(std::uint64_t line) const;
  // The text with the composition at the caret, laid out at the width.
  const LineLayout& ComposedLayout() const;
  std::uint64_t OffsetAtX(std::uint64_t line, int x) const;

  OutputAreaHost& host_;
  bool wantReturns_ = true;
  bool wantTabs_ = false;
  bool hideSelection_ = true;

  EditModel model_;
  mutable LineLayout layout_;
  mutable bool layoutStale_ = true;
  std::uint64_t textVersion_ = 0;
  std::uint64_t topLine_ = 0;
  bool refreshPending_ = false;
  int resizing_ = 0;    // SizeChanged nested by a scroll bar that came or went
  int settingBar_ = 0;  // within the host's SetScrollBar
  int desiredX_ = -1;   // kept across Up and Down; -1: take the caret's

  bool focused_ = false;
  bool selecting_ = false;  // the left button is down over the text
  bool autoScrolling_ = false;
  Point lastMouse_;

  // What assistive technology is offered, and was last told of beside the
  // offered text's own changes: whether a selection showed, and where the
  // caret stood while the area had the focus.
  mutable AccessibleText offered_;
  bool toldSelection_ = false;
  std::string toldPosition_;
  std::optional<Point> toldCaretPlace_;
  std::pair<std::uint64_t, std::uint64_t> toldSelectionEnds_{0, 0};
  // A press on the selection: a drag once the mouse moves far enough, a
  // click where it was pressed when the button goes up before that.
  std::optional<Point> pressOnSelection_;
  // While the selection is dragged: what it was, and whether it was
  // dropped and moved within the area.
  struct DraggedRange {
    std::uint64_t from;
    std::uint64_t to;
    bool movedWithin;
  };
  std::optional<DraggedRange> dragged_;
  // The range offered as the primary selection, and its text once the
  // text changed after it was offered.
  struct OfferedPrimary {
    std::uint64_t from;
    std::uint64_t to;
    std::uint64_t textVersion;
    std::optional<std::string> kept;
  };
  std::optional<OfferedPrimary> primary_;
  std::string composition_;
  std::uint64_t compositionCaret_ = 0;
  // The composed text and its layout, for the text's version, the caret
  // and the width they were made for.
  struct ComposedFor {
    std::uint64_t textVersion;
    std::uint64_t caret;
    int width;
    bool operator==(const ComposedFor&) const = default;
  };
  mutable listing::AreaText composedText_;
  mutable LineLayout composedLayout_;
  mutable std::optional<ComposedFor> composedFor_;
};

}  // namespace text_model
