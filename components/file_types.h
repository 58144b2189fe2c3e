#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace components {

// One entry of a save dialog's list of file types.
struct FileType {
  // As the list shows it: the description, then its patterns in
  // parentheses ("Text (*.txt)"), unless the description ends with them.
  std::string name;
  std::vector<std::string> patterns;  // "*.txt"
  friend bool operator==(const FileType&, const FileType&) = default;
};

// A dialog's Filter setting: descriptions and patterns by turns, split at
// "|" ("Text|*.txt|All|*.*"), several patterns of one type split at ";". A
// description with no patterns after it is left out.
std::vector<FileType> FileTypes(std::string_view filter);

}  // namespace components
