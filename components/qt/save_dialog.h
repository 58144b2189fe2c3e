#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <string>

#include "components/component.h"

class QWidget;

namespace components {

// The save-file dialog: a component with no place in the window. It keeps
// the name the user confirmed last (FileName) and starts from it.
//
// Settings as the program uses them: one file type per Filter pair, the
// first selected; no default extension, no title or starting folder of its
// own; no question before replacing a file and no existence checks; one
// name, taken as typed, double quotes and all, and never an empty one;
// resizable. The dialog is the desktop's where the desktop offers one
// (through a Qt platform theme such as GTK's), else Qt's own; the handling
// of quotes and empty names above is Qt's own dialog's; the desktop's has
// its own.
class TSaveDialog : public QObject, public TComponent {
  Q_OBJECT
 public:
  explicit TSaveDialog(QObject* parent = nullptr);

  // File types as alternating descriptions and patterns: "Text|*.txt".
  const std::string& Filter() const noexcept { return filter_; }
  void SetFilter(const std::string& filter) { filter_ = filter; }
  // In UTF-8.
  std::string FileName() const { return fileName_.toStdString(); }
  void SetFileName(const std::string& fileName) { fileName_ = QString::fromStdString(fileName); }
  // FileName as the system's file calls take it: in the locale's encoding.
  std::string NativeFileName() const;

  // The filter as Qt's dialog takes it: "Text (*.txt)".
  QStringList NameFilters() const;

  // Shows the dialog modally over the whole program, in the kept name's
  // folder, else the current one, else (when that is gone) the home folder.
  // True when the user confirmed a name, which then replaces FileName with
  // its full path; false, with FileName unchanged, when the user cancelled.
  bool Execute();

 private:
  std::string filter_;
  QString fileName_;
};

}  // namespace components
