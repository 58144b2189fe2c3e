#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "components/text_model/edit_model.h"
#include "components/text_model/line_layout.h"
#include "components/text_model/view_navigation.h"
#include "components/win32/gdi_text_measurer.h"
#include "listing/output_area.h"

namespace components {

class OutputAreaAccessibility;
class OutputAreaDropTarget;

// The multi-line output area on Windows, used for plain text, for any text a
// listing can make: the full 32-bit range is 51 GB.
//
// A window class of our own (kClassName) that paints the edit model with
// GDI: the text is a listing::AreaText held by the model, and the view lays
// out and paints only the lines on screen, so every key, click and command
// costs the same on any length. A command replaces the text once per number:
// the view takes the new text when control is back in the message loop (a
// posted message of its own). What the user types, pastes or drops is
// limited to MaxLength characters in all.
//
// Text dropped on it through OLE drag and drop counts as pasted, when the
// thread has initialised OLE before the area was made.
//
// Other processes read it as an edit control, screen readers through its
// MSAA object too (output_area_accessibility.h), and any range of its text
// as output_area_probe.h describes; WM_SETTEXT sets the text.
//
// The window procedure lets no exception out: what escapes goes to
// HandleEscapedError (handler_dispatch.h), and the area carries on.
class OutputAreaWindow : public listing::OutputArea {
 public:
  enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

  static constexpr wchar_t kClassName[] = L"TarveloOutputArea";
  // The most characters one copy takes to the clipboard.
  static constexpr std::uint64_t kCopyLimit = text_model::kCopyLimit;
  // Between the border and the text, in pixels.
  static constexpr int kMargin = 4;

  // A child window (WS_CHILD | WS_TABSTOP | WS_VSCROLL, a sunken edge) of
  // parent at bounds, in parent's client coordinates, drawn in font (the
  // caller's; it must outlive the area or be replaced by SetFont).
  OutputAreaWindow(HWND parent, const RECT& bounds, HFONT font, int controlId);
  ~OutputAreaWindow() override;
  OutputAreaWindow(const OutputAreaWindow&) = delete;
  OutputAreaWindow& operator=(const OutputAreaWindow&) = delete;

  HWND Handle() const noexcept { return window_; }

  HFONT Font() const noexcept { return font_; }
  void SetFont(HFONT font);  // also through WM_SETFONT
  int MaxLength() const noexcept { return maxLength_; }
  void SetMaxLength(int maxLength) noexcept;  // 0: no limit of its own
  TScrollStyle ScrollBars() const noexcept { return scrollBars_; }
  // Lines wrap at the area's width, so the horizontal bar is never needed;
  // the vertical one shows while the text is taller than the area.
  void SetScrollBars(TScrollStyle scrollBars);
  bool WantReturns() const noexcept { return wantReturns_; }
  void SetWantReturns(bool wantReturns) noexcept { wantReturns_ = wantReturns; }
  bool WantTabs() const noexcept { return wantTabs_; }
  void SetWantTabs(bool wantTabs) noexcept { wantTabs_ = wantTabs; }
  bool HideSelection() const noexcept { return hideSelection_; }
  void SetHideSelection(bool hideSelection);

  // listing::OutputArea
  void Clear() override;
  listing::AreaText Text() const override { return model_.Text(); }
  void SetText(listing::AreaText&& text) override;

  // What the view shows, for assistive technology and tests.
  const text_model::EditModel& Model() const noexcept { return model_; }
  const text_model::LineLayout& Layout() const;
  std::uint64_t TopLine() const noexcept { return topLine_; }
  std::uint64_t VisibleLineCount() const;
  // A line's characters without its line break, as shown.
  std::wstring LineText(std::uint64_t line) const;
  // Where the character at offset is drawn, in client coordinates; the top
  // is clamped to just outside the client area for lines off screen.
  RECT CharacterRect(std::uint64_t offset) const;
  std::uint64_t OffsetAt(POINT clientPoint) const;
  int LineHeight() const noexcept;
  // Counts the changes of the text, so that readers of it know when to read
  // it again.
  std::uint64_t TextVersion() const noexcept { return textVersion_; }
  // What assistive technology is told and asks (accessibility).
  OutputAreaAccessibility& Accessibility() const noexcept { return *accessibility_; }

