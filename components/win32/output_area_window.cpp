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
#include "components/text_model/access_keys.h"
#include "components/win32/clipboard_text.h"
#include "components/win32/output_area_accessibility.h"
#include "components/win32/output_area_drag_source.h"
#include "components/win32/output_area_drop_target.h"
#include "components/win32/utf16_offsets.h"
#include "components/win32/window_object.h"
#include "listing/errors.h"

namespace components {
namespace {

using text_model::Command;
using text_model::Key;
using text_model::KeyCode;

// The view takes a new text when this, posted once per change, comes.
constexpr UINT kRefreshMessage = WM_USER + 0x100;
constexpr UINT_PTR kAutoScrollTimer = 1;

bool KeyDown(int key) { return GetKeyState(key) < 0; }

// A virtual key as the controller's table knows it.
std::optional<KeyCode> TableKey(WPARAM key) {
  static constexpr std::pair<WPARAM, KeyCode> kKeys[] = {
      {VK_LEFT, KeyCode::kLeft},
      {VK_RIGHT, KeyCode::kRight},
      {VK_UP, KeyCode::kUp},
      {VK_DOWN, KeyCode::kDown},
      {VK_HOME, KeyCode::kHome},
      {VK_END, KeyCode::kEnd},
      {VK_PRIOR, KeyCode::kPageUp},
      {VK_NEXT, KeyCode::kPageDown},
      {VK_BACK, KeyCode::kBackspace},
      {VK_DELETE, KeyCode::kDelete},
      {VK_INSERT, KeyCode::kInsert},
      {'A', KeyCode::kA},
      {'C', KeyCode::kC},
      {'V', KeyCode::kV},
      {'X', KeyCode::kX},
      {'Y', KeyCode::kY},
      {'Z', KeyCode::kZ},
      {VK_F10, KeyCode::kF10},
      {VK_APPS, KeyCode::kMenu},
  };
  for (const auto& [virtualKey, code] : kKeys) {
    if (virtualKey == key) return code;
  }
  return std::nullopt;
}

// The context menu's entries, in the user's language where we have it, as
// the Linux program shows them; WithAccessKeys gives keys to those without.
const char* MenuText(Command command) {
  const bool macedonian = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_MACEDONIAN;
  switch (command) {
    case Command::kUndo:
      return macedonian ? "&Врати\tCtrl+Z" : "&Undo\tCtrl+Z";
    case Command::kRedo:
      return macedonian ? "&Повтори\tCtrl+Y" : "&Redo\tCtrl+Y";
    case Command::kCut:
      return macedonian ? "&Исечи\tCtrl+X" : "Cu&t\tCtrl+X";
    case Command::kCopy:
      return macedonian ? "&Копирај\tCtrl+C" : "&Copy\tCtrl+C";
    case Command::kPaste:
      return macedonian ? "&Залепи\tCtrl+V" : "&Paste\tCtrl+V";
    case Command::kDeleteSelection:
      return macedonian ? "Избриши" : "Delete";
    default:
      return macedonian ? "Избери сè\tCtrl+A" : "Select All\tCtrl+A";
  }
}

}  // namespace

// --- The window ----------------------------------------------------------------

void OutputAreaWindow::RegisterClassOnce() {
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;  // repainted on resizing by the view itself
    windowClass.lpfnWndProc = &WindowProcedure<OutputAreaWindow>;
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
      measurer_(std::make_unique<GdiTextMeasurer>(font)),
      area_(*this) {
  RegisterClassOnce();
  // WM_NCCREATE sets window_, so that the messages of the creation are ours.
  CreateWindowExW(
      WS_EX_CLIENTEDGE, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL,
      bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), GetModuleHandleW(nullptr), this);
  if (window_ == nullptr) throw listing::EOutOfResources("Cannot create the output area's window");
  dropTarget_ = new OutputAreaDropTarget(
      [this](POINT at, DWORD keyState, DWORD allowed, const std::wstring& text) {
        return DropEffect(at, keyState, allowed, text);
      },
      [this](std::wstring text, POINT at, DWORD effect) {
        return TakeDrop(std::move(text), at, effect);
      },
      [this] { return RoomInUnits(); });
  // Fails where the thread has no OLE: then the area takes no drops.
  dropRegistered_ = RegisterDragDrop(window_, dropTarget_) == S_OK;
  area_.Refresh();
}

OutputAreaWindow::~OutputAreaWindow() {
  if (window_ != nullptr) {  // else destroyed with its parent
    if (caretCreated_) DestroyCaret();
    if (dropRegistered_) RevokeDragDrop(window_);
    HWND window = std::exchange(window_, nullptr);
    TieWindow(window, nullptr);
    DestroyWindow(window);
  }
  if (dropTarget_ != nullptr) dropTarget_->Release();
}

LRESULT OutputAreaWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // accessibility: what other programs read, screen readers among them.
  if (const std::optional<LRESULT> answer = accessibility_->Answer(message, wParam, lParam)) {
    return *answer;
  }
  const auto at = [lParam] {
    return text_model::Point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  };
  switch (message) {
    case WM_NCDESTROY: {
      // Destroyed with its parent: the object outlives its window.
      HWND window = std::exchange(window_, nullptr);
      TieWindow(window, nullptr);
      caretCreated_ = caretShown_ = false;
      return DefWindowProcW(window, message, wParam, lParam);
    }
    case kRefreshMessage:
      refreshPosted_ = false;
      area_.Refresh();
      return 0;
    case WM_SIZE:
      area_.SizeChanged();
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
    case WM_NCPAINT:
      framePainting_ = false;
      break;  // the system's frame and bar
    case WM_ERASEBKGND:
      return 1;  // painted with the lines, never blank first
    case WM_DESTROY:
      if (std::exchange(dropRegistered_, false)) RevokeDragDrop(window_);
      break;
    case WM_SYSCOLORCHANGE:
      Invalidate();
      return 0;

    case WM_SETFOCUS:
      caretCreated_ = CreateCaretForFocus();
      caretShown_ = false;
      area_.FocusChanged(true);
      return 0;
    case WM_KILLFOCUS:
      if (caretCreated_) DestroyCaret();
      caretCreated_ = caretShown_ = false;
      area_.FocusChanged(false);
      return 0;
    case WM_GETDLGCODE: {
      // Arrows and characters are the area's; Tab and Enter only when it
      // wants them, else the dialog navigates and Enter is never typed.
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      if (WantTabs()) code |= DLGC_WANTTAB;
      const auto* pending = reinterpret_cast<const MSG*>(lParam);
      if (pending != nullptr && pending->message == WM_KEYDOWN &&
          ((pending->wParam == VK_RETURN && WantReturns()) ||
           (pending->wParam == VK_TAB && WantTabs()))) {
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }

    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (OnKeyDown(wParam)) return 0;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // The key that opened the menu: the system would open it again.
      if (wParam == std::exchange(menuKey_, 0)) return 0;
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
    // The input method's composition is the area's to draw, at the caret,
    // as its lines lay it out; the method's own window shows only its
    // candidates, placed from the caret.
    case WM_IME_SETCONTEXT:
      return DefWindowProcW(window_, message, wParam, lParam & ~ISC_SHOWUICOMPOSITIONWINDOW);
    case WM_IME_STARTCOMPOSITION:
      PlaceInputMethodWindows();
      return 0;
    case WM_IME_COMPOSITION:
      OnComposition(lParam);
      return 0;
    case WM_IME_ENDCOMPOSITION:
      area_.Compose({}, 0);
      return 0;

    case WM_LBUTTONDOWN:
      if (GetFocus() != window_) SetFocus(window_);
      area_.MouseDown(at(), (wParam & MK_SHIFT) != 0);
      return 0;
    case WM_MOUSEMOVE:
      area_.MouseMove(at());
      return 0;
    case WM_LBUTTONUP:
      area_.MouseUp();
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != window_) area_.MouseUp();
      return 0;
    case WM_LBUTTONDBLCLK:
      area_.DoubleClick(at());
      return 0;
    case WM_TIMER:
      if (wParam == kAutoScrollTimer) {
        area_.AutoScrollTick();
        return 0;
      }
      break;
    case WM_MOUSEWHEEL:
      area_.Wheel(GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_VSCROLL:
      OnVerticalScroll(LOWORD(wParam));
      return 0;
    case WM_CONTEXTMENU:
      OnContextMenu(lParam);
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
  if (caretCreated_) {
    // A caret of the new line height.
    DestroyCaret();
    caretCreated_ = CreateCaretForFocus();
    caretShown_ = false;
  }
  area_.SizeChanged();
}

void OutputAreaWindow::SetMaxLength(int maxLength) noexcept {
  maxLength_ = maxLength;
  area_.SetMaxLength(maxLength > 0 ? static_cast<std::uint64_t>(maxLength) : 0);
}

void OutputAreaWindow::SetScrollBars(TScrollStyle scrollBars) {
  scrollBars_ = scrollBars;
  shownBar_.reset();
  if (window_ == nullptr) return;
  ShowScrollBar(window_, SB_HORZ, FALSE);  // lines wrap at the width
  if (scrollBars == ssVertical || scrollBars == ssBoth) {
    area_.SizeChanged();
  } else {
    ShowScrollBar(window_, SB_VERT, FALSE);
  }
}

// --- What the controller asks of the window --------------------------------------------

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

int OutputAreaWindow::XOfCharacter(std::string_view line, std::uint64_t index) const {
  const std::wstring text = Widen(line);
  const std::size_t units = Utf16Index(text, std::min(index, CodePointIndex(text, text.size())));
  return measurer_->Advance(std::wstring_view(text).substr(0, units));
}

std::uint64_t OutputAreaWindow::CharacterAtX(std::string_view line, int x) const {
  const std::wstring text = Widen(line);
  std::vector<int> extents(text.size());
  measurer_->PartialExtents(text, extents.data());
  // The character boundary nearest to x, never inside a surrogate pair.
  std::size_t best = 0;
  int distance = x < 0 ? -x : x;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsHighSurrogate(text[i]) && i + 1 < text.size()) continue;
    const int d = extents[i] > x ? extents[i] - x : x - extents[i];
    if (d < distance) {
      distance = d;
      best = i + 1;
    } else if (extents[i] > x) {
      break;
    }
  }
  return CodePointIndex(text, best);
}

