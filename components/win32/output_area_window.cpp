#include "components/win32/output_area_window.h"

#include <imm.h>
#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "components/handler_dispatch.h"
#include "components/win32/clipboard_text.h"
#include "components/win32/output_area_accessibility.h"
#include "components/win32/output_area_drop_target.h"
#include "components/win32/utf16_offsets.h"
#include "listing/errors.h"

namespace components {
namespace {

// The view takes a new text when this, posted once per change, comes.
constexpr UINT kRefreshMessage = WM_USER + 0x100;
constexpr UINT_PTR kAutoScrollTimer = 1;
constexpr UINT kAutoScrollInterval = 50;  // ms

enum MenuCommand : UINT { kUndo = 1, kRedo, kCut, kCopy, kPaste, kDelete, kSelectAll };

bool IsLineBreak(wchar_t c) {
  return c == L'\n' || c == L'\r' || c == L'\x85' || c == L'\x2028' || c == L'\x2029';
}

bool KeyDown(int key) { return GetKeyState(key) < 0; }

// The context menu's entries, in the user's language where we have it, as
// the Linux program shows them.
struct MenuTexts {
  const wchar_t* undo;
  const wchar_t* redo;
  const wchar_t* cut;
  const wchar_t* copy;
  const wchar_t* paste;
  const wchar_t* erase;
  const wchar_t* selectAll;
};
constexpr MenuTexts kEnglishMenu = {L"&Undo\tCtrl+Z",     L"&Redo\tCtrl+Y",  L"Cu&t\tCtrl+X",
                                    L"&Copy\tCtrl+C",     L"&Paste\tCtrl+V", L"Delete",
                                    L"Select All\tCtrl+A"};
constexpr MenuTexts kMacedonianMenu = {L"&Врати\tCtrl+Z",   L"&Повтори\tCtrl+Y", L"&Исечи\tCtrl+X",
                                       L"&Копирај\tCtrl+C", L"&Залепи\tCtrl+V",  L"Избриши",
                                       L"Избери сè\tCtrl+A"};

const MenuTexts& MenuTextsForUser() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_MACEDONIAN ? kMacedonianMenu
                                                                      : kEnglishMenu;
}

}  // namespace

// --- The window ----------------------------------------------------------------

void OutputAreaWindow::RegisterClassOnce() {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;  // repainted on resizing by the view itself
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    windowClass.hbrBackground = nullptr;  // painted whole, with the lines
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  if (!registered) throw listing::EOutOfResources("Cannot register the output area's window class");
}

OutputAreaWindow::OutputAreaWindow(HWND parent, const RECT& bounds, HFONT font, int controlId)
    : accessibility_(std::make_unique<OutputAreaAccessibility>(*this)),  // accessibility
      font_(font),
      measurer_(std::make_unique<GdiTextMeasurer>(font)) {
  RegisterClassOnce();
  // WM_NCCREATE sets window_, so that the messages of the creation are ours.
  CreateWindowExW(
      WS_EX_CLIENTEDGE, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL,
      bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) throw listing::EOutOfResources("Cannot create the output area's window");
  dropTarget_ = new OutputAreaDropTarget(
      [this](POINT, DWORD keyState, DWORD allowed) { return DropEffect(keyState, allowed); },
      [this](std::wstring text, POINT at, DWORD effect) {
        return TakeDrop(std::move(text), at, effect);
      },
      [this] { return RoomInUnits(); });
  // Fails where the thread has no OLE: then the area takes no drops.
  dropRegistered_ = RegisterDragDrop(window_, dropTarget_) == S_OK;
  Refresh();
}

OutputAreaWindow::~OutputAreaWindow() {
  if (window_ != nullptr) {  // else destroyed with its parent
    if (caretCreated_) DestroyCaret();
    if (dropRegistered_) RevokeDragDrop(window_);
    HWND window = std::exchange(window_, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
  }
  if (dropTarget_ != nullptr) dropTarget_->Release();
}

LRESULT CALLBACK OutputAreaWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) noexcept {
  OutputAreaWindow* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<OutputAreaWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->window_ = window;
  } else {
    self = reinterpret_cast<OutputAreaWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    self->caretCreated_ = self->caretShown_ = false;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // An exception must not unwind through the system's frames.
  try {
    return self->Handle(message, wParam, lParam);
  } catch (...) {
    HandleEscapedError();
    return 0;
  }
}

