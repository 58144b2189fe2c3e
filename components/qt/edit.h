#pragma once

#include <QLineEdit>
#include <string>

#include "components/component.h"

namespace components {

// A single-line field. Any text may be typed; nothing filters it.
class TEdit : public QLineEdit, public TComponent {
  Q_OBJECT
  // Select the whole text when the field gets the focus from the keyboard;
  // a mouse click puts the caret where the user clicked.
  Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)

 public:
  explicit TEdit(QWidget* parent = nullptr);

  bool AutoSelect() const noexcept { return autoSelect_; }
  void SetAutoSelect(bool autoSelect) noexcept { autoSelect_ = autoSelect; }

  std::string Text() const { return text().toStdString(); }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  // Qt's own menu, each entry with an access key.
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool autoSelect_ = true;
};

}  // namespace components