int OutputAreaWindow::WheelScrollLines() const {
  UINT perNotch = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
  if (perNotch == WHEEL_PAGESCROLL) return kPagePerNotch;
  return static_cast<int>(std::min<UINT>(perNotch, INT_MAX));
}

std::string OutputAreaWindow::FormatCount(std::uint64_t count) const {
  // The user's grouping of digits, with no decimals.
  const std::wstring digits = std::to_wstring(count);
  wchar_t grouping[16] = L"3;0";
  wchar_t thousands[8] = L",";
  wchar_t decimal[8] = L".";
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SGROUPING, grouping, 16);
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, thousands, 8);
  GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
  // "3;2;0" is 32 in NUMBERFMT's terms: the sizes without the closing 0.
  UINT groups = 0;
  for (const wchar_t* c = grouping; *c != L'\0'; ++c) {
    if (*c >= L'1' && *c <= L'9') groups = groups * 10 + static_cast<UINT>(*c - L'0');
  }
  NUMBERFMTW format{};
  format.NumDigits = 0;
  format.LeadingZero = 1;
  format.Grouping = groups;
  format.lpDecimalSep = decimal;
  format.lpThousandSep = thousands;
  format.NegativeOrder = 1;
  wchar_t written[64];
  if (GetNumberFormatEx(LOCALE_NAME_USER_DEFAULT, 0, digits.c_str(), &format, written, 64) == 0) {
    return std::to_string(count);
  }
  return Narrow(written);
}