LRESULT OutputAreaWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // accessibility: what other programs read, screen readers among them.
  if (const std::optional<LRESULT> answer = accessibility_->Answer(message, wParam, lParam)) {
    return *answer;
  }
  switch (message) {
    case kRefreshMessage:
      Refresh();
      return 0;
    case WM_SIZE:
      OnResize();
      return 0;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_PRINTCLIENT: {
      RECT client{};
      GetClientRect(window_, &client);
      Paint(reinterpret_cast<HDC>(wParam), client);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // painted with the lines, never blank first
    case WM_DESTROY:
      if (std::exchange(dropRegistered_, false)) RevokeDragDrop(window_);
      break;
    case WM_SYSCOLORCHANGE:
      Invalidate();
      return 0;

    case WM_SETFOCUS: {
      focused_ = true;
      caretCreated_ = CreateCaretForFocus();
      caretShown_ = false;
      PlaceCaret();
      Invalidate();
      return 0;
    }
    case WM_KILLFOCUS:
      focused_ = false;
      if (caretCreated_) DestroyCaret();
      caretCreated_ = caretShown_ = false;
      Invalidate();
      return 0;
    case WM_GETDLGCODE: {
      // Arrows and characters are the area's; Tab and Enter only when it
      // wants them, else the dialog navigates and Enter is never typed.
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      if (wantTabs_) code |= DLGC_WANTTAB;
      const auto* pending = reinterpret_cast<const MSG*>(lParam);
      if (pending != nullptr && pending->message == WM_KEYDOWN &&
          ((pending->wParam == VK_RETURN && wantReturns_) ||
           (pending->wParam == VK_TAB && wantTabs_))) {
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }

    case WM_KEYDOWN:
      if (OnKeyDown(wParam)) return 0;
      break;
    case WM_SYSKEYDOWN:
      // Alt+Backspace undoes, Alt+Shift+Backspace redoes, as in Windows' own
      // edit controls.
      if (wParam == VK_BACK && (HIWORD(lParam) & KF_ALTDOWN) != 0) {
        if (KeyDown(VK_SHIFT)) {
          Redo();
        } else {
          Undo();
        }
        return 0;
      }
      break;
    case WM_CHAR:
      OnChar(static_cast<wchar_t>(wParam), LOWORD(lParam));
      return 0;
    case WM_UNICHAR: {
      if (wParam == UNICODE_NOCHAR) return TRUE;
      const auto code = static_cast<std::uint32_t>(wParam);
      if (code >= 0x10000 && code <= 0x10FFFF) {
        OnChar(static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10)), 1);
        OnChar(static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF)), 1);
      } else if (code < 0x10000) {
        OnChar(static_cast<wchar_t>(code), 1);
      }
      return FALSE;
    }
    case WM_IME_STARTCOMPOSITION:
      // The composition window stands at the caret, in the area's font; what
      // it commits arrives as WM_CHAR through DefWindowProc.
      if (HIMC context = ImmGetContext(window_)) {
        const RECT caret = CharacterRect(model_.Caret());
        COMPOSITIONFORM form{};
        form.dwStyle = CFS_POINT;
        form.ptCurrentPos = POINT{caret.left, caret.top};
        ImmSetCompositionWindow(context, &form);
        LOGFONTW font{};
        if (font_ != nullptr && GetObjectW(font_, sizeof font, &font) != 0) {
          ImmSetCompositionFontW(context, &font);
        }
        ImmReleaseContext(window_, context);
      }
      break;

    case WM_LBUTTONDOWN:
      OnMouseDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, (wParam & MK_SHIFT) != 0);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_LBUTTONUP:
      StopSelecting();
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != window_) StopSelecting();
      return 0;
    case WM_LBUTTONDBLCLK: {
      std::uint64_t start = 0;
      std::uint64_t end = 0;
      model_.WordAround(OffsetAt(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), start, end);
      Select(start, end);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kAutoScrollTimer) {
        // Beyond the top or bottom edge the text scrolls while the button is
        // down.
        if (lastMouse_.y < 0 && topLine_ > 0) ScrollToLine(topLine_ - 1);
        if (lastMouse_.y >= ClientHeight()) ScrollToLine(topLine_ + 1);
        MoveCaret(OffsetAt(lastMouse_), true);
        return 0;
      }
      break;
    case WM_MOUSEWHEEL:
      OnWheel(GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_VSCROLL:
      OnVerticalScroll(LOWORD(wParam));
      return 0;
    case WM_CONTEXTMENU:
      ShowContextMenu(lParam);
      return 0;

    case WM_SETFONT:
      SetFont(reinterpret_cast<HFONT>(wParam));
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const wchar_t*>(lParam);
      SetText(listing::AreaText(text == nullptr ? std::string() : Narrow(text)));
      return TRUE;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

// --- Settings -----------------------------------------------------------------

void OutputAreaWindow::SetFont(HFONT font) {
  font_ = font;
  measurer_ = std::make_unique<GdiTextMeasurer>(font);
  layoutStale_ = true;
  if (caretCreated_) {
    // A caret of the new line height.
    DestroyCaret();
    caretCreated_ = CreateCaretForFocus();
    caretShown_ = false;
  }
  Refresh();
}

void OutputAreaWindow::SetMaxLength(int maxLength) noexcept {
  maxLength_ = maxLength;
  model_.SetMaxLength(maxLength > 0 ? static_cast<std::uint64_t>(maxLength) : 0);
}

void OutputAreaWindow::SetScrollBars(TScrollStyle scrollBars) {
  scrollBars_ = scrollBars;
  shownBar_ = ScrollBarState{};
  if (window_ == nullptr) return;
  ShowScrollBar(window_, SB_HORZ, FALSE);  // lines wrap at the width
  if (scrollBars == ssVertical || scrollBars == ssBoth) {
    UpdateScrollBar();
  } else {
    ShowScrollBar(window_, SB_VERT, FALSE);
  }
}

void OutputAreaWindow::SetHideSelection(bool hideSelection) {
  hideSelection_ = hideSelection;
  Invalidate();
}

// --- The text as commands see it ---------------------------------------------

void OutputAreaWindow::Clear() { SetText(listing::AreaText()); }

void OutputAreaWindow::SetText(listing::AreaText&& text) {
  model_.SetText(std::move(text));
  topLine_ = 0;
  TextChanged();
}

void OutputAreaWindow::TextChanged() {
  layoutStale_ = true;
  ++textVersion_;
  if (window_ == nullptr || std::exchange(refreshPending_, true)) return;
  if (!PostMessageW(window_, kRefreshMessage, 0, 0)) Refresh();  // a full queue: now, then
}

void OutputAreaWindow::Refresh() {
  refreshPending_ = false;
  Relayout();
  topLine_ = std::min(topLine_, MaxTopLine());
  UpdateScrollBar();
  PlaceCaret();
  Invalidate();
}

// --- Layout and scrolling -----------------------------------------------------

int OutputAreaWindow::ClientWidth() const {
  RECT client{};
  if (window_ != nullptr) GetClientRect(window_, &client);
  return client.right - client.left;
}

int OutputAreaWindow::ClientHeight() const {
  RECT client{};
  if (window_ != nullptr) GetClientRect(window_, &client);
  return client.bottom - client.top;
}

void OutputAreaWindow::Relayout() const {
  if (!layoutStale_) return;
  const int width = std::max(1, ClientWidth() - 2 * kMargin);
  layout_.Reset(model_.Text(), text_model::Fixed{width} * 64, *measurer_);
  layoutStale_ = false;
}

const text_model::LineLayout& OutputAreaWindow::Layout() const {
  Relayout();
  return layout_;
}

int OutputAreaWindow::LineHeight() const noexcept { return measurer_->LineHeight(); }

std::uint64_t OutputAreaWindow::VisibleLineCount() const {
  return static_cast<std::uint64_t>(std::max(1, (ClientHeight() - 2 * kMargin) / LineHeight()));
}

std::uint64_t OutputAreaWindow::MaxTopLine() const {
  return text_model::MaxTopLine(Layout().LineCount(), VisibleLineCount());
}

void OutputAreaWindow::UpdateScrollBar() {
  if (window_ == nullptr || (scrollBars_ != ssVertical && scrollBars_ != ssBoth)) return;
  const std::uint64_t maxTop = MaxTopLine();
  const std::uint64_t visible = VisibleLineCount();
  // The bar hides itself while its page covers its range.
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  if (maxTop <= text_model::kScrollBarSteps) {
    info.nPage = static_cast<UINT>(visible);
    info.nMax = static_cast<int>(maxTop + visible - 1);
  } else {
    const std::uint64_t page = std::max<std::uint64_t>(
        1, text_model::MulDiv64(visible, text_model::kScrollBarSteps, maxTop));
    info.nPage = static_cast<UINT>(page);
    info.nMax = static_cast<int>(text_model::kScrollBarSteps + page - 1);
  }
  info.nPos = static_cast<int>(text_model::ScrollBarPosition(topLine_, maxTop));
  // Setting the bar redraws it, a cost worth saving when nothing changed.
  const ScrollBarState state{info.nMax, info.nPage, info.nPos};
  if (state == shownBar_) return;
  shownBar_ = state;
  SetScrollInfo(window_, SB_VERT, &info, TRUE);
}

void OutputAreaWindow::OnVerticalScroll(int request) {
  const std::uint64_t page = VisibleLineCount();
  switch (request) {
    case SB_LINEUP:
      return ScrollToLine(topLine_ > 0 ? topLine_ - 1 : 0);
    case SB_LINEDOWN:
      return ScrollToLine(topLine_ + 1);
    case SB_PAGEUP:
      return ScrollToLine(topLine_ > page ? topLine_ - page : 0);
    case SB_PAGEDOWN:
      return ScrollToLine(topLine_ + page);
    case SB_ENDSCROLL:
      thumbTracking_ = false;
      return;
    case SB_TOP:
      return ScrollToLine(0);
    case SB_BOTTOM:
      return ScrollToLine(MaxTopLine());
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The 32-bit track position, not the 16 bits of the message.
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_TRACKPOS;
      if (!GetScrollInfo(window_, SB_VERT, &info)) return;
      const std::uint64_t maxTop = MaxTopLine();
      const auto value = static_cast<std::uint64_t>(std::max(0, info.nTrackPos));
      const std::uint64_t line = text_model::TopLineAtScrollBar(value, maxTop);
      if (request == SB_THUMBPOSITION) {
        // The drag ends where its last step took the view; the track
        // position may already be gone.
        return ScrollToLine(std::exchange(thumbTracking_, false) ? topLine_ : line);
      }
      // While the thumb is dragged it stays where the mouse has it.
      thumbTracking_ = true;
      topLine_ = std::min(line, maxTop);
      PlaceCaret();
      Invalidate();
      return;
    }
    default:
      return;
  }
}

