// The progress dialog of a long save: when it comes, what it shows, and how
// its Cancel stops the save, with real files, real widgets and real events.
#include "components/save_progress.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "app/Unit1.h"
#include "app/error_display.h"
#include "gui_test_support.h"
#include "listing/errors.h"
#include "listing/listing_file.h"

using app::TForm1;
using components::SaveWorker;
using components::TSaveProgress;

namespace {

// More than any disk writes in the delay: the dialog is sure to come.
listing::AreaText FullRange() {
  listing::AreaText text;
  text.AppendListing(
      {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()});
  return text;
}

// Some MB, so that the save reports several times.
listing::AreaText SomeMegabytes() {
  listing::AreaText text;
  text.AppendListing({1, 3000000});
  return text;
}

// Every progress dialog that has been shown, while this lives.
class ShownDialogs : public QObject {
 public:
  ShownDialogs() { qApp->installEventFilter(this); }
  ~ShownDialogs() override { qApp->removeEventFilter(this); }

  int count = 0;
  QPointer<QProgressDialog> last;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* dialog = qobject_cast<QProgressDialog*>(watched)) {
        ++count;
        last = dialog;
      }
    }
    return false;
  }
};

// What the progress dialog showed at one moment.
struct SeenProgress {
  std::int64_t elapsed = 0;  // ms since the save began
  QString label;
  int value = 0;
  int maximum = 0;
  QString barText;
  Qt::WindowModality modality = Qt::NonModal;
  QWidget* over = nullptr;  // the window it stands over
  QString title;
  QString cancelText;
};

// While it lives, watches the progress dialog from the event loop (which,
// inside a save, runs only once the dialog is up) and writes down each new
// thing it shows. Once it has shown two and has the keyboard, calls stop;
// what a dialog shows after that goes to afterStop.
class ProgressWatcher {
 public:
  ProgressWatcher(const QElapsedTimer& clock, std::function<void(QProgressDialog*)> stop)
      : clock_(clock), stop_(std::move(stop)) {
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] { Look(); });
    poll_.start();
  }

  std::vector<SeenProgress> seen;
  std::vector<SeenProgress> afterStop;
  // What the save's thread may read: how many things it has seen, and
  // whether it has called stop.
  std::atomic<std::size_t> looked{0};
  std::atomic<bool> stopped{false};

 private:
  void Look() {
    auto* dialog = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    auto* bar = dialog->findChild<QProgressBar*>();
    auto* cancel = dialog->findChild<QPushButton*>();
    SeenProgress now;
    now.elapsed = clock_.elapsed();
    now.label = dialog->labelText();
    now.value = dialog->value();
    now.maximum = dialog->maximum();
    now.barText = bar != nullptr && bar->isTextVisible() ? bar->text() : QString();
    now.modality = dialog->windowModality();
    now.over = dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
    now.title = dialog->windowTitle();
    now.cancelText = cancel != nullptr ? cancel->text() : QString();
    std::vector<SeenProgress>& into = stopped_ ? afterStop : seen;
    if (into.empty() || into.back().label != now.label) {
      into.push_back(now);
      ++looked;
    }
    if (stopped_ || seen.size() < 2 || QApplication::activeWindow() != dialog) return;
    stopped_ = true;
    stop_(dialog);
    stopped = true;
  }

  const QElapsedTimer& clock_;
  std::function<void(QProgressDialog*)> stop_;
  bool stopped_ = false;
  QTimer poll_;
};

// A click at the middle of the widget, delivered to its window as the
// window system delivers one, so a modal dialog can block it.
void ClickThroughWindow(QWidget* widget) {
  QWindow* window = widget->window()->windowHandle();
  QVERIFY(window != nullptr);
  const QPoint middle = window->mapFromGlobal(widget->mapToGlobal(widget->rect().center()));
  QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, middle);
}

void ClickCancel(QProgressDialog* dialog) {
  auto* button = dialog->findChild<QPushButton*>();
  QVERIFY(button != nullptr);
  ClickThroughWindow(button);
}

