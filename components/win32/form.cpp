#include "components/win32/form.h"

#include <algorithm>
#include <utility>

#include "components/form_reader.h"
#include "components/handler_dispatch.h"
#include "components/win32/application.h"
#include "components/win32/control.h"
#include "components/win32/keyboard_navigation.h"
#include "components/win32/wide_text.h"
#include "components/win32/window_object.h"
#include "components/win32/work_area.h"

namespace components {
namespace {

// Loaded hands the same two styles to AdjustWindowRectEx; if they differed from the window's, the
// frame would be reckoned wrongly and the client area would miss its size.
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kExtendedStyle = WS_EX_CONTROLPARENT;

// Falls back to 96 without a screen context or with a useless answer, so the font and length
// calculations never start from zero.
int ScreenPixelsPerInch() {
  const HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

}  // namespace

TForm::TForm(std::string className)
    : className_(std::move(className)), dpi_(ScreenPixelsPerInch()) {
  RegisterWindowClass();
  // The font the description gives, until it gives one.
  SetFont(TFontDescription{});
  const std::wstring windowClass = Utf8ToWide(className_);
  handle_ = CreateWindowExW(kExtendedStyle, windowClass.c_str(), L"", kStyle, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                            GetModuleHandleW(nullptr), this);
  if (handle_ == nullptr) throw EPlatformError("Error creating window");
  // The application's icon, also where the class was registered before it.
  if (const TApplication* application = TApplication::Instance()) {
    SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(application->Icon()));
    SendMessageW(handle_, WM_SETICON, ICON_SMALL,
                 reinterpret_cast<LPARAM>(application->SmallIcon()));
  }
  EnableDialogKeys(handle_);
}

// The order matters: controls, window, font. The tie to this object is cut before DestroyWindow,
// which sends WM_DESTROY while it runs, and the font goes last because the windows draw with it.
TForm::~TForm() {
  // The controls' windows first, while their parent still exists.
  components_.clear();
  if (handle_ != nullptr) {
    DisableDialogKeys(handle_);
    TieWindow(handle_, nullptr);
    DestroyWindow(handle_);
  }
  if (font_ != nullptr) DeleteObject(font_);
}

void TForm::RegisterWindowClass() const {
  const std::wstring name = Utf8ToWide(className_);
  const HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  // Forms with the same class name share one registration; the second one finds it here and leaves
  // it as it is.
  if (GetClassInfoExW(module, name.c_str(), &existing)) return;
  const TApplication* application = TApplication::Instance();
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = &WindowProcedure<TForm>;
  windowClass.hInstance = module;
  // No icon of its own: the application's.
  windowClass.hIcon = application != nullptr ? application->Icon() : nullptr;
  windowClass.hIconSm = application != nullptr ? application->SmallIcon() : nullptr;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // Windows takes a system colour as a class brush when 1 is added to its index, which keeps index
  // 0 apart from a null brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = name.c_str();
  if (RegisterClassExW(&windowClass) == 0) throw EPlatformError("Error creating window class");
}

// Only stores the size; the window takes it when Loaded runs, and only if the outer size is
// incomplete.
void TForm::SetClientSize(int width, int height) noexcept {
  clientWidth_ = width;
  clientHeight_ = height;
}

void TForm::SetCaption(const std::string& caption) {
  SetWindowTextW(handle_, Utf8ToWide(caption).c_str());
}

std::string TForm::Caption() const { return WindowTextUtf8(handle_); }

void TForm::SetFont(const TFontDescription& described) {
  // Points at the screen's resolution: -11 pixels for 8 points at 96 dpi.
  const std::wstring family = Utf8ToWide(described.family.value_or("MS Sans Serif"));
  // A negative height asks for the character height without internal leading. MulDiv rounds to the
  // nearest: 8 points at 120 dpi are 13.33, so -13.
  const HFONT font = CreateFontW(
      -MulDiv(described.pointSize, dpi_, 72), 0, 0, 0, described.bold ? FW_BOLD : FW_NORMAL,
      described.italic ? TRUE : FALSE, described.underline ? TRUE : FALSE,
      described.strikeOut ? TRUE : FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
      DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, family.c_str());
  if (font == nullptr) throw EPlatformError("Error creating font");
  // Reached only with a valid font, so a failure leaves the old one in use. The old font is
  // deleted after each control has been given the new one, since a window must not keep a deleted
  // font.
  const HFONT previous = std::exchange(font_, font);
  for (const auto& component : components_) {
    if (auto* control = dynamic_cast<TControl*>(component.get())) {
      SendMessageW(control->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
      control->FontChanged();
    }
  }
  if (previous != nullptr) DeleteObject(previous);
}

void TForm::Loaded() {
  // The outer size as given; else the one that holds the client size. Both
  // scale with the screen, like the controls, so that the window holds them
  // at any resolution as it does at 96 pixels per inch.
  int width = Scale(width_);
  int height = Scale(height_);
  if ((width <= 0 || height <= 0) && clientWidth_ > 0 && clientHeight_ > 0) {
    RECT outer{0, 0, Scale(clientWidth_), Scale(clientHeight_)};
    AdjustWindowRectEx(&outer, kStyle, FALSE, kExtendedStyle);
    width = outer.right - outer.left;
    height = outer.bottom - outer.top;
  }
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (left_ == CW_USEDEFAULT || top_ == CW_USEDEFAULT) flags |= SWP_NOMOVE;
  if (width <= 0 || height <= 0) flags |= SWP_NOSIZE;
  // Where the scaled place would leave part of the window outside the
  // screen's work area (under a taskbar), moved in as far as needed.
  RECT place{Scale(left_), Scale(top_), Scale(left_) + width, Scale(top_) + height};
  if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) == 0) place = PlaceInMonitorWorkArea(place);
  SetWindowPos(handle_, nullptr, place.left, place.top, width, height, flags);
  UpdateScrollBars();
}

