/*
 * Joins a text controller to a Win32 child window: messages become controller calls, and the
 * controller calls back for measuring, scroll bar, caret, clipboard, menu and drag and drop.
 * HandleMessage offers a message to a chain of handlers, where an empty answer passes it on.
 * Painting runs the other way, asking the controller for laid-out lines and drawing them. window_
 * carries the lifetime: creation sets it and the destructor or WM_NCDESTROY clears it, whichever
 * comes first. Positions from the controller count code points while Win32 counts UTF-16 units, so
 * text and indices are converted at this border.
 */
#include "components/win32/output_area_window.h"

#include <imm.h>
#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "components/text_model/program_texts.h"
#include "components/win32/clipboard_text.h"
#include "components/win32/output_area_drag_source.h"
#include "components/win32/output_area_drop_target.h"
#include "components/win32/output_area_readers.h"
#include "components/win32/user_count.h"
#include "components/win32/wide_text.h"
#include "components/win32/window_object.h"
#include "listing/errors.h"

namespace components {
namespace {

using text_model::Command;
using text_model::Key;
using text_model::KeyCode;

// The view takes a new text when this, posted once per change, comes.
constexpr UINT kRefreshMessage = WM_USER + 0x100;
// Shared by StartAutoScroll, StopAutoScroll and the WM_TIMER case, which leaves timers with
// another id to the default procedure.
constexpr UINT_PTR kAutoScrollTimer = 1;

// GetKeyState sets the top bit of its SHORT while the key is down, which makes the value negative.
// It gives the state as of the message being handled, not of this instant, so modifiers match the
// key they came with.
bool KeyDown(int key) { return GetKeyState(key) < 0; }

// A virtual key as the controller's table knows it.
std::optional<KeyCode> TableKey(WPARAM key) {
  // A letter's virtual key is the code of its capital, with or without Shift, so one entry serves
  // both cases.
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
  // OnKeyDown takes this as a key that is not the area's and leaves it to the system.
  return std::nullopt;
}

// A menu entry in the user's language where we have it, as the Linux
// program shows it.
std::string MenuText(Command command) {
  // Compares the primary language alone, so a regional variant does not matter; a language other
  // than Macedonian gets the English texts.
  const text_model::Language language = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_MACEDONIAN
                                            ? text_model::Language::kMacedonian
                                            : text_model::Language::kEnglish;
  return text_model::TextOf(text_model::MenuText(command), language);
}

}  // namespace

// --- The window ----------------------------------------------------------------

void OutputAreaWindow::RegisterClassOnce() {
  // The lambda runs once per process and its result is kept, so a failed registration makes later
  // constructions throw too instead of trying again. A class that already exists counts as
  // success.
  static const bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // Without CS_DBLCLKS the second press of a double click would come as another WM_LBUTTONDOWN
    // and the controller's DoubleClick would not be reached.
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

// CreateWindowExW sends messages before it returns, and HandleMessage needs the readers, the
// measurer and the controller for them. They are therefore built as members, ahead of the window,
// while the drop target and the first refresh, which need a window, come after it.
OutputAreaWindow::OutputAreaWindow(HWND parent, const RECT& bounds, HFONT font, int controlId)
    : readers_(std::make_unique<OutputAreaReaders>(*this)),
      font_(font),
      measurer_(std::make_unique<GdiTextMeasurer>(font)),
      controller_(*this) {
  RegisterClassOnce();
  // WM_NCCREATE sets window_, so that the messages of the creation are ours.
  CreateWindowExW(
      WS_EX_CLIENTEDGE, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL,
      bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), GetModuleHandleW(nullptr), this);
  // The handle returned above is not needed: window_ was set on the way in, and WM_NCDESTROY
  // clears it again if creation fails after that point.
  if (window_ == nullptr) throw listing::EOutOfResources("Cannot create the output area's window");
  // Reference counted: the area holds one reference from here until its destructor releases it.
  // The callbacks capture this, so the registration must be revoked before the object goes, which
  // WM_DESTROY or the destructor does.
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
  controller_.Refresh();
}

// The caret and the drop registration are given back first, while window_ still names the window.
// Then window_ is cleared and the tie undone before DestroyWindow, because that call sends further
// messages and they must not reach an object that is being taken apart.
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

// The first handler to return a value ends the chain. Zero is a full answer here; an empty
// optional alone means "not mine". What nobody answers goes to the default procedure.
LRESULT OutputAreaWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // What other programs read, screen readers among them, first.
  std::optional<LRESULT> answer = readers_->Answer(message, wParam, lParam);
  if (!answer) answer = WindowMessage(message, wParam, lParam);
  if (!answer) answer = FocusMessage(message, lParam);
  if (!answer) answer = KeyboardMessage(message, wParam, lParam);
  if (!answer) answer = MouseMessage(message, wParam, lParam);
  if (!answer) answer = FontAndTextMessage(message, wParam, lParam);
  return answer ? *answer : DefWindowProcW(window_, message, wParam, lParam);
}

