#pragma once

#include <string>

namespace components {

// What the desktop knows the program by; the executable carries these.
struct ProgramIdentity {
  // Where the icon is: a Qt resource folder holding it at each size as PNGs,
  // or on Windows the name of the executable's icon group resource.
  std::string icon;
  std::string version;
  std::string desktopFileName;  // the desktop entry's name, without ".desktop"
};

}  // namespace components
