#pragma once

#include <QString>
#include <string>

#include "components/component.h"
#include "components/form_description/resolution.h"

namespace components {

// What every control of ours adds to its Qt widget: the place, size and
// name for assistive technology that a form description gives it.
template <typename Widget>
class TControlOf : public Widget, public TComponent {
 public:
  using Widget::Widget;

  // In the form's client area, in pixels at 96 per inch: scaled to the
  // screen's resolution, as the font is.
  void SetBounds(int left, int top, int width, int height) {
    const int dpi = this->logicalDpiY();
    this->setGeometry(ScaleToResolution(left, dpi), ScaleToResolution(top, dpi),
                      ScaleToResolution(width, dpi), ScaleToResolution(height, dpi));
  }
  std::string AccessibleName() const { return this->accessibleName().toStdString(); }
  void SetAccessibleName(const std::string& name) {
    this->setAccessibleName(QString::fromStdString(name));
  }
};

}  // namespace components