std::optional<LRESULT> OutputAreaWindow::WindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCDESTROY: {
      // Destroyed with its parent: the object outlives its window.
      HWND window = std::exchange(window_, nullptr);
      TieWindow(window, nullptr);
      caretCreated_ = caretShown_ = false;
      // Called here with the saved handle rather than left to HandleMessage, which would pass
      // window_, null by now.
      return DefWindowProcW(window, message, wParam, lParam);
    }
    case kRefreshMessage:
      // Cleared before the refresh, so that a change made while it runs can post a new message
      // instead of being lost.
      refreshPosted_ = false;
      controller_.Refresh();
      return 0;
    case WM_SIZE:
      controller_.SizeChanged();
      return 0;
    case WM_PAINT:
      OnPaint();
      return 0;
    // The caller supplies the device context and gets the whole client area, drawn directly
    // without the off-screen buffer of OnPaint.
    case WM_PRINTCLIENT: {
      RECT client{};
      GetClientRect(window_, &client);
      Paint(reinterpret_cast<HDC>(wParam), client);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // painted with the lines, never blank first
    case WM_DESTROY:
      // The exchange keeps the registration from being revoked twice. The message still goes on to
      // the default procedure.
      if (std::exchange(dropRegistered_, false)) RevokeDragDrop(window_);
      return std::nullopt;
    // Colours are asked of the system at painting time and not cached, so a repaint is enough to
    // take up the new ones.
    case WM_SYSCOLORCHANGE:
      Invalidate();
      return 0;
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> OutputAreaWindow::FocusMessage(UINT message, LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
      // The system caret is shared by the windows of a thread, so it exists here just while the
      // area has the focus. A new caret starts hidden, hence caretShown_ is false until CaretMoved
      // finds it on screen. Both flags are set before the controller hears of the focus, since it
      // may move the caret at once.
      caretCreated_ = CreateCaretForFocus();
      caretShown_ = false;
      controller_.FocusChanged(true);
      return 0;
    case WM_KILLFOCUS:
      // Gone before the controller is told, so that a CaretMoved call it makes in reply finds no
      // caret to touch.
      if (caretCreated_) DestroyCaret();
      caretCreated_ = caretShown_ = false;
      controller_.FocusChanged(false);
      return 0;
    case WM_GETDLGCODE: {
      // Arrows and characters are the area's; Tab and Enter only when it
      // wants them, else the dialog navigates and Enter is never typed.
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      if (controller_.WantTabs()) code |= DLGC_WANTTAB;
      // Null when the dialog asks in general, else the message it is about to handle. For a
      // pending Enter with WantReturns false the answer stays at arrows and characters, and the
      // dialog keeps the key.
      const auto* pending = reinterpret_cast<const MSG*>(lParam);
      if (pending != nullptr && pending->message == WM_KEYDOWN &&
          ((pending->wParam == VK_RETURN && controller_.WantReturns()) ||
           (pending->wParam == VK_TAB && controller_.WantTabs()))) {
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> OutputAreaWindow::KeyboardMessage(UINT message, WPARAM wParam,
                                                         LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // An unused key goes on to the system. Alt+F4, for instance, is not in the table and keeps
      // its usual effect.
      if (OnKeyDown(wParam)) return 0;
      return std::nullopt;
    // A key-up of whichever key spends menuKey_, so one press of a menu key swallows one key-up at
    // most.
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // The key that opened the menu: the system would open it again.
      if (wParam == std::exchange(menuKey_, 0)) return 0;
      return std::nullopt;
    case WM_CHAR:
      OnChar(static_cast<wchar_t>(wParam), LOWORD(lParam));
      return 0;
    case WM_UNICHAR: {
      // A probe, not a character: TRUE tells the sender that WM_UNICHAR is understood here.
      if (wParam == UNICODE_NOCHAR) return TRUE;
      const auto code = static_cast<std::uint32_t>(wParam);
      // Beyond 16 bits the code is split into a surrogate pair, which OnChar joins again. For
      // 0x1F600, less 0x10000 is 0xF600; its upper ten bits 0x3D give 0xD83D and its lower ten
      // 0x200 give 0xDE00. Codes above 0x10FFFF are dropped.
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
      // Answered and not passed on, since the default procedure would let the method open its own
      // composition window.
      PlaceInputMethodWindows();
      return 0;
    case WM_IME_COMPOSITION:
      // The default procedure would turn the finished text into character messages as well, and
      // OnChar would then type what OnComposition has already inserted.
      OnComposition(lParam);
      return 0;
    case WM_IME_ENDCOMPOSITION:
      // Clears what is still shown of a composition that ended without a result, as when it is
      // cancelled.
      controller_.Compose({}, 0);
      return 0;
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> OutputAreaWindow::MouseMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The coordinates are signed. With the mouse captured, a drag can leave the window on the left
  // or at the top: an x of -5 must stay -5, while LOWORD would make it 65531.
  const auto at = [lParam] {
    return text_model::Point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  };
  switch (message) {
    case WM_LBUTTONDOWN:
      // SetFocus sends WM_SETFOCUS before it returns, so the caret exists by the time MouseDown
      // places it.
      if (GetFocus() != window_) SetFocus(window_);
      controller_.MouseDown(at(), (wParam & MK_SHIFT) != 0);
      return 0;
    case WM_MOUSEMOVE:
      controller_.MouseMove(at());
      return 0;
    case WM_LBUTTONUP:
      controller_.MouseUp();
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window ends a drag as a released button does. Our own
      // ReleaseCapture brings this message too, so the controller's MouseUp must bear being called
      // a second time for one release.
      if (reinterpret_cast<HWND>(lParam) != window_) controller_.MouseUp();
      return 0;
    case WM_LBUTTONDBLCLK:
      controller_.DoubleClick(at());
      return 0;
    case WM_TIMER:
      if (wParam == kAutoScrollTimer) {
        controller_.AutoScrollTick();
        return 0;
      }
      return std::nullopt;
    case WM_MOUSEWHEEL:
      controller_.Wheel(GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_VSCROLL:
      OnVerticalScroll(LOWORD(wParam));
      return 0;
    case WM_CONTEXTMENU:
      OnContextMenu(lParam);
      return 0;
    default:
      return std::nullopt;
  }
}

std::optional<LRESULT> OutputAreaWindow::FontAndTextMessage(UINT message, WPARAM wParam,
                                                            LPARAM lParam) {
  switch (message) {
    case WM_SETFONT:
      SetFont(reinterpret_cast<HFONT>(wParam));
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    // A null pointer sets the empty text. Otherwise the text is converted and goes through
    // SetText, not to the default procedure.
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const wchar_t*>(lParam);
      SetText(listing::AreaText(text == nullptr ? std::string() : Narrow(text)));
      return TRUE;
    }
    default:
      return std::nullopt;
  }
}

// --- Settings -----------------------------------------------------------------

void OutputAreaWindow::SetFont(HFONT font) {
  // Kept as a bare handle and not deleted here: whoever passes the font must keep it alive while
  // the area uses it. Null is allowed and makes Paint use the system font.
  font_ = font;
  // Replaced ahead of SizeChanged, because the controller measures lines through this object when
  // it lays the text out again.
  measurer_ = std::make_unique<GdiTextMeasurer>(font);
  if (caretCreated_) {
    // A caret of the new line height.
    DestroyCaret();
    caretCreated_ = CreateCaretForFocus();
    caretShown_ = false;
  }
  controller_.SizeChanged();
}

void OutputAreaWindow::SetScrollBars(TScrollStyle scrollBars) {
  scrollBars_ = scrollBars;
  // Forgotten, so that the next SetScrollBar sets the bar even if the figures are the same as
  // before.
  shownBar_.reset();
  if (window_ == nullptr) return;
  ShowScrollBar(window_, SB_HORZ, FALSE);  // lines wrap at the width
  if (scrollBars == ssVertical || scrollBars == ssBoth) {
    controller_.SizeChanged();
  } else {
    ShowScrollBar(window_, SB_VERT, FALSE);
  }
}

// --- What the controller asks of the window --------------------------------------------

int OutputAreaWindow::ClientWidth() const {
  // Stays all zero without a window, so the width is then 0; ClientHeight does the same.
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
  // The index counts code points and is cut to the line's length, then turned into UTF-16 units.
  // In a line of a letter, an emoji and a letter, index 2 means three units, because the emoji
  // takes two. The result is measured from the start of the line, without the margin that Paint
  // adds.
  const std::wstring text = Widen(line);
  const std::size_t units =
      text_model::Utf16Index(text, std::min(index, text_model::CodePointIndex(text, text.size())));
  return measurer_->Advance(std::wstring_view(text).substr(0, units));
}

std::uint64_t OutputAreaWindow::CharacterAtX(std::string_view line, int x) const {
  // Starts from boundary 0 at distance |x| and keeps the nearest boundary found. With extents 10,
  // 20, 30 and x = 14, the distance goes from 14 to 4 at the first character; the second, at 6, is
  // no nearer and lies past x, so the loop ends with index 1. A tie, as at x = 15, stays with the
  // left boundary. An empty line gives 0.
  const std::wstring text = Widen(line);
  std::vector<int> extents(text.size());
  measurer_->PartialExtents(text, extents.data());
  // The character boundary nearest to x, never inside a surrogate pair.
  std::size_t best = 0;
  int distance = x < 0 ? -x : x;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The boundary after the first half of a pair is no place for a caret; the one after its
    // second half is looked at in the next round.
    if (text_model::IsHighSurrogate(text[i]) && i + 1 < text.size()) continue;
    const int d = extents[i] > x ? extents[i] - x : x - extents[i];
    if (d < distance) {
      distance = d;
      best = i + 1;
    } else if (extents[i] > x) {
      break;
    }
  }
  return text_model::CodePointIndex(text, best);
}

int OutputAreaWindow::WheelScrollLines() const {
  // Remains 3 if the system does not answer. The page setting is the largest UINT, so it has to be
  // told apart before the clamp to INT_MAX would hide it.
  UINT perNotch = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &perNotch, 0);
  if (perNotch == WHEEL_PAGESCROLL) return kPagePerNotch;
  return static_cast<int>(std::min<UINT>(perNotch, INT_MAX));
}

std::string OutputAreaWindow::FormatCount(std::uint64_t count) const { return UserCount(count); }

void OutputAreaWindow::Invalidate() {
  if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

void OutputAreaWindow::SetScrollBar(const text_model::ScrollBarState& bar) {
  if (window_ == nullptr || (scrollBars_ != ssVertical && scrollBars_ != ssBoth)) return;
  // Setting the bar redraws it, a cost worth saving when nothing changed.
  if (shownBar_ == bar) return;
  shownBar_ = bar;
  // The bar hides itself while its page covers its range.
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  // The bar's maximum is inclusive, and the system lets the position reach nMax - nPage + 1. With
  // a range of 90 and a page of 10, nMax is 99 and the last position is 90, the range itself.
  info.nMax = bar.range + bar.page - 1;
  info.nPage = static_cast<UINT>(bar.page);
  info.nPos = bar.position;
  // Each drawing of the bar costs more than the key that moved it under
  // Wine's visual style (its arrows and track are stretched images), so
  // the bar is set without drawing and drawn again only when what the
  // system draws of it changed: on a long text a page moves the thumb by
  // a small share of a pixel.
  const std::optional<BarDrawing> before = DrawnBar();
  SetScrollInfo(window_, SB_VERT, &info, FALSE);
  const std::optional<BarDrawing> after = DrawnBar();
  // When either reading failed there is nothing to compare, and the bar is redrawn to be sure.
  if (before && after && *before == *after) return;
  RECT shown = after ? after->bounds : RECT{};
  // The system reports the bar in screen coordinates, but RedrawWindow wants client ones. The bar
  // lies outside the client area, which is why RDW_FRAME is needed below.
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&shown), 2);
  // Drawn with the next paint, with the lines the same change moved, and
  // with the frame when the bar came or went: once, however often the
  // figures changed meanwhile.
  RedrawWindow(window_, after ? &shown : nullptr, nullptr,
               RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

std::optional<OutputAreaWindow::BarDrawing> OutputAreaWindow::DrawnBar() const {
  SCROLLBARINFO info{};
  info.cbSize = sizeof info;
  if (!GetScrollBarInfo(window_, OBJID_VSCROLL, &info)) return std::nullopt;
  BarDrawing drawing;
  drawing.bounds = info.rcScrollBar;
  drawing.thumbTop = info.xyThumbTop;
  drawing.thumbBottom = info.xyThumbBottom;
  // The states include whether the bar is visible, so one that appears or hides compares as
  // different even with equal bounds.
  std::copy(std::begin(info.rgstate), std::end(info.rgstate), std::begin(drawing.states));
  return drawing;
}

void OutputAreaWindow::RequestRefresh() {
  // At most one refresh waits in the queue: a hundred changes in a row post one message and lead
  // to one Refresh. Without a window the test ends before the flag is set.
  if (window_ == nullptr || std::exchange(refreshPosted_, true)) return;
  if (!PostMessageW(window_, kRefreshMessage, 0, 0)) {
    // Taken back because no message will come to clear it; left set, it would hold back later
    // requests.
    refreshPosted_ = false;
    controller_.Refresh();  // a full queue: now, then
  }
}

void OutputAreaWindow::StartAutoScroll() {
  // Starting again under the same id restarts the running timer instead of adding a second one.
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

// The namespace is spelled out because the plain name would find this method and call itself
// without end. The two clipboard methods below do the same.
bool OutputAreaWindow::ClipboardHasText() const { return components::ClipboardHasText(); }

std::optional<std::string> OutputAreaWindow::ClipboardText(std::uint64_t maxCharacters) const {
  // The controller's limit counts characters; the clipboard's text is UTF-16, so UnitsFor turns it
  // into a limit with room for pairs.
  std::optional<std::wstring> text = components::ClipboardText(window_, UnitsFor(maxCharacters));
  if (!text) return std::nullopt;
  return Narrow(*text);
}

bool OutputAreaWindow::SetClipboardText(std::string_view text) {
  return components::SetClipboardText(window_, Widen(text));
}

void OutputAreaWindow::Beep() { MessageBeep(MB_OK); }

void OutputAreaWindow::Announce(std::string_view message) { readers_->Announce(Widen(message)); }

void OutputAreaWindow::CaretMoved() {
  if (caretCreated_ && window_ != nullptr) {
    const std::uint64_t caret = controller_.Model().Caret();
    const text_model::CharacterPlace place = controller_.CaretPlace();
    // A line cut off by the lower edge still counts: in a client area 100 high, a top of 90 is on
    // screen and a top of 100 is not.
    const bool onScreen =
        controller_.Layout().LineOf(caret) >= controller_.TopLine() && place.top < ClientHeight();
    if (onScreen) {
      SetCaretPos(place.x, place.top);
      // The system counts hidings, and two of them need two showings. caretShown_ keeps the calls
      // in pairs, one for each real change.
      if (!caretShown_) caretShown_ = ShowCaret(window_) != 0;
    } else if (caretShown_) {
      HideCaret(window_);
      caretShown_ = false;
    }
  }
  // While text is being composed the candidate window has to follow the caret, even when the area
  // has no caret of its own.
  if (!controller_.Composition().empty()) PlaceInputMethodWindows();
}

namespace {

// A string of the input method's composition, in UTF-16.
std::wstring CompositionString(HIMC context, DWORD which) {
  // Asked first with no buffer, the function returns the length in bytes, not characters: 6 bytes
  // make 3 units. Zero and the negative error codes both give an empty string.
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
  // One message can carry both a result and a new composition, when the method commits one word
  // and begins the next. The result goes in first, so that the new composition stands after it.
  if ((changes & GCS_RESULTSTR) != 0) {
    const std::wstring result = CompositionString(context, GCS_RESULTSTR);
    // The composition on show is taken away before its final form is inserted, else the text would
    // stand there twice.
    controller_.Compose({}, 0);
    if (!result.empty()) controller_.InsertAsMuchAsFits(Narrow(result));
  }
  if ((changes & GCS_COMPSTR) != 0) {
    const std::wstring composed = CompositionString(context, GCS_COMPSTR);
    // The end of the composed text, unless the method reports a cursor. That position comes as the
    // return value itself and may be a negative error, which the clamp turns into 0.
    LONG caret = static_cast<LONG>(composed.size());
    if ((changes & GCS_CURSORPOS) != 0)
      caret = ImmGetCompositionStringW(context, GCS_CURSORPOS, nullptr, 0);
    caret = std::clamp<LONG>(caret, 0, static_cast<LONG>(composed.size()));
    const std::wstring_view shown(composed);
    controller_.Compose(Narrow(composed),
                        text_model::CodePointIndex(shown, static_cast<std::size_t>(caret)));
  }
  ImmReleaseContext(window_, context);
}

void OutputAreaWindow::CommitComposition() {
  HIMC context = ImmGetContext(window_);
  if (context == nullptr) return;
  // The method commits through WM_IME_COMPOSITION; one that does not is
  // taken at its word as shown, and cancelled.
  ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
  if (!controller_.Composition().empty()) {
    // A copy, since the next call empties the composition it is taken from.
    const std::string shown = controller_.Composition();
    controller_.Compose({}, 0);
    controller_.InsertAsMuchAsFits(shown);
    // Tells the method to drop its own copy, so that it does not deliver the same text later.
    ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
  }
  ImmReleaseContext(window_, context);
}

void OutputAreaWindow::PlaceInputMethodWindows() {
  HIMC context = ImmGetContext(window_);
  if (context == nullptr) return;
  const text_model::CharacterPlace place = controller_.CaretPlace();
  COMPOSITIONFORM form{};
  form.dwStyle = CFS_POINT;
  form.ptCurrentPos = POINT{place.x, place.top};
  ImmSetCompositionWindow(context, &form);
  // The candidates below the caret's line, never over it.
  CANDIDATEFORM candidates{};
  candidates.dwIndex = 0;
  candidates.dwStyle = CFS_EXCLUDE;
  candidates.ptCurrentPos = POINT{place.x, place.top + place.height};
  // The part the candidate list must keep clear of: one pixel wide at the caret and as high as its
  // line.
  candidates.rcArea = RECT{place.x, place.top, place.x + 1, place.top + place.height};
  ImmSetCandidateWindow(context, &candidates);
  LOGFONTW font{};
  if (font_ != nullptr && GetObjectW(font_, sizeof font, &font) != 0) {
    ImmSetCompositionFontW(context, &font);
  }
  ImmReleaseContext(window_, context);
}

void OutputAreaWindow::AccessibilityChanged(unsigned changes) {
  if (window_ == nullptr) return;
  readers_->Tell(controller_.TakeAccessibilityNews(changes));
}

bool OutputAreaWindow::CreateCaretForFocus() {
  // Holds if the setting cannot be read; the maximum below also raises a width of 0 to 1, so that
  // the caret can be seen.
  DWORD caretWidth = 1;
  SystemParametersInfoW(SPI_GETCARETWIDTH, 0, &caretWidth, 0);
  return CreateCaret(window_, nullptr, static_cast<int>(std::max<DWORD>(1, caretWidth)),
                     LineHeight()) != 0;
}

// --- What the view shows ------------------------------------------------------------

std::wstring OutputAreaWindow::LineText(std::uint64_t line) const {
  return Widen(controller_.LineText(line));
}

RECT OutputAreaWindow::CharacterRect(std::uint64_t offset) const {
  const text_model::CharacterPlace place = controller_.PlaceOf(offset);
  // The width is the font's average, not the character's own, and at least 1, so that the
  // rectangle is not empty even at the end of a line.
  return RECT{place.x, place.top, place.x + std::max(1, measurer_->AverageCharWidth()),
              place.top + place.height};
}

std::uint64_t OutputAreaWindow::OffsetAt(POINT point) const {
  return controller_.OffsetAt({point.x, point.y});
}

void OutputAreaWindow::OnPaint() {
  PAINTSTRUCT paint{};
  HDC screen = BeginPaint(window_, &paint);
  // The buffer is just as large as the part to be repainted. BeginPaint and EndPaint stay paired
  // even when that part is empty.
  const RECT area = paint.rcPaint;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (screen != nullptr && width > 0 && height > 0) {
    // Drawn off screen and shown at once: no flicker.
    HDC buffer = CreateCompatibleDC(screen);
    HBITMAP bitmap = buffer != nullptr ? CreateCompatibleBitmap(screen, width, height) : nullptr;
    if (bitmap != nullptr) {
      HGDIOBJ old = SelectObject(buffer, bitmap);
      // Shifts the drawing so that client coordinates land in the small bitmap: for an area
      // starting at y = 200, row 200 falls on bitmap row 0. The shift is undone before BitBlt,
      // which reads from 0, 0.
      SetViewportOrgEx(buffer, -area.left, -area.top, nullptr);
      Paint(buffer, area);
      SetViewportOrgEx(buffer, 0, 0, nullptr);
      BitBlt(screen, area.left, area.top, width, height, buffer, 0, 0, SRCCOPY);
      // A bitmap cannot be deleted while it is selected, so the old one goes back first.
      SelectObject(buffer, old);
      DeleteObject(bitmap);
    } else {
      // Without memory for a buffer the lines are drawn straight to the screen, which may flicker
      // but shows the text.
      Paint(screen, area);
    }
    if (buffer != nullptr) DeleteDC(buffer);
  }
  EndPaint(window_, &paint);
}

void OutputAreaWindow::Paint(HDC dc, const RECT& dirty) const {
  // The background is laid here because WM_ERASEBKGND draws nothing. The settings changed below
  // are put back at the end, as the context may belong to the sender of WM_PRINTCLIENT.
  FillRect(dc, &dirty, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = SelectObject(
      dc, font_ != nullptr ? static_cast<HGDIOBJ>(font_) : GetStockObject(SYSTEM_FONT));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  const COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const COLORREF oldBackground = GetBkColor(dc);
  for (const text_model::PaintedLine& line : controller_.LinesToPaint(dirty.top, dirty.bottom)) {
    const std::wstring text = Widen(line.text);
    const UINT units = static_cast<UINT>(std::min<std::size_t>(text.size(), INT_MAX));
    // Set anew for each line, since a selected line before it leaves the highlight colour behind.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    ExtTextOutW(dc, kMargin, line.y, 0, nullptr, text.data(), units, nullptr);
    const std::wstring_view shown(text);
    if (line.compositionFrom < line.compositionTo) {
      // The input method's composition, underlined.
      const RECT underline{kMargin + measurer_->Advance(shown.substr(
                                         0, text_model::Utf16Index(shown, line.compositionFrom))),
                           line.y + LineHeight() - 1,
                           kMargin + measurer_->Advance(shown.substr(
                                         0, text_model::Utf16Index(shown, line.compositionTo))),
                           line.y + LineHeight()};
      FillRect(dc, &underline, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    if (line.selectionFrom >= line.selectionTo) continue;
    // The line once more in the selection's colours, within the selection.
    const RECT selected{kMargin + measurer_->Advance(shown.substr(
                                      0, text_model::Utf16Index(shown, line.selectionFrom))),
                        line.y,
                        kMargin + measurer_->Advance(shown.substr(
                                      0, text_model::Utf16Index(shown, line.selectionTo))),
                        line.y + LineHeight()};
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    // The full line is drawn again from the same origin and clipped, so the selected characters
    // fall exactly on those already there. ETO_OPAQUE covers the first drawing with the highlight
    // colour.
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
      return controller_.ScrollBy(ScrollRequest::kLineUp);
    case SB_LINEDOWN:
      return controller_.ScrollBy(ScrollRequest::kLineDown);
    case SB_PAGEUP:
      return controller_.ScrollBy(ScrollRequest::kPageUp);
    case SB_PAGEDOWN:
      return controller_.ScrollBy(ScrollRequest::kPageDown);
    case SB_TOP:
      return controller_.ScrollBy(ScrollRequest::kTop);
    case SB_BOTTOM:
      return controller_.ScrollBy(ScrollRequest::kBottom);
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
        return controller_.ScrollToBarPosition(info.nTrackPos, true);
      }
      // The drag ends where its last step took the view; the track
      // position may already be gone.
      // The system moved the thumb meanwhile: the bar is set again.
      shownBar_.reset();
      // The flag tells the end of a drag from a position sent without one. After tracking, the
      // controller finishes from where it stands; otherwise the view goes to the reported
      // position.
      if (std::exchange(thumbTracking_, false)) return controller_.EndThumbTracking();
      return controller_.ScrollToBarPosition(info.nTrackPos, false);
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
  // False sends the key on to the default procedure, through KeyboardMessage.
  return controller_.KeyDown({pressed, std::nullopt});
}

void OutputAreaWindow::OnChar(wchar_t unit, int repeat) {
  // Characters beyond 16 bits come as two messages. For 0xD83D then 0xDE00, the first is stored
  // and nothing is typed; the second takes it and both are converted as one text.
  if (text_model::IsHighSurrogate(unit)) {
    highSurrogate_ = unit;  // the pair's second half comes next
    return;
  }
  wchar_t typed[2] = {unit, 0};
  std::size_t units = 1;
  // Taken out whatever comes next, so that a first half followed by an ordinary character is
  // dropped and cannot join a later second half.
  const wchar_t high = std::exchange(highSurrogate_, 0);
  if (text_model::IsLowSurrogate(unit)) {
    if (high == 0) return;  // half a pair
    typed[0] = high;
    typed[1] = unit;
    units = 2;
  }
  const std::string text = Narrow(std::wstring_view(typed, units));
  // A repeat count of 0 still types once. The loop ends at the first character the controller does
  // not take, so a held key does not go on asking in vain.
  for (int i = 0; i < std::max(1, repeat); ++i) {
    if (controller_.Type(text) != text_model::TypeResult::kTyped) break;
  }
}

void OutputAreaWindow::OnContextMenu(LPARAM screenPoint) {
  const POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
  // The system's mark for a menu asked for by keyboard. Both values are tested, since a single -1
  // can be a real place on a screen left of or above the main one.
  if (at.x == -1 && at.y == -1) {
    // From the keyboard, by a way of the system's own: as the Menu key.
    controller_.KeyDown({Key{KeyCode::kMenu}, std::nullopt});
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
  const std::vector<text_model::MenuItem> items =
      text_model::MenuItems(controller_.ContextMenu(), MenuText);
  // Ids start at 1 because TrackPopupMenu returns 0 when nothing is chosen. Separators use up a
  // number too, so that an id less one is the item's index: in entry, separator, entry the second
  // entry has id 3.
  for (UINT id = 1; id <= items.size(); ++id) {
    const text_model::MenuItem& item = items[id - 1];
    if (!item.command) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuW(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED), id,
                  Widen(item.text).c_str());
    }
  }
  // Runs its own message loop until the menu closes, and other messages are handled meanwhile. The
  // choice comes back as the result, with no WM_COMMAND, and is carried out after the menu is
  // destroyed.
  const UINT chosen = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, window_, nullptr));
  DestroyMenu(menu);
  if (chosen >= 1 && chosen <= items.size() && items[chosen - 1].command) {
    controller_.Execute(*items[chosen - 1].command);
  }
}

std::size_t OutputAreaWindow::UnitsFor(std::uint64_t characters) {
  // A character takes at most two UTF-16 units, with two more to spare: 10 characters give 22.
  // Counts from a quarter of SIZE_MAX up mean no limit, which also keeps the doubling from
  // overflowing.
  return characters >= SIZE_MAX / 4 ? SIZE_MAX : static_cast<std::size_t>(characters) * 2 + 2;
}

std::size_t OutputAreaWindow::RoomInUnits() const { return UnitsFor(controller_.Model().Room()); }

int OutputAreaWindow::DragStartDistance() const {
  // The controller works with one distance for both directions, so the larger of the system's two
  // is used.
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
  // Ctrl counts just where the source allows a copy; with a source that allows only a move, a drop
  // with Ctrl held still asks for a move. If neither is allowed, the request stays at none.
  if ((keyState & MK_CONTROL) != 0 && (allowed & DROPEFFECT_COPY) != 0) {
    requested = text_model::DropEffect::kCopy;
  } else if ((allowed & DROPEFFECT_MOVE) != 0) {
    requested = text_model::DropEffect::kMove;
  } else if ((allowed & DROPEFFECT_COPY) != 0) {
    requested = text_model::DropEffect::kCopy;
  }
  ScreenToClient(window_, &screenPoint);
  // The controller has the last word, and its answer is what the drag's source is shown.
  switch (controller_.DropEffectFor(Narrow(text), {screenPoint.x, screenPoint.y}, requested)) {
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
  // An effect other than exactly a move is carried out as a copy, so that the source keeps its
  // text in case of doubt.
  const text_model::DropEffect requested =
      effect == DROPEFFECT_MOVE ? text_model::DropEffect::kMove : text_model::DropEffect::kCopy;
  // The source learns from the returned effect what was really done; on a move it is expected to
  // remove its own text, so a refused drop must come back as none.
  switch (controller_.Drop(Narrow(text), {screenPoint.x, screenPoint.y}, requested)) {
    case text_model::DropEffect::kMove:
      return DROPEFFECT_MOVE;
    case text_model::DropEffect::kCopy:
      return DROPEFFECT_COPY;
    default:
      return DROPEFFECT_NONE;
  }
}

}  // namespace components