void PressEscape(QProgressDialog* dialog) {
  QWidget* focused = QApplication::focusWidget();
  QTest::keyClick(focused != nullptr ? focused : dialog, Qt::Key_Escape);
}

// While it lives, waits for the next save dialog, puts name into its name
// field whole and presses Enter.
class NameGiver {
 public:
  explicit NameGiver(QString name) : name_(std::move(name)) {
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] { Answer(); });
    poll_.start();
  }

  bool answered = false;

 private:
  void Answer() {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (field == nullptr) return;
    poll_.stop();
    answered = true;
    field->setText(name_);
    QTest::keyClick(field, Qt::Key_Return);
  }

  QString name_;
  QTimer poll_;
};

// A named pipe and a thread that reads it to the end and counts the bytes.
class PipeReader {
 public:
  explicit PipeReader(const QString& path) : name_(QFile::encodeName(path).toStdString()) {
    if (::mkfifo(name_.c_str(), 0666) != 0) return;
    reader_ = ::open(name_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Held until the save is over, so that the reader meets the end only then.
    holder_ = ::open(name_.c_str(), O_WRONLY | O_CLOEXEC);
    if (reader_ < 0 || holder_ < 0 || ::fcntl(reader_, F_SETFL, 0) != 0) return;
    reading_ = std::thread([this] {
      char buffer[1 << 16];
      for (ssize_t got; (got = ::read(reader_, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        received_ += static_cast<std::uint64_t>(got);
      }
    });
  }
  ~PipeReader() { Finish(); }

  bool Ready() const { return reading_.joinable(); }
  const std::string& Name() const { return name_; }
  // Bytes read, once the writers are done.
  std::uint64_t Received() {
    Finish();
    return received_;
  }

 private:
  void Finish() {
    if (holder_ >= 0) ::close(std::exchange(holder_, -1));
    if (reading_.joinable()) reading_.join();
    if (reader_ >= 0) ::close(std::exchange(reader_, -1));
  }

  std::string name_;
  int reader_ = -1;
  int holder_ = -1;
  std::uint64_t received_ = 0;
  std::thread reading_;
};

// "Се зачувува: <written> од <total> MB", read back.
struct Sizes {
  bool read = false;
  std::uint64_t written = 0;
  std::uint64_t total = 0;
};

Sizes ReadSizes(const QString& label) {
  static const QRegularExpression pattern(QStringLiteral("^Се зачувува: (\\d+) од (\\d+) MB$"));
  const QRegularExpressionMatch match = pattern.match(label);
  if (!match.hasMatch()) return {};
  return {true, match.captured(1).toULongLong(), match.captured(2).toULongLong()};
}

// Whole decimal megabytes.
std::uint64_t Megabytes(std::uint64_t bytes) { return bytes / 1000000; }

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

using Stop = void (*)(QProgressDialog*);

}  // namespace

Q_DECLARE_METATYPE(Stop)

class SaveProgressTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TForm1> form;
  std::unique_ptr<QTemporaryDir> folder;
  const QByteArray oldContents = QByteArray("the old file\n");

  QString In(const QString& name) const { return folder->filePath(name); }
  QStringList Files() const { return QDir(folder->path()).entryList(QDir::Files | QDir::Hidden); }
  std::string Target() const {
    return QFile::encodeName(In(QStringLiteral("numbers.txt"))).toStdString();
  }

  // Presses «Сними» and saves under name.
  void SaveThroughTheCommand(const QString& name) {
    NameGiver give(name);
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QVERIFY(give.answered);
  }

  void WriteOldFile() {
    QFile file(In(QStringLiteral("numbers.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(oldContents);
  }

  // What a stopped save must leave: the old file as it was and nothing else.
  void CheckOldFileKept() {
    QCOMPARE(Files(), QStringList{QStringLiteral("numbers.txt")});
    QCOMPARE(Contents(In(QStringLiteral("numbers.txt"))), oldContents);
  }

  // What the dialog showed, checked against the text being saved.
  static void CheckSeen(const std::vector<SeenProgress>& seen, const QWidget* window,
                        std::uint64_t bytes) {
    QVERIFY(seen.size() >= 2);
    const SeenProgress& first = seen.front();
    // Not a moment before the delay, counted from the start of the save.
    QVERIFY2(first.elapsed >= TSaveProgress::kDelay.count(),
             qPrintable(QString::number(first.elapsed)));
    QCOMPARE(first.modality, Qt::WindowModal);
    QCOMPARE(first.over, window);
    QCOMPARE(first.title, QStringLiteral("Тарвело"));
    QCOMPARE(first.cancelText, QStringLiteral("Откажи"));
    std::uint64_t before = 0;
    for (const SeenProgress& now : seen) {
      const Sizes sizes = ReadSizes(now.label);
      QVERIFY2(sizes.read, qPrintable(now.label));
      QCOMPARE(sizes.total, Megabytes(bytes));
      QVERIFY(sizes.written > before);
      QVERIFY(sizes.written < sizes.total);
      before = sizes.written;
      // The bar and its percentage say what the sizes say.
      const double share = double(sizes.written) / double(sizes.total);
      QVERIFY2(std::abs(now.value - share * now.maximum) <= 1.5,
               qPrintable(QStringLiteral("%1 of %2").arg(now.value).arg(now.maximum)));
      QVERIFY2(now.barText.endsWith(u'%'), qPrintable(now.barText));
      bool isNumber = false;
      const int percent = now.barText.chopped(1).toInt(&isNumber);
      QVERIFY2(isNumber && std::abs(percent - share * 100) <= 1.0, qPrintable(now.barText));
    }
  }

  // A save of text to Target() that goes as fast as the disk, however slow
  // the watcher on a busy machine: past the first GiB, each report waits
  // until the watcher has seen the one before, so that the stop comes long
  // before the files' size limit. paced turns false where the watcher saw
  // nothing for minutes.
  SaveWorker::Save PacedSave(const listing::AreaText& text, const ProgressWatcher& watcher,
                             std::atomic<bool>& paced) {
    return [this, &text, &watcher, &paced](const listing::SaveProgress& report) {
      std::size_t lookedAtLastPass = 0;
      listing::SaveListingFile(Target(), text, [&](std::uint64_t written, std::uint64_t total) {
        if (written >= (std::uint64_t{1} << 30)) {
          const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
          while (!watcher.stopped && watcher.looked == lookedAtLastPass) {
            if (std::chrono::steady_clock::now() > end) {
              paced = false;
              break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          lookedAtLastPass = watcher.looked;
        }
        return report(written, total);
      });
    };
  }

 private Q_SLOTS:
  void initTestCase() {
    gui_test::SetUpAsTheProgram();
    // A save that fails to stop must not fill the disk: files of this test
    // end at 16 GiB, where writing fails instead. The saves that the test
    // paces never come near it; the one through the command, which it cannot
    // pace, writes as fast as the disk until the watcher's stop arrives, some
    // half a second after the dialog opens (2 GiB into a fast disk's cache).
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlim_t cap = rlim_t{16} << 30;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > cap) limit.rlim_cur = cap;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  }

  void init() {
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    form = std::make_unique<TForm1>();
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
  }

  void cleanup() {
    form.reset();
    folder.reset();
  }

  void aSaveWithinTheDelayShowsNoDialog() {
    const listing::AreaText text = SomeMegabytes();
    ShownDialogs shown;
    {
      TSaveProgress progress(form.get(), std::chrono::hours(1));
      progress.Save(Target(), text);
    }
    QCOMPARE(QFileInfo(In(QStringLiteral("numbers.txt"))).size(), qint64(text.ByteSize()));
    QCOMPARE(shown.count, 0);
  }

  void aSaveLeftToRunEndsWithTheFullBarAndTheDialogGoes() {
    const listing::AreaText text = SomeMegabytes();
    ShownDialogs shown;
    {
      TSaveProgress progress(form.get(), std::chrono::milliseconds(0));
      progress.Save(Target(), text);
      QCOMPARE(shown.count, 1);
      QVERIFY(shown.last != nullptr);
      // Still up while the save finishes, full.
      QVERIFY(shown.last->isVisible());
      QCOMPARE(shown.last->value(), shown.last->maximum());
      const Sizes sizes = ReadSizes(shown.last->labelText());
      QVERIFY2(sizes.read, qPrintable(shown.last->labelText()));
      QCOMPARE(sizes.written, Megabytes(text.ByteSize()));
      QCOMPARE(sizes.total, Megabytes(text.ByteSize()));
    }
    QVERIFY(shown.last == nullptr);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(Files(), QStringList{QStringLiteral("numbers.txt")});
    QCOMPARE(QFileInfo(In(QStringLiteral("numbers.txt"))).size(), qint64(text.ByteSize()));
  }

  void aLongSaveShowsTheDialogAndItsCancelStopsIt_data() {
    QTest::addColumn<Stop>("stop");
    QTest::newRow("click on Откажи") << Stop(ClickCancel);
    QTest::newRow("Esc") << Stop(PressEscape);
  }
  void aLongSaveShowsTheDialogAndItsCancelStopsIt() {
    QFETCH(Stop, stop);
    WriteOldFile();
    const listing::AreaText text = FullRange();
    form->Edit1->setText(QStringLiteral("1"));
    form->Edit2->setText(QStringLiteral("2"));
    QElapsedTimer clock;
    clock.start();
    ProgressWatcher watcher(clock, [&](QProgressDialog* dialog) {
      // The window behind takes no input: «Почни» lists nothing.
      ClickThroughWindow(form->Button1);
      stop(dialog);
    });
    std::atomic<bool> paced{true};
    const SaveWorker::Save pacedSave = PacedSave(text, watcher, paced);
    {
      TSaveProgress progress(form.get());
      QVERIFY_THROWS_EXCEPTION(listing::ECancelled, progress.Run(text.ByteSize(), pacedSave));
    }
    QVERIFY2(paced, "the watcher saw no new progress within five minutes");
    CheckSeen(watcher.seen, form.get(), text.ByteSize());
    if (QTest::currentTestFailed()) return;
    QCOMPARE(watcher.afterStop.size(), std::size_t{0});
    CheckOldFileKept();
    QVERIFY(form->re1->Text().Empty());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(form->findChildren<QProgressDialog*>().isEmpty());
    // With the dialog gone, the same click lists.
    ClickThroughWindow(form->Button1);
    QCOMPARE(form->re1->Text().ToString(), std::string("1  2  "));
  }

  void closingTheWindowStopsTheSave() {
    // As the end of the session does: the window closes under the dialog.
    WriteOldFile();
    const listing::AreaText text = FullRange();
    QElapsedTimer clock;
    clock.start();
    ProgressWatcher watcher(clock, [&](QProgressDialog*) { form->Close(); });
    std::atomic<bool> paced{true};
    {
      TSaveProgress progress(form.get());
      QVERIFY_THROWS_EXCEPTION(listing::ECancelled,
                               progress.Run(text.ByteSize(), PacedSave(text, watcher, paced)));
    }
    QVERIFY2(paced, "the watcher saw no new progress within five minutes");
    QVERIFY(watcher.seen.size() >= 2);
    CheckOldFileKept();
  }

  void aSaveThatCannotStopKeepsItsDialogWithoutCancel() {
    // A pipe is written in place, which no cancel stops.
    PipeReader pipe(In(QStringLiteral("pipe.txt")));
    QVERIFY(pipe.Ready());
    listing::AreaText text;
    text.AppendListing({1, 30000000});
    QElapsedTimer clock;
    clock.start();
    ProgressWatcher watcher(clock, ClickCancel);
    {
      TSaveProgress progress(form.get(), std::chrono::milliseconds(0));
      progress.Save(pipe.Name(), text);
    }
    QCOMPARE(pipe.Received(), text.ByteSize());
    QVERIFY(watcher.seen.size() >= 2);
    QVERIFY(!watcher.afterStop.empty());
    for (const SeenProgress& now : watcher.afterStop) {
      QCOMPARE(now.cancelText, QString());
      QCOMPARE(now.modality, Qt::WindowModal);
      const QStringList lines = now.label.split(u'\n');
      QCOMPARE(lines.size(), 2);
      QVERIFY2(ReadSizes(lines[0]).read, qPrintable(now.label));
      QCOMPARE(lines[1], QStringLiteral("Ова зачувување не може да се прекине."));
    }
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }

  void aSaveThatCannotStopShowsNothingOnceTheWindowHasClosed() {
    PipeReader pipe(In(QStringLiteral("pipe.txt")));
    QVERIFY(pipe.Ready());
    listing::AreaText text;
    text.AppendListing({1, 30000000});
    QElapsedTimer clock;
    clock.start();
    std::atomic<bool> closed{false};
    ProgressWatcher watcher(clock, [&](QProgressDialog*) {
      form->Close();
      closed = true;
    });
    ShownDialogs shown;
    // Counted on the save's thread: the save goes on after the close.
    std::atomic<int> reportsAfterClose{0};
    {
      TSaveProgress progress(form.get(), std::chrono::milliseconds(0));
      progress.Run(text.ByteSize(), [&](const listing::SaveProgress& report) {
        listing::SaveListingFile(pipe.Name(), text,
                                 [&](std::uint64_t written, std::uint64_t total) {
                                   const bool goesOn = report(written, total);
                                   if (closed) ++reportsAfterClose;
                                   return goesOn;
                                 });
      });
    }
    QCOMPARE(pipe.Received(), text.ByteSize());
    QVERIFY(watcher.seen.size() >= 2);
    QVERIFY(reportsAfterClose >= 2);
    QCOMPARE(shown.count, 1);
    QVERIFY(form->findChildren<QProgressDialog*>().isEmpty());
  }

  void aShortSaveThroughTheCommandShowsNothing() {
    form->Edit1->setText(QStringLiteral("1"));
    form->Edit2->setText(QStringLiteral("1000"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    const std::string listed = form->re1->Text().ToString();
    QVERIFY(!listed.empty());
    ShownDialogs shown;
    gui_test::BoxWatcher box;
    SaveThroughTheCommand(In(QStringLiteral("numbers")));
    QCOMPARE(Contents(In(QStringLiteral("numbers.txt"))).toStdString(), listed);
    QCOMPARE(shown.count, 0);
    QVERIFY(!box.seen.shown);
  }

  void cancellingALongSaveThroughTheCommandKeepsTheOldFile_data() {
    aLongSaveShowsTheDialogAndItsCancelStopsIt_data();
  }
  void cancellingALongSaveThroughTheCommandKeepsTheOldFile() {
    QFETCH(Stop, stop);
    WriteOldFile();
    const listing::AreaText text = FullRange();
    form->re1->SetText(listing::AreaText(text));
    QCOMPARE(form->re1->Text().ByteSize(), text.ByteSize());
    gui_test::BoxWatcher box;
    QElapsedTimer clock;
    clock.start();
    ProgressWatcher watcher(clock, stop);
    SaveThroughTheCommand(In(QStringLiteral("numbers")));
    CheckSeen(watcher.seen, form.get(), text.ByteSize());
    if (QTest::currentTestFailed()) return;
    QCOMPARE(watcher.afterStop.size(), std::size_t{0});
    CheckOldFileKept();
    QVERIFY(!box.seen.shown);
    QCOMPARE(QString::fromStdString(form->SaveDialog1->FileName()), In(QStringLiteral("numbers")));
    QCOMPARE(form->re1->Text().ByteSize(), text.ByteSize());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(form->findChildren<QProgressDialog*>().isEmpty());
  }
};

TARVELO_GUI_TEST_MAIN(SaveProgressTest)
#include "save_progress_test.moc"