void OutputAreaWindow::Invalidate() {
  if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

void OutputAreaWindow::SetScrollBar(const text_model::ScrollBarState& bar) {
  if (window_ == nullptr || (scrollBars_ != ssVertical && scrollBars_ != ssBoth)) return;
  // Setting the bar redraws it, a cost worth saving when nothing changed.
  if (shownBar_ == bar) return;
  if (!shownBar_ || (shownBar_->range > 0) != (bar.range > 0)) framePainting_ = true;
  shownBar_ = bar;
  // The bar hides itself while its page covers its range.
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = bar.range + bar.page - 1;
  info.nPage = static_cast<UINT>(bar.page);
  info.nPos = bar.position;
  // Each drawing of the bar costs more than the key that moved it under
  // Wine's visual style (a bar's height of stretched images).
  SetScrollInfo(window_, SB_VERT, &info, framePainting_ ? FALSE : TRUE);
}

void OutputAreaWindow::RequestRefresh() {
  if (window_ == nullptr || std::exchange(refreshPosted_, true)) return;
  if (!PostMessageW(window_, kRefreshMessage, 0, 0)) {
    refreshPosted_ = false;
    area_.Refresh();  // a full queue: now, then
  }
}

void OutputAreaWindow::StartAutoScroll() {
  SetTimer(window_, kAutoScrollTimer, text_model::OutputAreaController::kAutoScrollMilliseconds,
           nullptr);
}

void OutputAreaWindow::StopAutoScroll() { KillTimer(window_, kAutoScrollTimer); }

void OutputAreaWindow::CaptureMouse(bool capture) {
  if (capture) {
    SetCapture(window_);
  } else if (GetCapture() == window_) {
    ReleaseCapture();
  }
}

bool OutputAreaWindow::ClipboardHasText() const { return components::ClipboardHasText(); }

std::optional<std::string> OutputAreaWindow::ClipboardText(std::uint64_t maxCharacters) const {
  std::optional<std::wstring> text = components::ClipboardText(window_, RoomInUnits());
  (void)maxCharacters;  // RoomInUnits is the same room, in UTF-16 units
  if (!text) return std::nullopt;
  return Narrow(*text);
}

bool OutputAreaWindow::SetClipboardText(std::string_view text) {
  return components::SetClipboardText(window_, Widen(text));
}

void OutputAreaWindow::Beep() { MessageBeep(MB_OK); }

void OutputAreaWindow::Announce(std::string_view /*message*/) {}

void OutputAreaWindow::CaretMoved() {
  if (caretCreated_ && window_ != nullptr) {
    const std::uint64_t caret = Model().Caret();
    const text_model::CharacterPlace place = area_.CaretPlace();
    const bool onScreen = Layout().LineOf(caret) >= TopLine() && place.top < ClientHeight();
    if (onScreen) {
      SetCaretPos(place.x, place.top);
      if (!caretShown_) caretShown_ = ShowCaret(window_) != 0;
    } else if (caretShown_) {
      HideCaret(window_);
      caretShown_ = false;
    }
  }
  if (!area_.Composition().empty()) PlaceInputMethodWindows();
  accessibility_->CaretPlaced();  // accessibility: the events of the change
}

namespace {

// A string of the input method's composition, in UTF-16.
std::wstring CompositionString(HIMC context, DWORD which) {
  const LONG bytes = ImmGetCompositionStringW(context, which, nullptr, 0);
  if (bytes <= 0) return {};
  std::wstring text(static_cast<std::size_t>(bytes) / sizeof(wchar_t), L'\0');
  ImmGetCompositionStringW(context, which, text.data(), static_cast<DWORD>(bytes));
  return text;
}

}  // namespace

void OutputAreaWindow::OnComposition(LPARAM changes) {
  HIMC context = ImmGetContext(window_);
  if (context == nullptr) return;
  if ((changes & GCS_RESULTSTR) != 0) {
    const std::wstring result = CompositionString(context, GCS_RESULTSTR);
    area_.Compose({}, 0);
    if (!result.empty()) area_.InsertAsMuchAsFits(Narrow(result));
  }
  if ((changes & GCS_COMPSTR) != 0) {
    const std::wstring composed = CompositionString(context, GCS_COMPSTR);
    LONG caret = static_cast<LONG>(composed.size());
    if ((changes & GCS_CURSORPOS) != 0)
      caret = ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0);
    caret = std::clamp<LONG>(caret, 0, static_cast<LONG>(composed.size()));
    const std::wstring_view shown(composed);
    area_.Compose(Narrow(composed), CodePointIndex(shown, static_cast<std::size_t>(caret)));
  }
  ImmReleaseContext(window_, context);
}

