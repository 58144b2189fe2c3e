#pragma once

#include <windows.h>

#include <string>

#include "components/component.h"
#include "components/win32/object.h"

namespace components {

// The save-file dialog (GetSaveFileNameW, explorer style): a component with
// no place in the window. It keeps the name the user confirmed last
// (FileName) and starts from it.
//
// Settings as the program uses them: one file type per Filter pair, the
// first selected; no default extension, no title or starting folder of its
// own; the read-only box hidden; resizable; no question before replacing a
// file and no existence checks; one name.
class TSaveDialog : public TObject, public TComponent {
 public:
  // The longest name the dialog can give back, in UTF-16 units: the longest
  // path the system takes.
  static constexpr DWORD kMaxName = 32768;

  // File types as alternating descriptions and patterns: "Text|*.txt".
  const std::string& Filter() const noexcept { return filter_; }
  void SetFilter(const std::string& filter) { filter_ = filter; }
  // UTF-8.
  const std::string& FileName() const noexcept { return fileName_; }
  void SetFileName(const std::string& fileName) { fileName_ = fileName; }
  // FileName as the listing's file calls take it: UTF-8, which they turn
  // into the system's UTF-16.
  std::string NativeFileName() const { return fileName_; }

  // The filter as the dialog takes it: each description with its patterns
  // ("Text (*.txt)"), then the patterns, each ended by a null, and a null.
  std::wstring DialogFilter() const;

  // Shows the dialog modally over the active window. True when the user
  // confirmed a name, which then replaces FileName with its full path;
  // false, with FileName unchanged, when the user cancelled or the dialog
  // failed.
  bool Execute();

 private:
  std::string filter_;
  std::string fileName_;
};

}  // namespace components