void OutputAreaWindow::ScrollToLine(std::uint64_t line) {
  topLine_ = std::min(line, MaxTopLine());
  UpdateScrollBar();
  PlaceCaret();
  Invalidate();
}

void OutputAreaWindow::EnsureCaretVisible() {
  const std::uint64_t top =
      text_model::TopLineShowing(topLine_, VisibleLineCount(), Layout().LineOf(model_.Caret()));
  if (top != topLine_) ScrollToLine(top);
}

void OutputAreaWindow::OnResize() {
  // A scroll bar that comes or goes resizes the area again, from within;
  // the second width settles it.
  if (resizing_ > 2) return;
  ++resizing_;
  // Keep the first character on screen where it was.
  const std::uint64_t first =
      layoutStale_ ? 0 : layout_.LineStart(std::min(topLine_, layout_.LineCount() - 1));
  layoutStale_ = true;
  topLine_ = std::min(Layout().LineOf(first), MaxTopLine());
  UpdateScrollBar();
  PlaceCaret();
  Invalidate();
  --resizing_;
}

// --- Painting ---------------------------------------------------------------------

std::wstring OutputAreaWindow::LineText(std::uint64_t line) const {
  const text_model::LineLayout& layout = Layout();
  const std::uint64_t start = layout.LineStart(line);
  std::wstring text = Widen(model_.Text().Read(start, layout.LineEnd(line) - start));
  while (!text.empty() && IsLineBreak(text.back())) text.pop_back();
  return text;
}