void OutputAreaWindow::CommitComposition() {
  HIMC context = ImmGetContext(window_);
  if (context == nullptr) return;
  // The method commits through WM_IME_COMPOSITION; one that does not is
  // taken at its word as shown, and cancelled.
  ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
  if (!area_.Composition().empty()) {
    const std::string shown = area_.Composition();
    area_.Compose({}, 0);
    area_.InsertAsMuchAsFits(shown);
    ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
  }
  ImmReleaseContext(window_, context);
}

void OutputAreaWindow::PlaceInputMethodWindows() {
  HIMC context = ImmGetContext(window_);
  if (context == nullptr) return;
  const text_model::CharacterPlace place = area_.CaretPlace();
  COMPOSITIONFORM form{};
  form.dwStyle = CFS_POINT;
  form.ptCurrentPos = POINT{place.x, place.top};
  ImmSetCompositionWindow(context, &form);
  // The candidates below the caret's line, never over it.
  CANDIDATEFORM candidates{};
  candidates.dwIndex = 0;
  candidates.dwStyle = CFS_EXCLUDE;
  candidates.ptCurrentPos = POINT{place.x, place.top + place.height};
  candidates.rcArea = RECT{place.x, place.top, place.x + 1, place.top + place.height};
  ImmSetCandidateWindow(context, &candidates);
  LOGFONTW font{};
  if (font_ != nullptr && GetObjectW(font_, sizeof font, &font) != 0) {
    ImmSetCompositionFontW(context, &font);
  }
  ImmReleaseContext(window_, context);
}

