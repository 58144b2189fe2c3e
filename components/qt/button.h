#pragma once

#include <QPushButton>
#include <string>

#include "components/qt/control.h"
#include "components/qt/object.h"

namespace components {

// A push button. Clicking it, or Space or Enter while it has the focus,
// fires OnClick. It is never a default or cancel button.
class TButton : public TControlOf<QPushButton> {
  Q_OBJECT

 public:
  explicit TButton(QWidget* parent = nullptr);

  std::string Text() const { return text().toStdString(); }
  void SetText(const std::string& text) { setText(QString::fromStdString(text)); }

  TNotifyEvent OnClick;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace components