void OutputAreaWindow::Invalidate() const {
  if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

void OutputAreaWindow::OnPaint() {
  PAINTSTRUCT paint{};
  HDC screen = BeginPaint(window_, &paint);
  const RECT area = paint.rcPaint;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (screen != nullptr && width > 0 && height > 0) {
    // Drawn off screen and shown at once: no flicker.
    HDC buffer = CreateCompatibleDC(screen);
    HBITMAP bitmap = buffer != nullptr ? CreateCompatibleBitmap(screen, width, height) : nullptr;
    if (bitmap != nullptr) {
      HGDIOBJ old = SelectObject(buffer, bitmap);
      SetViewportOrgEx(buffer, -area.left, -area.top, nullptr);
      Paint(buffer, area);
      SetViewportOrgEx(buffer, 0, 0, nullptr);
      BitBlt(screen, area.left, area.top, width, height, buffer, 0, 0, SRCCOPY);
      SelectObject(buffer, old);
      DeleteObject(bitmap);
    } else {
      Paint(screen, area);
    }
    if (buffer != nullptr) DeleteDC(buffer);
  }
  EndPaint(window_, &paint);
}

void OutputAreaWindow::Paint(HDC dc, const RECT& area) const {
  FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
  const text_model::LineLayout& layout = Layout();
  const int height = LineHeight();
  if (area.bottom <= area.top) return;
  const std::uint64_t firstShown =
      topLine_ + static_cast<std::uint64_t>(std::max<LONG>(0, (area.top - kMargin) / height));
  const std::uint64_t lastShown =
      std::min(layout.LineCount() - 1, topLine_ + static_cast<std::uint64_t>(std::max<LONG>(
                                                      0, (area.bottom - 1 - kMargin) / height)));
  const bool selection = model_.HasSelection() && ShowsSelection();

  HGDIOBJ oldFont = SelectObject(
      dc, font_ != nullptr ? static_cast<HGDIOBJ>(font_) : GetStockObject(SYSTEM_FONT));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  const COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const COLORREF oldBackground = GetBkColor(dc);
  for (std::uint64_t line = firstShown; line <= lastShown; ++line) {
    const std::uint64_t start = layout.LineStart(line);
    const std::wstring text = LineText(line);
    const int x = kMargin;
    const int y = kMargin + static_cast<int>(line - topLine_) * height;
    const UINT units = static_cast<UINT>(std::min<std::size_t>(text.size(), INT_MAX));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    ExtTextOutW(dc, x, y, 0, nullptr, text.data(), units, nullptr);
    if (!selection) continue;
    const std::uint64_t shownEnd = start + CodePointIndex(text, text.size());
    const std::uint64_t from = std::max(model_.SelectionStart(), start);
    const std::uint64_t to = std::min(model_.SelectionEnd(), shownEnd);
    if (from >= to) continue;
    // The line once more in the selection's colours, within the selection.
    const std::wstring_view shown(text);
    const RECT selected{x + measurer_->Advance(shown.substr(0, Utf16Index(shown, from - start))), y,
                        x + measurer_->Advance(shown.substr(0, Utf16Index(shown, to - start))),
                        y + height};
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    ExtTextOutW(dc, x, y, ETO_CLIPPED | ETO_OPAQUE, &selected, text.data(), units, nullptr);
  }
  SetBkColor(dc, oldBackground);
  SetTextColor(dc, oldColor);
  SetTextAlign(dc, oldAlign);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

int OutputAreaWindow::CaretX(std::uint64_t offset) const {
  const std::uint64_t line = Layout().LineOf(offset);
  const std::wstring text = LineText(line);
  const std::uint64_t start = layout_.LineStart(line);
  const std::size_t index =
      Utf16Index(text, std::min(offset - start, CodePointIndex(text, text.size())));
  return kMargin + measurer_->Advance(std::wstring_view(text).substr(0, index));
}

RECT OutputAreaWindow::CharacterRect(std::uint64_t offset) const {
  const std::uint64_t line = Layout().LineOf(offset);
  const int height = LineHeight();
  const std::int64_t row = static_cast<std::int64_t>(line) - static_cast<std::int64_t>(topLine_);
  const std::int64_t y = kMargin + row * height;
  const int top = static_cast<int>(std::clamp<std::int64_t>(y, -height, ClientHeight()));
  const int x = CaretX(offset);
  return RECT{x, top, x + std::max(1, measurer_->AverageCharWidth()), top + height};
}

std::uint64_t OutputAreaWindow::OffsetAtX(std::uint64_t line, int x) const {
  const std::wstring text = LineText(line);
  std::vector<int> extents(text.size());
  measurer_->PartialExtents(text, extents.data());
  // The character boundary nearest to x, never inside a surrogate pair.
  const int into = x - kMargin;
  std::size_t best = 0;
  int distance = into < 0 ? -into : into;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsHighSurrogate(text[i]) && i + 1 < text.size()) continue;
    const int d = extents[i] > into ? extents[i] - into : into - extents[i];
    if (d < distance) {
      distance = d;
      best = i + 1;
    } else if (extents[i] > into) {
      break;
    }
  }
  return Layout().LineStart(line) + CodePointIndex(text, best);
}