  // Edits as the user makes them (undoable): select, replace a range.
  // Replace keeps to MaxLength and reports whether it changed the text.
  void Select(std::uint64_t anchor, std::uint64_t caret);
  bool Replace(std::uint64_t from, std::uint64_t count, std::wstring_view text);

  // Draws the part of the client area that area covers into dc, as WM_PAINT and
  // WM_PRINTCLIENT do.
  void Paint(HDC dc, const RECT& area) const;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam,
                                     LPARAM lParam) noexcept;
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  static void RegisterClassOnce();

  // The layout and the scroll bar follow the text once per change, when
  // control is back in the message loop.
  void TextChanged();
  void Refresh();
  void Relayout() const;
  void UpdateScrollBar();
  void ScrollToLine(std::uint64_t line);
  void EnsureCaretVisible();
  std::uint64_t MaxTopLine() const;
  void OnResize();
  void OnVerticalScroll(int request);
  void OnPaint();

  // The caret moved or the text changed through the user: repaint, keep the
  // caret in view.
  void CaretMoved(bool textChanged);
  bool CreateCaretForFocus();
  void PlaceCaret();
  void Invalidate() const;

  // Commands of the keyboard, the mouse and the context menu.
  bool OnKeyDown(WPARAM key);
  void OnChar(wchar_t unit, int repeat);
  void MoveCaret(std::uint64_t to, bool extend);
  void MoveByLines(std::int64_t lines, bool extend);
  std::uint64_t LineEndForCaret(std::uint64_t line) const;
  void TypeText(std::wstring_view text);
  void InsertAsMuchAsFits(std::wstring text);
  void Copy();
  void Cut();
  void Paste();
  void DeleteSelection();
  void Undo();
  void Redo();
  void ShowContextMenu(LPARAM screenPoint);
  void OnMouseDown(POINT point, bool extend);
  void OnMouseMove(POINT point);
  void StopSelecting();
  void OnWheel(int delta);
  // Dropping: the effect a drop would have, and the drop itself.
  DWORD DropEffect(DWORD keyState, DWORD allowed) const;
  DWORD TakeDrop(std::wstring text, POINT screenPoint, DWORD effect);
  // The most UTF-16 units a paste or drop could use: a character is at most
  // two, and one more tells that a text is longer.
  std::size_t RoomInUnits() const;

  int CaretX(std::uint64_t offset) const;
  std::uint64_t OffsetAtX(std::uint64_t line, int x) const;
  bool ShowsSelection() const noexcept { return focused_ || !hideSelection_; }
  int ClientWidth() const;
  int ClientHeight() const;

  // Made before the window, whose first messages it sees (accessibility).
  std::unique_ptr<OutputAreaAccessibility> accessibility_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  int maxLength_ = 0;
  TScrollStyle scrollBars_ = ssBoth;
  bool wantReturns_ = true;
  bool wantTabs_ = false;
  bool hideSelection_ = true;

  text_model::EditModel model_;
  mutable text_model::LineLayout layout_;
  mutable bool layoutStale_ = true;
  std::unique_ptr<GdiTextMeasurer> measurer_;
  std::uint64_t textVersion_ = 0;
  std::uint64_t topLine_ = 0;
  bool refreshPending_ = false;
  bool thumbTracking_ = false;  // the scroll bar's thumb is being dragged
  // What the vertical bar was last set to.
  struct ScrollBarState {
    int max = -1;
    UINT page = 0;
    int position = 0;
    friend bool operator==(const ScrollBarState&, const ScrollBarState&) = default;
  };
  ScrollBarState shownBar_;
  int resizing_ = 0;           // WM_SIZE nested by a scroll bar that came or went
  int desiredX_ = -1;          // kept across Up and Down; -1: take the caret's
  wchar_t highSurrogate_ = 0;  // the first half of a typed pair

  bool focused_ = false;
  bool caretCreated_ = false;
  bool caretShown_ = false;
  bool selecting_ = false;  // the left button is down over the text
  bool autoScrolling_ = false;
  POINT lastMouse_{};
  OutputAreaDropTarget* dropTarget_ = nullptr;  // one reference ours
  bool dropRegistered_ = false;
};

}  // namespace components
