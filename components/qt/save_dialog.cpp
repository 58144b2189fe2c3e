#include "components/save_dialog.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QListView>
#include <QMetaObject>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "components/file_types.h"
#include "components/qt/work_area.h"

namespace components {
namespace {

// Names a file's type from its name alone and gives icons by kind. Qt's own
// provider reads a file's first bytes to guess its type, on the GUI thread;
// a read of /proc/kmsg, for one, waits for ever.
class NameOnlyIconProvider : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;

  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot()) return icon(Drive);
    if (info.isDir()) return icon(Folder);
    return icon(File);
  }

  QString type(const QFileInfo& info) const override {
    // Folders, devices and FIFOs are named by kind, without a read.
    if (!info.isFile()) return QFileIconProvider::type(info);
    const QMimeType mime = types_.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    const QString comment = mime.comment();
    if (comment.isEmpty()) return mime.name();
    // The MIME database's name in the user's language where it has one. It
    // has no Macedonian: the program's own catalog names the types a
    // listing's folder shows, by the type's name, as the database's English
    // words change between its versions ("plain text document" became
    // "Plain text document"). Called on the dialog's file-information
    // thread, where translate() is safe.
    const QByteArray name = mime.name().toUtf8();
    const QString own = QCoreApplication::translate("QMimeType", name.constData());
    return own != mime.name() ? own : comment;
  }

 private:
  QMimeDatabase types_;
};

// Qt's save dialog, giving the typed name as the one name it is. Qt's own
// reads double quotes as its syntax for a list of names ("a" "b") even where
// one name is allowed, and takes an empty name where it stands in "Computer".
class OneNameDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  // True when the desktop shows its own dialog for this one (a platform
  // theme such as GTK's offers one): Qt then makes none of its widgets.
  // Asked before any setting, while the dialog may still be the desktop's.
  bool IsTheDesktops() const { return NameField() == nullptr; }

  // The confirmed name as a full path.
  QString ChosenName() const {
    return quotedName_.isEmpty() ? selectedFiles().value(0) : quotedName_;
  }

  // Qt's dialog sizes its columns and its side bar for 96 pixels per inch
  // and short English words: it cut a file's size, its date and a type's
  // name such as "plain text document", and at a larger font the side bar's
  // "Computer". The columns follow what the list shows instead, each time it
  // changes, and the dialog grows (never shrinks) to show them and the side
  // bar's entries whole, within the screen.
  void FitToItsTexts() {
    auto* list = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (list == nullptr || list->model() == nullptr) return;
    fitToTexts_.setSingleShot(true);
    fitToTexts_.setInterval(0);
    connect(&fitToTexts_, &QTimer::timeout, this, [this, list] { FitNow(*list); });
    const auto fit = [this] { fitToTexts_.start(); };
    const QAbstractItemModel* files = list->model();
    connect(files, &QAbstractItemModel::rowsInserted, this, fit);
    connect(files, &QAbstractItemModel::dataChanged, this, fit);
    connect(files, &QAbstractItemModel::layoutChanged, this, fit);
    connect(files, &QAbstractItemModel::modelReset, this, fit);
    fit();
  }

  // Qt's dialog greys its Save button for most names with quotes, judging
  // them as lists; such a name is one name, and Save stays available for it.
  // Called once the dialog's settings are made, since they remake buttons.
  void KeepSaveForQuotedNames() {
    const auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    save_ = buttons != nullptr ? buttons->button(QDialogButtonBox::Save) : nullptr;
    if (save_ == nullptr || NameField() == nullptr) return;
    save_->installEventFilter(this);
    // Connected after Qt's own judging of the name, so it runs after it.
    connect(NameField(), &QLineEdit::textChanged, this, [this] { EnableSaveForQuotedName(); });
  }

  void accept() override {
    if (NameField() == nullptr) {
      QFileDialog::accept();
      return;
    }
    const QString typed = NameField()->text();
    if (typed.contains(u'"')) {
      AcceptQuotedName(typed);
    } else if (!typed.isEmpty()) {
      QFileDialog::accept();
    } else {
      // No name: a folder picked in the list is opened, nothing is accepted.
      const QString picked = selectedFiles().value(0);
      if (!picked.isEmpty() && QFileInfo(picked).isDir()) QFileDialog::accept();
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == save_ && event->type() == QEvent::EnabledChange && !save_->isEnabled()) {
      // Not from inside Qt's own change of the button: right after it.
      QMetaObject::invokeMethod(
          this, [this] { EnableSaveForQuotedName(); }, Qt::QueuedConnection);
    }
    return QFileDialog::eventFilter(watched, event);
  }

 private:
  QLineEdit* NameField() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

  void EnableSaveForQuotedName() {
    if (NameField()->text().contains(u'"') && !save_->isEnabled()) save_->setEnabled(true);
  }

  // Taken whole, quotes and all, as Qt takes a name without them: relative
  // to the folder shown ("Computer" counts as the root), a folder opened.
  void AcceptQuotedName(const QString& typed) {
    const QDir shown = directory();
    const QDir base(shown.isAbsolute() ? shown.absolutePath() : QDir::rootPath());
    const QString name = base.filePath(typed);
    if (QFileInfo(name).isDir()) {
      setDirectory(name);
      return;
    }
    quotedName_ = name;
    // Not QFileDialog::accept(), which would take the name apart again.
    QDialog::accept();  // NOLINT(bugprone-parent-virtual-call)
  }

  void FitNow(QTreeView& list) {
    for (const int column : {kSizeColumn, kTypeColumn, kDateColumn}) {
      list.resizeColumnToContents(column);
    }
    int columns = 0;
    for (int column = 0; column < list.header()->count(); ++column) {
      if (!list.isColumnHidden(column)) columns += list.columnWidth(column);
    }
    const int listExtra = std::max(0, columns - list.viewport()->width());
    auto* sidebar = findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"));
    int sidebarExtra = 0;
    if (sidebar != nullptr && sidebar->model() != nullptr) {
      sidebarExtra = std::max(0, sidebar->sizeHintForColumn(0) - sidebar->viewport()->width());
    }
    if (listExtra == 0 && sidebarExtra == 0) return;
    const QRect screen = this->screen()->availableGeometry();
    const int frame = frameGeometry().width() - width();
    const int widest = screen.width() - frame;
    const int grown = std::min(widest, width() + listExtra + sidebarExtra);
    QList<int> parts = splitter != nullptr ? splitter->sizes() : QList<int>();
    resize(grown, height());
    if (parts.size() == 2) {
      parts[0] += sidebarExtra;
      parts[1] = std::max(1, splitter->width() - parts[0] - splitter->handleWidth());
      splitter->setSizes(parts);
    }
    // Moved back into the work area where growing took an edge out of it;
    // before it shows, KeepInWorkArea places it once it has its frame.
    MoveIntoWorkArea(*this);
  }

  // The columns of the file list that give each file's size, type and date.
  static constexpr int kSizeColumn = 1;
  static constexpr int kTypeColumn = 2;
  static constexpr int kDateColumn = 3;

  QString quotedName_;
  QPushButton* save_ = nullptr;
  QTimer fitToTexts_;  // one fit for a burst of changes
};