std::uint64_t OutputAreaWindow::OffsetAt(POINT point) const {
  const text_model::LineLayout& layout = Layout();
  const int height = LineHeight();
  const int y = point.y - kMargin;
  const std::int64_t row = y < 0 ? -1 - (-y - 1) / height : y / height;
  const std::int64_t line =
      std::clamp<std::int64_t>(static_cast<std::int64_t>(topLine_) + row, 0,
                               static_cast<std::int64_t>(layout.LineCount() - 1));
  return OffsetAtX(static_cast<std::uint64_t>(line), point.x);
}

// --- Caret and edits ----------------------------------------------------------------

void OutputAreaWindow::Select(std::uint64_t anchor, std::uint64_t caret) {
  model_.Select(anchor, caret);
  desiredX_ = -1;
  CaretMoved(false);
}

void OutputAreaWindow::MoveCaret(std::uint64_t to, bool extend) {
  model_.MoveCaret(to, extend);
  desiredX_ = -1;
  CaretMoved(false);
}

void OutputAreaWindow::CaretMoved(bool textChanged) {
  if (textChanged) {
    layoutStale_ = true;
    ++textVersion_;
  }
  EnsureCaretVisible();
  UpdateScrollBar();
  PlaceCaret();
  Invalidate();
}

bool OutputAreaWindow::CreateCaretForFocus() {
  DWORD caretWidth = 1;
  SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &caretWidth, 0);
  return CreateCaret(window_, nullptr, static_cast<int>(std::max<DWORD>(1, caretWidth)),
                     LineHeight()) != 0;
}

