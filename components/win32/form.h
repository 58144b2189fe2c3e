#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "components/component.h"
#include "components/font_description.h"
#include "components/form_description/resolution.h"
#include "components/handler_table.h"
#include "components/win32/object.h"

namespace components {

class TControl;

// A top-level window built from a form description, of a window class of
// its own named after the form's class. Its controls keep the places and
// sizes the description gives; when the window is smaller than the
// controls' extent, it scrolls. Tab, Shift+Tab, Space and Enter work as in
// a dialog (keyboard_navigation.h).
class TForm : public TObject, public TComponent {
 public:
  // className: the form's class as a description names it.
  explicit TForm(std::string className);
  ~TForm() override;

  HWND Handle() const noexcept { return handle_; }
  const std::string& ClassName() const noexcept { return className_; }

  // The window's outer bounds, frame and title bar included, in pixels at
  // 96 pixels per inch: scaled to the screen's resolution when the window
  // is placed, as the controls' are.
  void SetLeft(int left) noexcept { left_ = left; }
  void SetTop(int top) noexcept { top_ = top; }
  void SetWidth(int width) noexcept { width_ = width; }
  void SetHeight(int height) noexcept { height_ = height; }
  // The client area's size, for 96 pixels per inch: the outer size when
  // Width and Height are not given.
  void SetClientSize(int width, int height) noexcept;
  void SetCaption(const std::string& caption);
  std::string Caption() const;
  // The window's font, and its controls'; pointSize at the screen's
  // resolution.
  void SetFont(const TFontDescription& font);
  HFONT Font() const noexcept { return font_; }

  void Loaded() override;

  // The screen's pixels per inch, and a length of the description (given
  // for 96) in the screen's pixels.
  int PixelsPerInch() const noexcept { return dpi_; }
  int Scale(int length) const noexcept { return ScaleToResolution(length, dpi_); }

  // The component of that name and class, for the form's references to its
  // components. Throws EReadError when there is none.
  template <typename Component>
  Component* Find(const char* name) const {
    for (const auto& component : components_) {
      if (component->Name() != name) continue;
      if (auto* found = dynamic_cast<Component*>(component.get())) return found;
    }
    MissingComponent(name);
  }
  TObject* FindComponent(const std::string& name) const noexcept;

  // Takes a component over: it lives as long as the form.
  template <typename Component>
  Component* Own(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    components_.push_back(std::move(component));
    return raw;
  }
  const std::vector<std::unique_ptr<TObject>>& Components() const noexcept { return components_; }

  virtual const THandlerTable& PublishedHandlers() const = 0;

  // Shows the window (ShowWindow's state): at the designed place and size
  // the first time, with the focus on the first control in tab order.
  void Show(int showState = SW_SHOWNORMAL);
  void Hide();
  // A close request: always allowed, asks nothing. Closing the main window
  // ends the message loop.
  void Close();

  // For the controls: an id for a new child window, and where the window
  // has scrolled to.
  int NextControlId() noexcept { return nextControlId_++; }
  POINT ScrollPosition() const noexcept { return scroll_; }
  // A control moved or changed its size: the scroll bars follow.
  void ExtentChanged();

 private:
  template <typename Object>
  friend LRESULT CALLBACK WindowProcedure(HWND, UINT, WPARAM, LPARAM) noexcept;
  void Attach(HWND window) noexcept { handle_ = window; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  [[noreturn]] void MissingComponent(const char* name) const;
  void RegisterWindowClass() const;
  void FocusControl();
  TControl* ControlOf(HWND window) const noexcept;
  void UpdateScrollBars();
  void OnScroll(int bar, WORD request);
  void ScrollTo(POINT position);

  std::string className_;
  HWND handle_ = nullptr;
  HFONT font_ = nullptr;
  int dpi_ = 96;
  int left_ = CW_USEDEFAULT;
  int top_ = CW_USEDEFAULT;
  int width_ = 0;
  int height_ = 0;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  bool shown_ = false;
  HWND lastFocus_ = nullptr;  // the control to give the focus back to
  POINT scroll_{0, 0};
  int updatingScrollBars_ = 0;
  int nextControlId_ = 100;  // clear of IDOK and IDCANCEL, which Enter and Esc send
  std::vector<std::unique_ptr<TObject>> components_;
};

}  // namespace components
