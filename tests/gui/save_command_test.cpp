// "Сними" through the real save dialog, with real files in a temporary
// folder.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/Unit1.h"
#include "app/error_display.h"
#include "gui_test_support.h"

using app::TForm1;

namespace {

// What the save dialog showed when it opened.
struct SeenDialog {
  bool shown = false;
  QString nameField;
  QString folder;
  QStringList filters;
  bool confirmsOverwrite = true;
};

// While it lives, waits for the next save dialog, writes down what it shows,
// then types name into its name field and presses Enter; an empty name
// presses Esc.
class DialogAnswerer {
 public:
  explicit DialogAnswerer(QString name) : name_(std::move(name)) {
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] { Answer(); });
    poll_.start();
  }

  SeenDialog seen;

 private:
  void Answer() {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    poll_.stop();
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    seen.shown = true;
    seen.nameField = field ? field->text() : QString();
    seen.folder = dialog->directory().absolutePath();
    seen.filters = dialog->nameFilters();
    seen.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    if (name_.isEmpty() || field == nullptr) {
      QTest::keyClick(dialog, Qt::Key_Escape);
      return;
    }
    // The name is put into the field whole: typed key by key, the dialog's
    // name completer opens a list a moment later that would take the Enter.
    // (The end-to-end test types into the dialog of the running program.)
    field->setText(name_);
    QTest::keyClick(field, Qt::Key_Return);
  }

  QString name_;
  QTimer poll_;
};

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

}  // namespace

class SaveCommandTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TForm1> form;
  std::unique_ptr<QTemporaryDir> folder;
  QString startFolder;

  QString In(const QString& name) const { return folder->filePath(name); }
  QStringList Files() const { return QDir(folder->path()).entryList(QDir::Files | QDir::Hidden); }

  void List(const char* lower, const char* upper) {
    form->Edit1->setText(QString::fromLatin1(lower));
    form->Edit2->setText(QString::fromLatin1(upper));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
  }
  // Presses "Сними" and answers the dialog with name ("" cancels).
  SeenDialog Save(const QString& name) {
    DialogAnswerer answer(name);
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    return answer.seen;
  }

 private Q_SLOTS:
  void initTestCase() {
    components::TApplication::Instance()->SetTitle(QStringLiteral("Тарвело"));
    components::TApplication::Instance()->SetExceptionDisplay(app::ShowErrorBox);
    startFolder = QDir::currentPath();
  }

  void init() {
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    // With no kept name the dialog opens in the current folder.
    QDir::setCurrent(folder->path());
    form = std::make_unique<TForm1>();
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
  }

  void cleanup() {
    form.reset();
    QDir::setCurrent(startFolder);
    folder.reset();
  }

  void cancelWritesNothing() {
    List("1", "3");
    gui_test::BoxWatcher box;
    const SeenDialog seen = Save(QString());
    QVERIFY(seen.shown);
    QCOMPARE(Files(), QStringList());
    QCOMPARE(form->re1->Text().ToString(), std::string("1  2  3  "));
    QCOMPARE(form->SaveDialog1->FileName(), QString());
    QTest::qWait(50);
    QVERIFY(!box.seen.shown);
  }

  void dialogSettings() {
    const SeenDialog seen = Save(QString());
    QCOMPARE(seen.filters, QStringList{QStringLiteral("Text (*.txt)")});
    QCOMPARE(seen.nameField, QString());
    QCOMPARE(QDir(seen.folder), QDir(folder->path()));
    QVERIFY(!seen.confirmsOverwrite);
  }

  void savesTheListingByteForByte_data() {
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("1..5") << "1" << "5" << QByteArray("1  2  3  4  5  ");
    QTest::newRow("1..3") << "1" << "3" << QByteArray::fromHex("312020322020332020");
    QTest::newRow("-2..0") << "-2" << "0" << QByteArray("-2  -1  0  ");
    QTest::newRow("empty area") << "5" << "3" << QByteArray();
  }
  void savesTheListingByteForByte() {
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QByteArray, bytes);
    List(qPrintable(lower), qPrintable(upper));
    Save(QStringLiteral("numbers"));
    QCOMPARE(Files(), QStringList{QStringLiteral("numbers.txt")});
    QCOMPARE(Contents(In(QStringLiteral("numbers.txt"))), bytes);
    QCOMPARE(form->SaveDialog1->FileName(), In(QStringLiteral("numbers")));
  }

  void aNameEndingInTxtGetsTxtAgain() {
    QFile existing(In(QStringLiteral("numbers.txt")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("untouched");
    existing.close();
    List("1", "2");
    Save(QStringLiteral("numbers.txt"));
    QCOMPARE(Contents(In(QStringLiteral("numbers.txt.txt"))), QByteArray("1  2  "));
    QCOMPARE(Contents(In(QStringLiteral("numbers.txt"))), QByteArray("untouched"));
  }

  void anExistingFileIsReplacedWithoutAQuestion() {
    QFile existing(In(QStringLiteral("numbers.txt")));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write(QByteArray(1000, 'x'));
    existing.close();
    List("7", "8");
    gui_test::BoxWatcher box;  // any question would show as a box
    Save(QStringLiteral("numbers"));
    QCOMPARE(Contents(In(QStringLiteral("numbers.txt"))), QByteArray("7  8  "));
    QTest::qWait(50);
    QVERIFY(!box.seen.shown);
  }

  void theNextSaveStartsWithTheNameConfirmedLast() {
    List("1", "2");
    Save(QStringLiteral("first"));
    List("3", "4");
    const SeenDialog second = Save(QStringLiteral("first"));
    QCOMPARE(second.nameField, QStringLiteral("first"));
    QCOMPARE(QDir(second.folder), QDir(folder->path()));
    QCOMPARE(Files(), QStringList{QStringLiteral("first.txt")});
    QCOMPARE(Contents(In(QStringLiteral("first.txt"))), QByteArray("3  4  "));

    // A cancel keeps the name confirmed before it.
    const SeenDialog cancelled = Save(QString());
    QCOMPARE(cancelled.nameField, QStringLiteral("first"));
    QCOMPARE(form->SaveDialog1->FileName(), In(QStringLiteral("first")));
    QCOMPARE(Contents(In(QStringLiteral("first.txt"))), QByteArray("3  4  "));
  }

  void aTargetThatCannotBeCreatedIsReportedAndItsNameKept() {
    List("1", "2");
    const QString missing = In(QStringLiteral("no such folder/numbers"));
    gui_test::BoxWatcher box;
    Save(missing);
    QVERIFY(box.seen.shown);
    QCOMPARE(box.seen.text, QStringLiteral("Cannot create file %1.txt.").arg(missing));
    QCOMPARE(box.seen.title, QStringLiteral("Тарвело"));
    QCOMPARE(Files(), QStringList());
    QCOMPARE(form->SaveDialog1->FileName(), missing);
    QCOMPARE(form->re1->Text().ToString(), std::string("1  2  "));

    // Its folder is missing, so the next dialog holds the whole failed name;
    // confirming it unchanged forms the same target again.
    gui_test::BoxWatcher again;
    const SeenDialog next = Save(missing);
    QCOMPARE(QDir(next.folder).absoluteFilePath(next.nameField), missing);
    QVERIFY(again.seen.shown);
    QCOMPARE(again.seen.text, box.seen.text);
  }
};

TARVELO_GUI_TEST_MAIN(SaveCommandTest)
#include "save_command_test.moc"