void OutputAreaWindow::PlaceCaret() {
  if (caretCreated_ && window_ != nullptr) {
    const RECT at = CharacterRect(model_.Caret());
    const std::uint64_t line = Layout().LineOf(model_.Caret());
    const bool onScreen = line >= topLine_ && at.top < ClientHeight();
    if (onScreen) {
      SetCaretPos(at.left, at.top);
      if (!caretShown_) caretShown_ = ShowCaret(window_) != 0;
    } else if (caretShown_) {
      HideCaret(window_);
      caretShown_ = false;
    }
  }
  accessibility_->CaretPlaced();  // accessibility: the events of the change
}

std::uint64_t OutputAreaWindow::LineEndForCaret(std::uint64_t line) const {
  const std::wstring text = LineText(line);
  return text_model::LineEndForCaret(Layout(), line, CodePointIndex(text, text.size()));
}

void OutputAreaWindow::MoveByLines(std::int64_t lines, bool extend) {
  const int x = desiredX_ >= 0 ? desiredX_ : CaretX(model_.Caret());
  const std::uint64_t to =
      text_model::OffsetByLines(Layout(), model_.Length(), model_.Caret(), lines,
                                [this, x](std::uint64_t line) { return OffsetAtX(line, x); });
  model_.MoveCaret(to, extend);
  CaretMoved(false);
  desiredX_ = x;
}

void OutputAreaWindow::TypeText(std::wstring_view text) {
  if (!model_.Insert(Narrow(text), /*typed=*/true)) {
    MessageBeep(MB_OK);  // the area is full
    return;
  }
  desiredX_ = -1;
  CaretMoved(true);
}

void OutputAreaWindow::InsertAsMuchAsFits(std::wstring text) {
  const std::uint64_t room = model_.Room();
  if (CodePointIndex(text, text.size()) > room) {
    // As much as fits, like typing it until the area is full.
    MessageBeep(MB_OK);
    text.resize(Utf16Index(text, room));
  }
  if (text.empty()) return;
  model_.Insert(Narrow(text));
  desiredX_ = -1;
  CaretMoved(true);
}

bool OutputAreaWindow::Replace(std::uint64_t from, std::uint64_t count, std::wstring_view text) {
  const std::uint64_t anchor = model_.Anchor();
  const std::uint64_t caret = model_.Caret();
  model_.Select(from, from + count);
  if (!model_.Insert(Narrow(text))) {
    model_.Select(anchor, caret);  // refused: nothing changes
    MessageBeep(MB_OK);
    return false;
  }
  desiredX_ = -1;
  CaretMoved(true);
  return true;
}

void OutputAreaWindow::Copy() {
  if (!model_.HasSelection()) return;
  const std::uint64_t selected = model_.SelectionLength();
  if (selected > kCopyLimit) {
    MessageBeep(MB_OK);
    // Told through the error display, like every failure the user meets.
    CallHandler([selected] { throw text_model::TooMuchToCopy(selected); });
    return;
  }
  if (!SetClipboardText(window_, Widen(model_.SelectedText()))) MessageBeep(MB_OK);
}

void OutputAreaWindow::Cut() {
  if (!model_.HasSelection() || model_.SelectionLength() > kCopyLimit) {
    Copy();  // tells why nothing was taken
    return;
  }
  if (!SetClipboardText(window_, Widen(model_.SelectedText()))) {
    MessageBeep(MB_OK);  // nothing taken, so nothing deleted
    return;
  }
  DeleteSelection();
}

void OutputAreaWindow::DeleteSelection() {
  if (model_.Erase(true)) CaretMoved(true);
}

std::size_t OutputAreaWindow::RoomInUnits() const {
  const std::uint64_t room = model_.Room();
  return room >= SIZE_MAX / 4 ? SIZE_MAX : static_cast<std::size_t>(room) * 2 + 2;
}

