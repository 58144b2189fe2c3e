#pragma once

#include <windows.h>

#include <string>

#include "components/component.h"
#include "components/win32/object.h"

namespace components {

class TForm;

// A component with a window of its own, a child of its form's window.
// Places and sizes are given as the form description gives them, for a
// screen of 96 pixels per inch, and scaled to the screen's resolution.
class TControl : public TObject, public TComponent {
 public:
  ~TControl() override;

  HWND Handle() const noexcept { return handle_; }
  TForm& Form() const noexcept { return form_; }

  // In the description's pixels: scaled to the screen, then placed.
  void SetBounds(int left, int top, int width, int height);
  // The place and size in the form's client area, in screen pixels, as if
  // it were not scrolled.
  const RECT& Bounds() const noexcept { return bounds_; }

  std::string Text() const;
  virtual void SetText(const std::string& text);

  // What assistive technology names the control by: for a system control,
  // the label before it in window order (the form reader places it there).
  const std::string& AccessibleName() const noexcept { return accessibleName_; }
  virtual void SetAccessibleName(std::string name) { accessibleName_ = std::move(name); }

  // The form's font changed (WM_SETFONT has been sent).
  virtual void FontChanged() {}
  // A notification (WM_COMMAND) the control sent its form.
  virtual void Notify(WORD /*code*/) {}

 protected:
  // Creates the window of a system class with its styles, in the form's font.
  TControl(TForm& form, const wchar_t* windowClass, DWORD style, DWORD extendedStyle);
  // For a control whose window is made by a class of ours: Adopt() it.
  explicit TControl(TForm& form);
  void Adopt(HWND handle);

  // Sets the size in screen pixels, keeping the place.
  void SetPhysicalSize(int width, int height);
  HFONT Font() const;

  // Messages to the window, before its class sees them. Subclassed controls
  // only; the default hands each to the class.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT CallClass(UINT message, WPARAM wParam, LPARAM lParam);
  // Makes Handle() see the window's messages.
  void Subclass();

 private:
  template <typename Object>
  friend LRESULT CALLBACK WindowProcedure(HWND, UINT, WPARAM, LPARAM) noexcept;
  // Never called: a subclassed window is tied after its creation.
  void Attach(HWND) noexcept {}
  void Place();

  TForm& form_;
  HWND handle_ = nullptr;
  WNDPROC classProc_ = nullptr;
  RECT bounds_{0, 0, 0, 0};
  std::string accessibleName_;
};

}  // namespace components
