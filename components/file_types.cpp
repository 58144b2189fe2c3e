/*
 * Parses a dialog's filter string into file types by splitting it at "|" and then splitting the
 * patterns at ";".
 */
#include "components/file_types.h"

namespace components {
namespace {

// Empty text gives one empty part, and neighbouring separators give empty parts between them. The
// parts are views into text.
std::vector<std::string_view> Split(std::string_view text, char at) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t end = text.find(at);
    parts.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

std::vector<FileType> FileTypes(std::string_view filter) {
  std::vector<FileType> types;
  if (filter.empty()) return types;
  const std::vector<std::string_view> parts = Split(filter, '|');
  // Stepping by pairs drops a last description without patterns.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    FileType type;
    std::string shown;
    for (const std::string_view pattern : Split(parts[i + 1], ';')) {
      if (pattern.empty()) continue;
      type.patterns.emplace_back(pattern);
      if (!shown.empty()) shown += ' ';
      shown.append(pattern);
    }
    if (type.patterns.empty()) continue;
    // Space-separated in parentheses: what Qt's dialog reads its patterns from.
    const std::string suffix = "(" + shown + ")";
    type.name = std::string(parts[i]);
    // "Text|*.txt;*.log" becomes "Text (*.txt *.log)"; an empty description becomes the
    // parentheses alone.
    if (!type.name.ends_with(suffix)) type.name += (type.name.empty() ? "" : " ") + suffix;
    types.push_back(std::move(type));
  }
  return types;
}

}  // namespace components