// accessibility: readers are told from CaretMoved, which comes first, after
// every change and every scroll (which moves the caret on screen).
void OutputAreaWindow::AccessibilityChanged(unsigned /*changes*/) {}

bool OutputAreaWindow::CreateCaretForFocus() {
  DWORD caretWidth = 1;
  SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &caretWidth, 0);
  return CreateCaret(window_, nullptr, static_cast<int>(std::max<DWORD>(1, caretWidth)),
                     LineHeight()) != 0;
}

// --- What the view shows ------------------------------------------------------------

std::wstring OutputAreaWindow::LineText(std::uint64_t line) const {
  return Widen(area_.LineText(line));
}

RECT OutputAreaWindow::CharacterRect(std::uint64_t offset) const {
  const text_model::CharacterPlace place = area_.PlaceOf(offset);
  return RECT{place.x, place.top, place.x + std::max(1, measurer_->AverageCharWidth()),
              place.top + place.height};
}

std::uint64_t OutputAreaWindow::OffsetAt(POINT point) const {
  return area_.OffsetAt({point.x, point.y});
}

void OutputAreaWindow::Execute(Command command) {
  CallHandler([this, command] { area_.Execute(command); });
}

void OutputAreaWindow::Select(std::uint64_t anchor, std::uint64_t caret) {
  area_.Select(anchor, caret);
}