// Compares names exactly and returns the first match in the order the components were added, or
// null.
TObject* TForm::FindComponent(const std::string& name) const noexcept {
  for (const auto& component : components_) {
    if (component->Name() == name) return component.get();
  }
  return nullptr;
}

void TForm::MissingComponent(const char* name) const {
  throw EReadError(className_ + " has no component " + name);
}

void TForm::Show(int showState) {
  ShowWindow(handle_, showState);
  if (!shown_) {
    // Stays set after Hide: it means the window has been shown once, which is what lets
    // ExtentChanged work.
    shown_ = true;
    UpdateWindow(handle_);
  }
}

void TForm::Hide() { ShowWindow(handle_, SW_HIDE); }

void TForm::Close() {
  TApplication* application = TApplication::Instance();
  if (application != nullptr && application->MainForm() == this) {
    application->Terminate();
  } else {
    // The window and its controls live on, so a later Show brings them back with their contents.
    Hide();
  }
}

void TForm::FocusControl() {
  // Activated again without having lost the focus: it stays where it is.
  const HWND focus = GetFocus();
  if (focus != nullptr && IsChild(handle_, focus)) return;
  HWND target = lastFocus_;
  // The remembered window may have been destroyed, hidden or disabled meanwhile, and Windows may
  // reuse its handle elsewhere, hence the IsChild test as well.
  if (target == nullptr || !IsWindow(target) || !IsChild(handle_, target) ||
      !IsWindowVisible(target) || !IsWindowEnabled(target)) {
    // The first control in tab order that can take it.
    target = GetNextDlgTabItem(handle_, nullptr, FALSE);
  }
  SetFocus(target != nullptr ? target : handle_);
}

TControl* TForm::ControlOf(HWND window) const noexcept {
  for (const auto& component : components_) {
    auto* control = dynamic_cast<TControl*>(component.get());
    if (control != nullptr && control->Handle() == window) return control;
  }
  return nullptr;
}

void TForm::ExtentChanged() {
  if (shown_) UpdateScrollBars();
}

void TForm::UpdateScrollBars() {
  // A bar that comes or goes resizes the client area, which comes back here.
  if (updatingScrollBars_ > 0) return;
  ++updatingScrollBars_;
  SIZE extent{0, 0};
  for (const auto& component : components_) {
    if (const auto* control = dynamic_cast<const TControl*>(component.get())) {
      extent.cx = std::max(extent.cx, control->Bounds().right);
      extent.cy = std::max(extent.cy, control->Bounds().bottom);
    }
  }
  // Twice: a bar for one direction may take the room that makes the other
  // one needed.
  for (int round = 0; round < 2; ++round) {
    RECT client;
    GetClientRect(handle_, &client);
    const POINT page{client.right, client.bottom};
    // The range's end is inclusive: an extent of 500 gives 0 to 499, and with a page of 300 the
    // last position is 200. Windows hides the bar when the page covers the whole range.
    SCROLLINFO horizontal{sizeof(SCROLLINFO),
                          SIF_RANGE | SIF_PAGE,
                          0,
                          extent.cx - 1,
                          static_cast<UINT>(std::max(0L, page.x)),
                          0,
                          0};
    SCROLLINFO vertical{sizeof(SCROLLINFO),
                        SIF_RANGE | SIF_PAGE,
                        0,
                        extent.cy - 1,
                        static_cast<UINT>(std::max(0L, page.y)),
                        0,
                        0};
    SetScrollInfo(handle_, SB_HORZ, &horizontal, TRUE);
    SetScrollInfo(handle_, SB_VERT, &vertical, TRUE);
  }
  RECT client;
  GetClientRect(handle_, &client);
  // Pulls the offset back when the window has grown: at offset 200 with an extent of 500 and a
  // client width of 400 it becomes 100, so no empty strip shows beyond the controls.
  ScrollTo({std::min(scroll_.x, std::max(0L, extent.cx - client.right)),
            std::min(scroll_.y, std::max(0L, extent.cy - client.bottom))});
  --updatingScrollBars_;
}

