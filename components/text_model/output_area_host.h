#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "components/text_model/line_layout.h"
#include "components/text_model/scrolling.h"

namespace text_model {

enum class DropEffect { kNone, kCopy, kMove };

// What the output area's controller needs of the window it lives in. Each
// back end implements it over its window system: it measures and draws, and
// carries out the controller's requests, but decides nothing itself.
class OutputAreaHost {
 public:
  // What changed for assistive technology; a set of these.
  enum Change : unsigned {
    kTextChanged = 1,
    kCaretMoved = 2,  // within the text
    kSelectionChanged = 4,
    // The view scrolled or took another size: the caret stands elsewhere on
    // screen, and so does every character.
    kViewMoved = 8,
    kFocusChanged = 16,
  };
  // WheelScrollLines for a page a notch.
  static constexpr int kPagePerNotch = -1;

  virtual ~OutputAreaHost() = default;

  // The client area in pixels, the height of a line, and how the font
  // measures words for the layout.
  virtual int ClientWidth() const = 0;
  virtual int ClientHeight() const = 0;
  virtual int LineHeight() const = 0;
  virtual const TextMeasurer& Measurer() const = 0;
  // Where the back end's drawing of a line (UTF-8, without its line break)
  // puts the boundary before the character at index, in pixels from the
  // line's start; and the boundary nearest to x, as an index.
  virtual int XOfCharacter(std::string_view line, std::uint64_t index) const = 0;
  virtual std::uint64_t CharacterAtX(std::string_view line, int x) const = 0;
  // The lines one notch of the wheel scrolls, or kPagePerNotch.
  virtual int WheelScrollLines() const = 0;
  // A count as the user's locale writes it, its digits grouped.
  virtual std::string FormatCount(std::uint64_t count) const = 0;

  // Paint the whole client area again, when control is back in the loop.
  virtual void Invalidate() = 0;
  virtual void SetScrollBar(const ScrollBarState& bar) = 0;
  // Call the controller's Refresh once control is back in the event loop.
  virtual void RequestRefresh() = 0;
  // Call the controller's AutoScrollTick every few tens of milliseconds
  // until stopped.
  virtual void StartAutoScroll() = 0;
  virtual void StopAutoScroll() = 0;
  // Keep the mouse's messages while a button is held outside the area.
  virtual void CaptureMouse(bool capture) = 0;

  virtual bool ClipboardHasText() const = 0;
  // The clipboard's text in UTF-8, or nothing; a text longer than
  // maxCharacters is cut to maxCharacters + 1 of them, so that a paste costs
  // no more than the room it fills and still tells that it did not fit.
  virtual std::optional<std::string> ClipboardText(std::uint64_t maxCharacters) const = 0;
  // False when the clipboard would not take it.
  virtual bool SetClipboardText(std::string_view text) = 0;
  virtual void Beep() = 0;
  // Have a screen reader say message at once, where the system offers a way.
  virtual void Announce(std::string_view message) = 0;

  // Dragging the selection out: how far the mouse goes with the button down
  // before a drag starts, in pixels; and the drag itself, run until it ends,
  // which returns what the target did with the text (kMove: took it, so
  // the area gives it up). A host without drags leaves the text where it is.
  virtual int DragStartDistance() const { return 4; }
  virtual DropEffect DragText(std::string_view /*text*/) { return DropEffect::kNone; }

  // The desktop's selection beside the clipboard, X11's primary selection:
  // whether there is one; the area's selection offered as it, read through
  // the controller's PrimaryText when a program asks; and its text as for
  // ClipboardText, or nothing.
  virtual bool HasPrimarySelection() const { return false; }
  virtual void OfferPrimarySelection() {}
  virtual std::optional<std::string> PrimarySelectionText(std::uint64_t /*maxCharacters*/) const {
    return std::nullopt;
  }

  // The input method ends its composition now, committing what it holds
  // (through the controller's InsertAsMuchAsFits) where it began, before a
  // click or a focus change moves the caret.
  virtual void CommitComposition() {}

  // Open the context menu (the controller's ContextMenu) at a point of the
  // client area, in pixels.
  virtual void ShowContextMenu(int x, int y) = 0;

  // The caret or the view moved: place the system's caret again.
  virtual void CaretMoved() = 0;
  // What changed, after every change of any kind in Change, once the
  // system's caret is placed: the back end tells assistive technology what
  // the controller's TakeAccessibilityNews says, when a reader may listen.
  virtual void AccessibilityChanged(unsigned changes) = 0;
};

}  // namespace text_model
