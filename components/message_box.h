#pragma once

#include <string>

namespace components {

// A modal box over the active window: the caption, the stop icon, the text
// as plain text (markup in it stands as typed) and one OK button. Returns
// once the user dismisses it. Shows nothing where no window can be shown:
// before the application object exists.
void ShowErrorMessage(const std::string& caption, const std::string& text);

}  // namespace components