void TForm::OnScroll(int bar, WORD request) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  GetScrollInfo(handle_, bar, &info);
  const int line = Scale(16);
  int position = info.nPos;
  switch (request) {
    case SB_LINEUP:
      position -= line;
      break;
    case SB_LINEDOWN:
      position += line;
      break;
    case SB_PAGEUP:
      position -= static_cast<int>(info.nPage);
      break;
    case SB_PAGEDOWN:
      position += static_cast<int>(info.nPage);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // The position in the message has only 16 bits; nTrackPos has the full 32.
      position = info.nTrackPos;
      break;
    case SB_TOP:
      position = info.nMin;
      break;
    case SB_BOTTOM:
      position = info.nMax;
      break;
    default:
      return;
  }
  // The furthest position that still fills the page. The outer max keeps it from falling below
  // nMin when the page exceeds the range, as std::clamp needs ordered limits. SB_BOTTOM's nMax is
  // brought down to it too.
  const int last = std::max(info.nMin, info.nMax - static_cast<int>(info.nPage) + 1);
  position = std::clamp(position, info.nMin, last);
  ScrollTo(bar == SB_HORZ ? POINT{position, scroll_.y} : POINT{scroll_.x, position});
}

void TForm::ScrollTo(POINT position) {
  position.x = std::max(0L, position.x);
  position.y = std::max(0L, position.y);
  if (position.x == scroll_.x && position.y == scroll_.y) return;
  // Contents move against the offset: going from 0 to 40 gives -40, a shift to the left.
  const int dx = scroll_.x - position.x;
  const int dy = scroll_.y - position.y;
  // Set before the child windows move, so that a control asking for ScrollPosition during the move
  // gets the new offset.
  scroll_ = position;
  SetScrollPos(handle_, SB_HORZ, scroll_.x, TRUE);
  SetScrollPos(handle_, SB_VERT, scroll_.y, TRUE);
  ScrollWindowEx(handle_, dx, dy, nullptr, nullptr, nullptr, nullptr,
                 SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (lParam != 0) {
        if (TControl* control = ControlOf(reinterpret_cast<HWND>(lParam))) {
          control->Notify(HIWORD(wParam));
        }
      }
      // Enter and Esc outside a button send IDOK and IDCANCEL: no button is
      // the default or cancel button, so they press nothing.
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        // Noted on deactivation, while the focus is still inside, for FocusControl to restore on
        // the next activation.
        if (focus != nullptr && IsChild(handle_, focus)) lastFocus_ = focus;
        return 0;
      }
      if (HIWORD(wParam) == 0) FocusControl();  // not while minimised
      return 0;
    case WM_SETFOCUS:
      FocusControl();
      return 0;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) UpdateScrollBars();
      return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // A non-zero lParam names a separate scroll bar control; only the window's own bars count
      // here.
      if (lParam == 0) OnScroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
      return 0;
    case WM_CLOSE:
      // Not passed to DefWindowProcW, which would destroy the window while this object still uses
      // its handle.
      Close();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_QUERYENDSESSION:
      return TRUE;  // nothing to ask: unsaved text is not kept anyway
    case WM_ENDSESSION:
      // A zero wParam means that the session goes on after all.
      if (wParam != FALSE) Close();
      return 0;
    case WM_DESTROY:
      // Destroyed from outside while the loop runs: the loop ends too.
      if (TApplication* application = TApplication::Instance();
          application != nullptr && application->MainForm() == this) {
        application->Terminate();
      }
      return 0;
    default:
      return DefWindowProcW(handle_, message, wParam, lParam);
  }
}

}  // namespace components
