#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "components/output_area_surface.h"
#include "components/text_model/output_area_controller.h"
#include "components/win32/gdi_text_measurer.h"

namespace components {

class OutputAreaReaders;
class OutputAreaDropTarget;

// The multi-line output area on Windows, used for plain text, for any text a
// listing can make: the full 32-bit range is 51 GB.
//
// A window class of our own (kClassName). Every decision is the window-free
// controller's (OutputAreaController): the window hands it the system's
// messages, paints the lines it names with GDI, double-buffered, and keeps
// the system caret, the clipboard's and OLE drag and drop's formats, and the
// input method's window in step with it.
//
// Text dropped on it through OLE drag and drop counts as pasted, when the
// thread has initialised OLE before the area was made.
//
// Other processes read it as an edit control, screen readers through its
// MSAA object too (output_area_readers.h), and any range of its text
// as output_area_probe.h describes; WM_SETTEXT sets the text.
//
// The window procedure lets no exception out: what escapes goes to
// HandleEscapedError (handler_dispatch.h), and the area carries on.
class OutputAreaWindow final : public OutputAreaSurface<OutputAreaWindow>,
                               private text_model::OutputAreaHost {
 public:
  static constexpr wchar_t kClassName[] = L"TarveloOutputArea";
  // Between the border and the text, in pixels.
  static constexpr int kMargin = text_model::OutputAreaController::kMargin;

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
  TScrollStyle ScrollBars() const noexcept { return scrollBars_; }
  // Lines wrap at the area's width, so the horizontal bar is never needed;
  // the vertical one shows while the text is taller than the area.
  void SetScrollBars(TScrollStyle scrollBars);

  // The area's state and its edits, for the properties, assistive
  // technology and tests: the controller's.
  text_model::OutputAreaController& Controller() noexcept { return controller_; }
  const text_model::OutputAreaController& Controller() const noexcept { return controller_; }
  // What assistive technology is told and asks.
  OutputAreaReaders& Readers() const noexcept { return *readers_; }
  // A line's characters without its line break, as shown.
  std::wstring LineText(std::uint64_t line) const;
  // Where the character at offset is drawn, in client coordinates; the top
  // is clamped to just outside the client area for lines off screen.
  RECT CharacterRect(std::uint64_t offset) const;
  std::uint64_t OffsetAt(POINT clientPoint) const;
  int LineHeight() const noexcept override { return measurer_->LineHeight(); }

  // Draws the part of the client area that dirty covers into dc, as WM_PAINT
  // and WM_PRINTCLIENT do.
  void Paint(HDC dc, const RECT& dirty) const;

 private:
  template <typename Object>
  friend LRESULT CALLBACK WindowProcedure(HWND, UINT, WPARAM, LPARAM) noexcept;
  void Attach(HWND window) noexcept { window_ = window; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The messages of each kind; nothing for a message the window leaves to
  // DefWindowProc.
  std::optional<LRESULT> WindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
  std::optional<LRESULT> FocusMessage(UINT message, LPARAM lParam);
  std::optional<LRESULT> KeyboardMessage(UINT message, WPARAM wParam, LPARAM lParam);
  std::optional<LRESULT> MouseMessage(UINT message, WPARAM wParam, LPARAM lParam);
  std::optional<LRESULT> FontAndTextMessage(UINT message, WPARAM wParam, LPARAM lParam);
  static void RegisterClassOnce();

  // text_model::OutputAreaHost
  int ClientWidth() const override;
  int ClientHeight() const override;
  const text_model::TextMeasurer& Measurer() const override { return *measurer_; }
  int XOfCharacter(std::string_view line, std::uint64_t index) const override;
  std::uint64_t CharacterAtX(std::string_view line, int x) const override;
  int WheelScrollLines() const override;
  std::string FormatCount(std::uint64_t count) const override;
  void Invalidate() override;
  void SetScrollBar(const text_model::ScrollBarState& bar) override;
  void RequestRefresh() override;
  void StartAutoScroll() override;
  void StopAutoScroll() override;
  void CaptureMouse(bool capture) override;
  bool ClipboardHasText() const override;
  std::optional<std::string> ClipboardText(std::uint64_t maxCharacters) const override;
  bool SetClipboardText(std::string_view text) override;
  void Beep() override;
  int DragStartDistance() const override;
  text_model::DropEffect DragText(std::string_view text) override;
  void CommitComposition() override;
  // Through the MSAA object's alert element (OutputAreaReaders::Announce).
  void Announce(std::string_view message) override;
  void ShowContextMenu(int x, int y) override;
  void CaretMoved() override;
  void AccessibilityChanged(unsigned changes) override;

  // What the system draws of the vertical bar, in screen coordinates: the
  // same figures, the same pixels.
  struct BarDrawing {
    RECT bounds{};
    int thumbTop = 0;
    int thumbBottom = 0;
    DWORD states[CCHILDREN_SCROLLBAR + 1]{};
    friend bool operator==(const BarDrawing& a, const BarDrawing& b) {
      return EqualRect(&a.bounds, &b.bounds) && a.thumbTop == b.thumbTop &&
             a.thumbBottom == b.thumbBottom &&
             std::equal(std::begin(a.states), std::end(a.states), std::begin(b.states));
    }
  };
  std::optional<BarDrawing> DrawnBar() const;

  void OnPaint();
  void OnVerticalScroll(int request);
  bool OnKeyDown(WPARAM key);
  void OnChar(wchar_t unit, int repeat);
  void ShowContextMenu(LPARAM screenPoint);
  // The input method: its composition as it changes, and its windows
  // placed from the caret.
  void OnComposition(LPARAM changes);
  void PlaceInputMethodWindows();
  void OnContextMenu(LPARAM screenPoint);
  void ShowContextMenuAt(POINT screenPoint);
  bool CreateCaretForFocus();
  // Dropping: the effect a drop would have, and the drop itself.
  DWORD DropEffect(POINT screenPoint, DWORD keyState, DWORD allowed,
                   const std::wstring& text) const;
  DWORD TakeDrop(std::wstring text, POINT screenPoint, DWORD effect);
  // The most UTF-16 units that characters could take: a character is at
  // most two, and one more tells that a text is longer. RoomInUnits: as
  // many as a paste or drop could use.
  static std::size_t UnitsFor(std::uint64_t characters);
  std::size_t RoomInUnits() const;

  // Made before the window, whose first messages it sees.
  std::unique_ptr<OutputAreaReaders> readers_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  TScrollStyle scrollBars_ = ssBoth;
  std::unique_ptr<GdiTextMeasurer> measurer_;
  text_model::OutputAreaController controller_;
  bool refreshPosted_ = false;
  bool thumbTracking_ = false;  // the scroll bar's thumb is being dragged
  // What the vertical bar was last set to: setting it may redraw it.
  std::optional<text_model::ScrollBarState> shownBar_;
  wchar_t highSurrogate_ = 0;  // the first half of a typed pair
  WPARAM menuKey_ = 0;         // the key that opened the context menu, until it is up

  bool caretCreated_ = false;
  bool caretShown_ = false;
  OutputAreaDropTarget* dropTarget_ = nullptr;  // one reference ours
  bool dropRegistered_ = false;
};

}  // namespace components
