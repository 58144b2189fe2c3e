#pragma once

#include <QLineEdit>
#include <string>

#include "components/qt/control.h"

namespace components {

// A single-line field. Any text may be typed; nothing filters it.
class TEdit : public TControlOf<QLineEdit> {
  Q_OBJECT
 public:
  explicit TEdit(QWidget* parent = nullptr);

  // Select the whole text when the field gets the focus from the keyboard;
  // a mouse click puts the caret where the user clicked.
  bool AutoSelect() const noexcept { return autoSelect_; }
  void SetAutoSelect(bool autoSelect) noexcept { autoSelect_ = autoSelect; }
  // The field's height follows its font: the line's height and 8 pixels.
  bool AutoSize() const noexcept { return autoSize_; }
  void SetAutoSize(bool autoSize);

  std::string Text() const { return text().toStdString(); }
  void SetText(const std::string& text) { setText(QString::fromStdString(text)); }

  void Loaded() override { FitToFont(); }

  // Where the caret is drawn, for assistive technology.
  QRect CaretRect() const { return cursorRect(); }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Qt's own menu, each entry with an access key.
  void contextMenuEvent(QContextMenuEvent* event) override;

  void changeEvent(QEvent* event) override;

 private:
  void FitToFont();

  bool autoSelect_ = true;
  bool autoSize_ = true;
};

}  // namespace components