bool OutputAreaWindow::Replace(std::uint64_t from, std::uint64_t count, std::wstring_view text) {
  return area_.Replace(from, count, Narrow(text));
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
  HGDIOBJ oldFont = SelectObject(
      dc, font_ != nullptr ? static_cast<HGDIOBJ>(font_) : GetStockObject(SYSTEM_FONT));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  const COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const COLORREF oldBackground = GetBkColor(dc);
  for (const text_model::PaintedLine& line : area_.LinesToPaint(area.top, area.bottom)) {
    const std::wstring text = Widen(line.text);
    const UINT units = static_cast<UINT>(std::min<std::size_t>(text.size(), INT_MAX));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    ExtTextOutW(dc, kMargin, line.y, 0, nullptr, text.data(), units, nullptr);
    const std::wstring_view shown(text);
    if (line.compositionFrom < line.compositionTo) {
      // The input method's composition, underlined.
      const RECT underline{
          kMargin + measurer_->Advance(shown.substr(0, Utf16Index(shown, line.compositionFrom))),
          line.y + LineHeight() - 1,
          kMargin + measurer_->Advance(shown.substr(0, Utf16Index(shown, line.compositionTo))),
          line.y + LineHeight()};
      FillRect(dc, &underline, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    if (line.selectionFrom >= line.selectionTo) continue;
    // The line once more in the selection's colours, within the selection.
    const RECT selected{
        kMargin + measurer_->Advance(shown.substr(0, Utf16Index(shown, line.selectionFrom))),
        line.y, kMargin + measurer_->Advance(shown.substr(0, Utf16Index(shown, line.selectionTo))),
        line.y + LineHeight()};
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    ExtTextOutW(dc, kMargin, line.y, ETO_CLIPPED | ETO_OPAQUE, &selected, text.data(), units,
                nullptr);
  }
  SetBkColor(dc, oldBackground);
  SetTextColor(dc, oldColor);
  SetTextAlign(dc, oldAlign);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

// --- Events ----------------------------------------------------------------------------

void OutputAreaWindow::OnVerticalScroll(int request) {
  using text_model::ScrollRequest;
  switch (request) {
    case SB_LINEUP:
      return area_.ScrollBy(ScrollRequest::kLineUp);
    case SB_LINEDOWN:
      return area_.ScrollBy(ScrollRequest::kLineDown);
    case SB_PAGEUP:
      return area_.ScrollBy(ScrollRequest::kPageUp);
    case SB_PAGEDOWN:
      return area_.ScrollBy(ScrollRequest::kPageDown);
    case SB_TOP:
      return area_.ScrollBy(ScrollRequest::kTop);
    case SB_BOTTOM:
      return area_.ScrollBy(ScrollRequest::kBottom);
    case SB_ENDSCROLL:
      thumbTracking_ = false;
      return;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The 32-bit track position, not the 16 bits of the message.
      SCROLLINFO info{};
      info.cbSize = sizeof info;
      info.fMask = SIF_TRACKPOS | SIF_POS;
      if (!GetScrollInfo(window_, SB_VERT, &info)) return;
      if (request == SB_THUMBTRACK) {
        // While the thumb is dragged it stays where the mouse has it.
        thumbTracking_ = true;
        return area_.ScrollToBarPosition(info.nTrackPos, true);
      }
      // The drag ends where its last step took the view; the track
      // position may already be gone.
      // The system moved the thumb meanwhile: the bar is set again.
      shownBar_.reset();
      if (std::exchange(thumbTracking_, false)) return area_.EndThumbTracking();
      return area_.ScrollToBarPosition(info.nTrackPos, false);
    }
    default:
      return;
  }
}

bool OutputAreaWindow::OnKeyDown(WPARAM key) {
  const std::optional<KeyCode> code = TableKey(key);
  if (!code) return false;
  Key pressed{*code};
  if (KeyDown(VK_SHIFT)) pressed.modifiers |= text_model::kShift;
  if (KeyDown(VK_CONTROL)) pressed.modifiers |= text_model::kControl;
  if (KeyDown(VK_MENU)) pressed.modifiers |= text_model::kAlt;
  // Set before the menu's loop, which its key-up may reach first.
  menuKey_ = text_model::OpensContextMenu(pressed) ? key : 0;
  return area_.KeyDown(pressed);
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
  }
  const std::string text = Narrow(std::wstring_view(typed, units));
  for (int i = 0; i < std::max(1, repeat); ++i) {
    if (area_.Type(text) != text_model::TypeResult::kTyped) break;
  }
}

void OutputAreaWindow::OnContextMenu(LPARAM screenPoint) {
  const POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
  if (at.x == -1 && at.y == -1) {
    // From the keyboard, by a way of the system's own: as the Menu key.
    area_.KeyDown(Key{KeyCode::kMenu});
    return;
  }
  ShowContextMenuAt(at);
}

void OutputAreaWindow::ShowContextMenu(int x, int y) {
  POINT at{x, y};
  ClientToScreen(window_, &at);
  ShowContextMenuAt(at);
}

void OutputAreaWindow::ShowContextMenuAt(POINT at) {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) return;
  const std::vector<text_model::MenuEntry> entries = area_.ContextMenu();
  std::vector<std::string> texts;
  texts.reserve(entries.size());
  for (const text_model::MenuEntry& entry : entries) {
    texts.emplace_back(entry.command ? MenuText(*entry.command) : "");
  }
  texts = text_model::WithAccessKeys(std::move(texts));
  for (UINT id = 1; id <= entries.size(); ++id) {
    const text_model::MenuEntry& entry = entries[id - 1];
    if (!entry.command) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(menu, MF_STRING | (entry.enabled ? MF_ENABLED : MF_GRAYED), id,
                  Widen(texts[id - 1]).c_str());
    }
  }
  const UINT chosen = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, window_, nullptr));
  DestroyMenu(menu);
  if (chosen >= 1 && chosen <= entries.size() && entries[chosen - 1].command) {
    Execute(*entries[chosen - 1].command);
  }
}

