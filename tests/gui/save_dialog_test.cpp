// The save dialog and the files it lists: it names their types from their
// names and never reads one, and no special file (in /proc, in /dev, a FIFO)
// holds up the GUI thread. Driven through «Сними» in the real window.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QClipboard>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "app/Unit1.h"
#include "app/error_display.h"
#include "gui_test_support.h"

using app::TForm1;

namespace {

// Ends the test program with a message when the GUI thread has not come
// back by the deadline: one blocked in a read never would, and the test
// would then say nothing at all.
class HangGuard {
 public:
  HangGuard(std::chrono::seconds limit, const char* what)
      : thread_([this, limit, what] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!over_.wait_for(lock, limit, [this] { return done_; })) {
            std::fprintf(stderr, "FAIL!  : %s\n", what);
            std::fflush(stderr);
            std::_Exit(EXIT_FAILURE);
          }
        }) {}
  ~HangGuard() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    over_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable over_;
  bool done_ = false;
  std::thread thread_;  // last: starts once the rest is made
};

// What the dialog showed of a folder it was taken to.
struct Visit {
  bool shown = false;       // the dialog came up
  bool listed = false;      // it finished listing the folder
  QString folder;           // the folder it showed then
  QStringList entries;      // what its list held (only *.txt files and folders)
  QStringList types;        // the type it gave each of them
  bool pasted = false;      // the pasted name stood in the name field
  bool timerFired = false;  // a timer fired after the paste
  bool cancelled = false;   // Esc closed it
};

// Presses «Сними», takes the dialog to folder as a user does (its path in
// the name field, Enter), waits for the listing, pastes name into the name
// field, lets a timer fire and cancels with Esc. The listing counts every
// entry, also those the "Text (*.txt)" filter then hides.
Visit VisitFolder(TForm1& form, const QString& folder, const QString& name) {
  Visit visit;
  gui_test::OnNextModal<QFileDialog> script([&](QFileDialog& dialog) {
    visit.shown = true;
    auto* model = dialog.findChild<QFileSystemModel*>();
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (model == nullptr || field == nullptr) return;
    bool loaded = false;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog,
                     [&](const QString& path) { loaded = loaded || QDir(path) == QDir(folder); });
    field->setText(folder);
    QTest::keyClick(field, Qt::Key_Return);
    visit.listed = QTest::qWaitFor([&] { return loaded; }, 20000);
    visit.folder = dialog.directory().absolutePath();
    const QModelIndex shown = model->index(folder);
    for (int row = 0; row < model->rowCount(shown); ++row) {
      const QModelIndex entry = model->index(row, 0, shown);
      visit.entries.append(model->fileName(entry));
      visit.types.append(model->type(entry));
    }

    QGuiApplication::clipboard()->setText(name);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);  // the folder's path is still there
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    visit.pasted = field->text() == name;
    bool fired = false;
    QTimer::singleShot(10, &dialog, [&fired] { fired = true; });
    visit.timerFired = QTest::qWaitFor([&] { return fired; }, 20000);

    // Esc closes the name completer's list first, if it is open.
    if (field->completer() != nullptr && field->completer()->popup()->isVisible()) {
      QTest::keyClick(field->completer()->popup(), Qt::Key_Escape);
    }
    QTest::keyClick(field, Qt::Key_Escape);
    visit.cancelled = !dialog.isVisible();
  });
  QTest::mouseClick(form.Button2, Qt::LeftButton);
  return visit;
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

void MakeFifo(const QString& path) {
  QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
}