// Where the dialog opens when the kept name gives no folder: the current
// one, or the home folder once the current one is gone.
QString StartFolder() {
  QString current = QDir::currentPath();
  if (!current.isEmpty() && QFileInfo(current).isDir()) return current;
  return QDir::homePath();
}

// The window the dialog belongs to, which the window manager puts it over:
// its owner's, the form's, also before a first click has made that window
// the active one; else the active one.
QWidget* OwnerWindow(QObject* owner) {
  for (QObject* at = owner; at != nullptr; at = at->parent()) {
    if (auto* widget = qobject_cast<QWidget*>(at)) return widget->window();
  }
  return QApplication::activeWindow();
}

}  // namespace

TSaveDialog::TSaveDialog(QObject* parent) : QObject(parent) {}

QStringList TSaveDialog::NameFilters() const {
  QStringList filters;
  for (const FileType& type : FileTypes(filter_)) {
    filters.append(QString::fromStdString(type.name));
  }
  return filters;
}

bool TSaveDialog::Execute() {
  NameOnlyIconProvider icons;  // made first: the dialog's file list asks it to the end
  OneNameDialog dialog(OwnerWindow(parent()));
  if (!dialog.IsTheDesktops()) {
    dialog.setIconProvider(&icons);
    // Qt's own from here on, whatever the settings below would allow.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
  }
  // The desktop's dialog takes no title of its own, where Qt's own names
  // itself "Save As": the same words for both, in the user's language.
  dialog.setWindowTitle(QCoreApplication::translate("QFileDialog", "Save As"));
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
    // start folder, with the kept name relative to it.
    const QString start = StartFolder();
    dialog.setDirectory(start);
    if (!fileName_.isEmpty()) dialog.selectFile(QDir(start).relativeFilePath(fileName_));
  }
  dialog.KeepSaveForQuotedNames();
  dialog.FitToItsTexts();
  KeepInWorkArea(dialog);

  if (dialog.exec() != QDialog::Accepted) return false;
  const QString chosen = dialog.ChosenName();
  if (chosen.isEmpty()) return false;
  fileName_ = chosen;
  return true;
}

std::string TSaveDialog::NativeFileName() const {
  return QFile::encodeName(fileName_).toStdString();
}

}  // namespace components
