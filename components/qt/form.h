#pragma once

#include <QPoint>
#include <QScrollArea>
#include <QString>
#include <string>

#include "components/component.h"
#include "components/font_description.h"
#include "components/form_description/resolution.h"
#include "components/handler_table.h"
#include "components/object.h"

namespace components {

// A top-level window built from a form description. Its controls keep the
// places and sizes the description gives; when the window is smaller than
// the controls' extent, it scrolls.
class TForm : public QScrollArea, public TComponent {
  Q_OBJECT
 public:
  // className: the form's class as a description names it.
  explicit TForm(std::string className);

  void Loaded() override;

  // The form's class as a description names it.
  const std::string& ClassName() const noexcept { return className_; }

  // The window's outer bounds, frame and title bar included, in pixels at
  // 96 per inch: scaled to the screen's resolution when the window is
  // placed, as the controls' are.
  void SetLeft(int left) noexcept { left_ = left; }
  void SetTop(int top) noexcept { top_ = top; }
  void SetWidth(int width) noexcept { width_ = width; }
  void SetHeight(int height) noexcept { height_ = height; }
  // The client area's size, until the window manager's frame is known.
  void SetClientSize(int width, int height) { resize(Scale(width), Scale(height)); }
  // A length given for 96 pixels per inch, at the screen's resolution. Where
  // Qt scales whole windows itself, that is 96.
  int Scale(int length) const { return ScaleToResolution(length, logicalDpiY()); }
  void SetCaption(const std::string& caption);
  std::string Caption() const { return windowTitle().toStdString(); }
  // The window's font, and its controls'.
  void SetFont(const TFontDescription& font);

  // The component of that name and class, for the form's references to its
  // components. Throws EReadError when there is none.
  template <typename Component>
  Component* Find(const char* name) const {
    auto* found = findChild<Component*>(QString::fromLatin1(name));
    if (found == nullptr) MissingComponent(name);
    return found;
  }

  // The widget the controls stand on: the window's client area.
  QWidget* ClientArea() const noexcept { return client_; }

  virtual const THandlerTable& PublishedHandlers() const = 0;

  // The same as QWidget::show(): either sets the controls' extent first.
  void Show();
  // A close request: always allowed, asks nothing.
  void Close();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  [[noreturn]] void MissingComponent(const char* name) const;
  void FitOuterSize();
  // The frame's top-left corner: the designed one, scaled, inside the work area.
  QPoint DesignedPlace() const;

  std::string className_;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;

  QWidget* client_;
  bool outerSizeFitted_ = false;
};

}  // namespace components
