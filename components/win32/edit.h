#pragma once

#include "components/win32/control.h"

namespace components {

// A single-line field (an EDIT window). Any text may be typed; nothing
// filters it, and it has no length limit of its own.
class TEdit : public TControl {
 public:
  explicit TEdit(TForm& form);

  // Select the whole text when the field gets the focus from the keyboard;
  // a mouse click puts the caret where the user clicked.
  bool AutoSelect() const noexcept { return autoSelect_; }
  void SetAutoSelect(bool autoSelect) noexcept { autoSelect_ = autoSelect; }
  // The height follows the font: its line height and 8 pixels.
  bool AutoSize() const noexcept { return autoSize_; }
  void SetAutoSize(bool autoSize);

  void Loaded() override { FitToFont(); }
  void FontChanged() override { FitToFont(); }

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void FitToFont();

  bool autoSelect_ = true;
  bool autoSize_ = true;
};

}  // namespace components