void OutputAreaWindow::Paste() {
  std::optional<std::wstring> text = ClipboardText(window_, RoomInUnits());
  if (!text) return;
  InsertAsMuchAsFits(std::move(*text));
}

DWORD OutputAreaWindow::DropEffect(DWORD keyState, DWORD allowed) const {
  if (model_.Room() == 0) return DROPEFFECT_NONE;  // a full area takes nothing
  // Moved unless Ctrl asks for a copy, as text moves within Windows.
  if ((keyState & MK_CONTROL) != 0 && (allowed & DROPEFFECT_COPY) != 0) return DROPEFFECT_COPY;
  if ((allowed & DROPEFFECT_MOVE) != 0) return DROPEFFECT_MOVE;
  return allowed & DROPEFFECT_COPY;
}

DWORD OutputAreaWindow::TakeDrop(std::wstring text, POINT screenPoint, DWORD effect) {
  ScreenToClient(window_, &screenPoint);
  MoveCaret(OffsetAt(screenPoint), false);
  const bool whole = CodePointIndex(text, text.size()) <= model_.Room();
  InsertAsMuchAsFits(std::move(text));
  // Part of the text is taken: the source must keep all of it.
  return whole ? effect : DROPEFFECT_COPY;
}

void OutputAreaWindow::Undo() {
  if (model_.Undo()) CaretMoved(true);
}

void OutputAreaWindow::Redo() {
  if (model_.Redo()) CaretMoved(true);
}

// --- Keyboard ------------------------------------------------------------------------

bool OutputAreaWindow::OnKeyDown(WPARAM key) {
  const bool control = KeyDown(VK_CONTROL);
  const bool shift = KeyDown(VK_SHIFT);
  if (KeyDown(VK_MENU)) return false;  // Alt, and AltGr, keys are the window's
  const text_model::LineLayout& layout = Layout();
  const std::uint64_t caret = model_.Caret();

  if (control) {
    switch (key) {
      case 'X':
        if (!shift) Cut();
        return !shift;
      case 'C':
      case VK_INSERT:
        if (!shift) Copy();
        return !shift;
      case 'V':
        if (!shift) Paste();
        return !shift;
      case 'Z':
        if (shift) {
          Redo();
        } else {
          Undo();
        }
        return true;
      case 'Y':
        if (!shift) Redo();
        return !shift;
      case 'A':
        if (!shift) Select(0, model_.Length());
        return !shift;
      default:
        break;
    }
  }
  if (shift && !control && key == VK_INSERT) {
    Paste();
    return true;
  }
  if (shift && !control && key == VK_DELETE) {
    Cut();
    return true;
  }
  if (key == VK_DELETE || key == VK_BACK) {
    const bool backward = key == VK_BACK;
    if (control && !shift) {
      // Ctrl+Delete and Ctrl+Backspace take a word with them.
      if (!model_.HasSelection()) {
        model_.Select(caret,
                      backward ? model_.PreviousWordStart(caret) : model_.NextWordStart(caret));
      }
      DeleteSelection();
    } else if (!control) {
      if (model_.Erase(backward)) CaretMoved(true);
    }
    return true;
  }

  // Moves, and with Shift, selections.
  const std::uint64_t line = layout.LineOf(caret);
  const auto page = static_cast<std::int64_t>(VisibleLineCount());
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT: {
      const bool right = key == VK_RIGHT;
      if (control) {
        MoveCaret(right ? model_.NextWordStart(caret) : model_.PreviousWordStart(caret), shift);
      } else if (!shift && model_.HasSelection()) {
        // Left and Right first close a selection at its own end.
        MoveCaret(right ? model_.SelectionEnd() : model_.SelectionStart(), false);
      } else {
        MoveCaret(right ? std::min(caret + 1, model_.Length()) : (caret == 0 ? 0 : caret - 1),
                  shift);
      }
      return true;
    }
    case VK_HOME:
      MoveCaret(control ? 0 : layout.LineStart(line), shift);
      return true;
    case VK_END:
      MoveCaret(control ? model_.Length() : LineEndForCaret(line), shift);
      return true;
    case VK_UP:
    case VK_DOWN:
      if (control) return false;
      MoveByLines(key == VK_DOWN ? 1 : -1, shift);
      return true;
    case VK_NEXT:
      if (control) return false;
      ScrollToLine(topLine_ + static_cast<std::uint64_t>(page));
      MoveByLines(page, shift);
      return true;
    case VK_PRIOR:
      if (control) return false;
      ScrollToLine(topLine_ > static_cast<std::uint64_t>(page) ? topLine_ - page : 0);
      MoveByLines(-page, shift);
      return true;
    default:
      return false;
  }
}

