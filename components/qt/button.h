#pragma once

#include <QPushButton>

#include "components/component.h"
#include "components/object.h"

namespace components {

// A push button. Clicking it, or Space or Enter while it has the focus,
// fires OnClick. It is never a default or cancel button.
class TButton : public QPushButton, public TComponent {
  Q_OBJECT

 public:
  explicit TButton(QWidget* parent = nullptr);

  TNotifyEvent OnClick;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace components
