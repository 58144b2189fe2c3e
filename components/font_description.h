#pragma once

#include <optional>
#include <string>

namespace components {

// A form's font as its description gives it, in points; a back end maps it
// to its system's font at the screen's resolution.
struct TFontDescription {
  std::optional<std::string> family;  // none: the system's sans-serif face
  int pointSize = 8;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
};

}  // namespace components