// The names of the files in the watched folder that were opened since the
// last call; the folder itself does not count.
QStringList OpenedFiles(int watch) {
  QStringList names;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t size = ::read(watch, buffer, sizeof buffer);
    if (size <= 0) return names;
    for (ssize_t at = 0; at < size;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && (event->mask & IN_ISDIR) == 0) {
        names.append(QFile::decodeName(event->name));
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

}  // namespace

class SaveDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TForm1> form;
  std::unique_ptr<QTemporaryDir> folder;
  QString startFolder;

  QString In(const QString& name) const { return folder->filePath(name); }

 private Q_SLOTS:
  void initTestCase() {
    gui_test::SetUpAsTheProgram();
    startFolder = QDir::currentPath();
  }

  void init() {
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    // The dialog opens here, away from the folders it is taken to.
    QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("start")));
    QDir::setCurrent(In(QStringLiteral("start")));
    form = std::make_unique<TForm1>();
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
  }

  void cleanup() {
    form.reset();
    QDir::setCurrent(startFolder);
    folder.reset();
  }

  // Qt's own dialog opens files without a telling name to read their first
  // bytes; this one opens none of them, whatever they are.
  void noFileIsOpenedToNameItsType() {
    const QString files = In(QStringLiteral("files"));
    QVERIFY(QDir().mkdir(files));
    Write(files + QStringLiteral("/notes"), "plain words, no name to tell\n");
    Write(files + QStringLiteral("/data.bin"), QByteArray("\x89PNG\r\n\x1a\n", 8));
    Write(files + QStringLiteral("/numbers.txt"), "1  2  3  ");
    MakeFifo(files + QStringLiteral("/pipe"));
    QVERIFY(QFile::link(files + QStringLiteral("/notes"), files + QStringLiteral("/link")));
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(files).constData(), IN_OPEN) >= 0);

    const Visit visit = VisitFolder(*form, files, QStringLiteral("notes"));
    QVERIFY(visit.shown);
    QVERIFY(visit.listed);
    QCOMPARE(QDir(visit.folder), QDir(files));
    QVERIFY(visit.pasted);
    QVERIFY(visit.cancelled);
    const QStringList opened = OpenedFiles(watch);
    QCOMPARE(opened, QStringList());

    // The type shown is the one the name gives.
    QCOMPARE(visit.entries, QStringList{QStringLiteral("numbers.txt")});
    QCOMPARE(
        visit.types.value(0),
        QMimeDatabase().mimeTypeForFile(visit.entries[0], QMimeDatabase::MatchExtension).comment());
    QCOMPARE(QString::fromStdString(form->SaveDialog1->FileName()), QString());
  }

  // The dialog in /proc (where /proc/kmsg blocks whoever reads it), in /dev
  // and in a folder of FIFOs, with a name pasted into its field as a user
  // would: the GUI thread keeps running and Esc closes the dialog.
  void specialFilesDoNotHoldTheDialogUp_data() {
    QTest::addColumn<QString>("place");  // "" for a folder of FIFOs
    QTest::addColumn<QString>("pasted");
    QTest::newRow("/proc") << "/proc"
                           << "/proc/version";
    QTest::newRow("/dev") << "/dev"
                          << "/dev/null";
    QTest::newRow("FIFOs") << ""
                           << "pipe";
  }
  void specialFilesDoNotHoldTheDialogUp() {
    QFETCH(QString, place);
    QFETCH(QString, pasted);
    if (place == u"/proc" && ::geteuid() != 0) QSKIP("only root may read /proc/kmsg");
    if (place.isEmpty()) {
      place = In(QStringLiteral("fifos"));
      QVERIFY(QDir().mkdir(place));
      for (const char* name : {"pipe", "pipe.txt", "pipe.png"}) {
        MakeFifo(place + u'/' + QLatin1String(name));
      }
      QVERIFY(QFile::link(place + QStringLiteral("/pipe"), place + QStringLiteral("/link")));
    }

    const HangGuard guard(std::chrono::seconds(60), "the save dialog held up the GUI thread");
    const Visit visit = VisitFolder(*form, place, pasted);
    QVERIFY(visit.shown);
    QVERIFY(visit.listed);
    QCOMPARE(QDir(visit.folder), QDir(place));
    QVERIFY(visit.pasted);
    QVERIFY(visit.timerFired);
    QVERIFY(visit.cancelled);
    QCOMPARE(QString::fromStdString(form->SaveDialog1->FileName()), QString());
  }
};

TARVELO_GUI_TEST_MAIN(SaveDialogTest)
#include "save_dialog_test.moc"