std::size_t OutputAreaWindow::RoomInUnits() const {
  const std::uint64_t room = Model().Room();
  return room >= SIZE_MAX / 4 ? SIZE_MAX : static_cast<std::size_t>(room) * 2 + 2;
}

int OutputAreaWindow::DragStartDistance() const {
  return std::max(GetSystemMetrics(SM_CXDRAG), GetSystemMetrics(SM_CYDRAG));
}

text_model::DropEffect OutputAreaWindow::DragText(std::string_view text) {
  switch (DragTextOut(Widen(text))) {
    case DROPEFFECT_MOVE:
      return text_model::DropEffect::kMove;
    case DROPEFFECT_COPY:
      return text_model::DropEffect::kCopy;
    default:
      return text_model::DropEffect::kNone;
  }
}

DWORD OutputAreaWindow::DropEffect(POINT screenPoint, DWORD keyState, DWORD allowed,
                                   const std::wstring& text) const {
  // Moved unless Ctrl asks for a copy, as text moves within Windows.
  text_model::DropEffect requested = text_model::DropEffect::kNone;
  if ((keyState & MK_CONTROL) != 0 && (allowed & DROPEFFECT_COPY) != 0) {
    requested = text_model::DropEffect::kCopy;
  } else if ((allowed & DROPEFFECT_MOVE) != 0) {
    requested = text_model::DropEffect::kMove;
  } else if ((allowed & DROPEFFECT_COPY) != 0) {
    requested = text_model::DropEffect::kCopy;
  }
  ScreenToClient(window_, &screenPoint);
  switch (area_.DropEffectFor(Narrow(text), {screenPoint.x, screenPoint.y}, requested)) {
    case text_model::DropEffect::kMove:
      return DROPEFFECT_MOVE;
    case text_model::DropEffect::kCopy:
      return DROPEFFECT_COPY;
    default:
      return DROPEFFECT_NONE;
  }
}

DWORD OutputAreaWindow::TakeDrop(std::wstring text, POINT screenPoint, DWORD effect) {
  ScreenToClient(window_, &screenPoint);
  const text_model::DropEffect requested =
      effect == DROPEFFECT_MOVE ? text_model::DropEffect::kMove : text_model::DropEffect::kCopy;
  switch (area_.Drop(Narrow(text), {screenPoint.x, screenPoint.y}, requested)) {
    case text_model::DropEffect::kMove:
      return DROPEFFECT_MOVE;
    case text_model::DropEffect::kCopy:
      return DROPEFFECT_COPY;
    default:
      return DROPEFFECT_NONE;
  }
}

}  // namespace components
