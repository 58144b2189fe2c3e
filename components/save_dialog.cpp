#include "components/save_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace components {

TSaveDialog::TSaveDialog(QObject* parent) : QObject(parent) {}

QStringList TSaveDialog::NameFilters() const {
  const QStringList parts = filter_.split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    // Qt's dialog reads the patterns from the parentheses.
    QString patterns = parts[i + 1];
    patterns.replace(u';', u' ');
    filters.append(QStringLiteral("%1 (%2)").arg(parts[i], patterns));
  }
  return filters;
}

bool TSaveDialog::Execute() {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.setSizeGripEnabled(true);
  const QStringList filters = NameFilters();
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
  }
  // Start from the kept name: in its folder when that exists, else the
  // whole name in the name field. With no kept name, the current folder,
  // not whichever folder some earlier dialog visited.
  const QFileInfo kept(fileName_);
  if (!fileName_.isEmpty() && kept.absoluteDir().exists()) {
    dialog.setDirectory(kept.absolutePath());
    dialog.selectFile(kept.fileName());
  } else {
    // Qt's dialog cannot stand in a folder that does not exist: stay in the
    // current one, with the kept name relative to it.
    dialog.setDirectory(QDir::currentPath());
    if (!fileName_.isEmpty()) dialog.selectFile(QDir::current().relativeFilePath(fileName_));
  }

  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  fileName_ = chosen.first();
  return true;
}

}  // namespace components