void OutputAreaWindow::OnChar(wchar_t unit, int repeat) {
  if (IsHighSurrogate(unit)) {
    highSurrogate_ = unit;  // the pair's second half comes next
    return;
  }
  wchar_t typed[2] = {unit, 0};
  std::size_t units = 1;
  const wchar_t high = std::exchange(highSurrogate_, 0);
  if (IsLowSurrogate(unit)) {
    if (high == 0) return;  // half a pair
    typed[0] = high;
    typed[1] = unit;
    units = 2;
  } else if (unit == L'\r' || unit == L'\n') {
    // Without WantReturns the typed line break is dropped, and nothing else
    // happens.
    if (!wantReturns_) return;
    typed[0] = L'\n';
  } else if (unit == L'\t') {
    if (!wantTabs_) return;
  } else if (unit < 0x20 || unit == 0x7F || (unit >= 0x80 && unit < 0xA0)) {
    return;  // control characters: Ctrl with a letter, Backspace, Esc
  }
  for (int i = 0; i < std::max(1, repeat); ++i) {
    const std::uint64_t before = textVersion_;
    TypeText(std::wstring_view(typed, units));
    if (textVersion_ == before) break;  // refused
  }
}

// --- Mouse -----------------------------------------------------------------------------

void OutputAreaWindow::OnMouseDown(POINT point, bool extend) {
  if (GetFocus() != window_) SetFocus(window_);
  SetCapture(window_);
  lastMouse_ = point;
  MoveCaret(OffsetAt(point), extend);
  selecting_ = true;
}

void OutputAreaWindow::OnMouseMove(POINT point) {
  if (!selecting_) return;
  lastMouse_ = point;
  MoveCaret(OffsetAt(point), true);
  const bool outside = point.y < 0 || point.y >= ClientHeight();
  if (outside && !autoScrolling_) {
    autoScrolling_ = SetTimer(window_, kAutoScrollTimer, kAutoScrollInterval, nullptr) != 0;
  } else if (!outside && autoScrolling_) {
    KillTimer(window_, kAutoScrollTimer);
    autoScrolling_ = false;
  }
}

void OutputAreaWindow::StopSelecting() {
  const bool wasSelecting = std::exchange(selecting_, false);
  if (autoScrolling_) {
    KillTimer(window_, kAutoScrollTimer);
    autoScrolling_ = false;
  }
  if (wasSelecting && GetCapture() == window_) ReleaseCapture();
}

void OutputAreaWindow::OnWheel(int delta) {
  if (delta == 0) return;
  UINT perNotch = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
  const std::int64_t perNotchLines =
      perNotch == WHEEL_PAGESCROLL ? static_cast<std::int64_t>(VisibleLineCount()) : perNotch;
  std::int64_t lines = static_cast<std::int64_t>(delta) * perNotchLines / WHEEL_DELTA;
  if (lines == 0) lines = delta > 0 ? 1 : -1;
  const auto up = static_cast<std::uint64_t>(lines > 0 ? lines : -lines);
  ScrollToLine(lines > 0 ? (topLine_ > up ? topLine_ - up : 0) : topLine_ + up);
}

// --- Context menu ------------------------------------------------------------------------

void OutputAreaWindow::ShowContextMenu(LPARAM screenPoint) {
  POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
  if (at.x == -1 && at.y == -1) {
    // From the keyboard: at the caret.
    const RECT caret = CharacterRect(model_.Caret());
    at = POINT{caret.left, caret.bottom};
    ClientToScreen(window_, &at);
  }
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  const MenuTexts& texts = MenuTextsForUser();
  const bool selected = model_.HasSelection();
  const auto add = [menu](UINT command, const wchar_t* text, bool enabled) {
    AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), command, text);
  };
  add(kUndo, texts.undo, model_.CanUndo());
  add(kRedo, texts.redo, model_.CanRedo());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(kCut, texts.cut, selected);
  add(kCopy, texts.copy, selected);
  add(kPaste, texts.paste, ClipboardHasText() && model_.Room() > 0);
  add(kDelete, texts.erase, selected);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(kSelectAll, texts.selectAll, model_.Length() != 0);
  const UINT command = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, window_, nullptr));
  DestroyMenu(menu);
  switch (command) {
    case kUndo:
      return Undo();
    case kRedo:
      return Redo();
    case kCut:
      return Cut();
    case kCopy:
      return Copy();
    case kPaste:
      return Paste();
    case kDelete:
      return DeleteSelection();
    case kSelectAll:
      return Select(0, model_.Length());
    default:
      return;
  }
}

}  // namespace components
