// "Сними" through the real save dialog, with real files in a temporary
// folder.
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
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
  QString selectedFilter;
  QString defaultSuffix;
  bool oneName = false;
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
    seen.selectedFilter = dialog->selectedNameFilter();
    seen.defaultSuffix = dialog->defaultSuffix();
    seen.oneName = dialog->fileMode() == QFileDialog::AnyFile;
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

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

QLineEdit* NameField(QFileDialog& dialog) {
  return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Types name into the dialog's name field key by key and presses Enter, or
// clicks Save, as a user does: first closing the name completer's list if it
// has opened.
void TypeAndConfirm(QFileDialog& dialog, const QString& name, bool clickSave = false) {
  QLineEdit* field = NameField(dialog);
  QVERIFY(field != nullptr);
  QTest::mouseClick(field, Qt::LeftButton);
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, name);
  QCOMPARE(field->text(), name);
  if (field->completer() != nullptr && field->completer()->popup()->isVisible()) {
    QTest::keyClick(field->completer()->popup(), Qt::Key_Escape);
  }
  if (clickSave) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    QVERIFY(buttons != nullptr);
    QPushButton* save = buttons->button(QDialogButtonBox::Save);
    QVERIFY(save != nullptr);
    QVERIFY2(save->isEnabled(), "Save is greyed");
    QTest::mouseClick(save, Qt::LeftButton);
  } else {
    QTest::keyClick(field, Qt::Key_Return);
  }
}

// Clicks "Computer" in the dialog's side bar.
void ClickComputer(QFileDialog& dialog) {
  auto* sidebar = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
  QVERIFY(sidebar != nullptr);
  const QAbstractItemModel* places = sidebar->model();
  for (int row = 0; row < places->rowCount(); ++row) {
    const QModelIndex place = places->index(row, 0);
    // The side bar keeps each place's address in the role after Qt::UserRole.
    if (place.data(Qt::UserRole + 1).toUrl() == QUrl(QStringLiteral("file:"))) {
      const QPoint middle = sidebar->visualRect(place).center();
      QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, middle);
      return;
    }
  }
  QFAIL("no Computer in the side bar");
}

}  // namespace

class SaveCommandTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TForm1> form;
  std::unique_ptr<QTemporaryDir> folder;
  QString startFolder;

  QString In(const QString& name) const { return folder->filePath(name); }
  QStringList Files() const { return QDir(folder->path()).entryList(QDir::Files | QDir::Hidden); }
  // Every file under the test folder, sorted, by its path from there.
  QStringList AllFiles() const {
    QStringList files;
    QDirIterator walk(folder->path(), QDir::Files | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) files.append(QDir(folder->path()).relativeFilePath(walk.next()));
    files.sort();
    return files;
  }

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
    gui_test::SetUpAsTheProgram();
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
    QCOMPARE(QString::fromStdString(form->SaveDialog1->FileName()), QString());
    QVERIFY2(gui_test::NothingHappensWithin(50, [&] { return box.seen.shown; }),
             qPrintable(QStringLiteral("a message box showed: ") + box.seen.text));
  }

  void dialogSettings() {
    const SeenDialog seen = Save(QString());
    QCOMPARE(seen.filters, QStringList{QStringLiteral("Text (*.txt)")});
    QCOMPARE(seen.selectedFilter, QStringLiteral("Text (*.txt)"));
    QCOMPARE(seen.defaultSuffix, QString());
    QVERIFY(seen.oneName);
    QCOMPARE(seen.nameField, QString());
    QCOMPARE(QDir(seen.folder), QDir(folder->path()));
    QVERIFY(!seen.confirmsOverwrite);
  }

  void savesTheListingByteForByte_data() {
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("1..5") << "1"
                          << "5" << QByteArray("1  2  3  4  5  ");
    QTest::newRow("1..3") << "1"
                          << "3" << QByteArray::fromHex("312020322020332020");
    QTest::newRow("-2..0") << "-2"
                           << "0" << QByteArray("-2  -1  0  ");
    QTest::newRow("empty area") << "5"
                                << "3" << QByteArray();
  }
  void savesTheListingByteForByte() {
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(QByteArray, bytes);
    List(qPrintable(lower), qPrintable(upper));
    Save(QStringLiteral("numbers"));
    QCOMPARE(Files(), QStringList{QStringLiteral("numbers.txt")});
    QCOMPARE(Contents(In(QStringLiteral("numbers.txt"))), bytes);
    QCOMPARE(QString::fromStdString(form->SaveDialog1->FileName()), In(QStringLiteral("numbers")));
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
    QVERIFY2(gui_test::NothingHappensWithin(50, [&] { return box.seen.shown; }),
             qPrintable(QStringLiteral("a message box showed: ") + box.seen.text));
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
    QCOMPARE(QString::fromStdString(form->SaveDialog1->FileName()), In(QStringLiteral("first")));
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
    QCOMPARE(QString::fromStdString(form->SaveDialog1->FileName()), missing);
    QCOMPARE(form->re1->Text().ToString(), std::string("1  2  "));

    // Its folder is missing, so the next dialog holds the whole failed name;
    // confirming it unchanged forms the same target again.
    gui_test::BoxWatcher again;
    const SeenDialog next = Save(missing);
    QCOMPARE(QDir(next.folder).absoluteFilePath(next.nameField), missing);
    QVERIFY(again.seen.shown);
    QCOMPARE(again.seen.text, box.seen.text);
  }

  // A name is the one file it names, as typed: Qt's own dialog reads double
  // quotes as a list of names, so my"name would save name.txt.
  void aNameWithDoubleQuotesIsThatName_data() {
    QTest::addColumn<QString>("typed");    // %1 stands for the test folder
    QTest::addColumn<QString>("written");  // from the test folder
    QTest::addColumn<bool>("clickSave");   // else Enter
    QTest::newRow("inside") << "my\"name"
                            << "my\"name.txt" << false;
    QTest::newRow("inside, Save") << "my\"name"
                                  << "my\"name.txt" << true;
    QTest::newRow("two quoted") << "\"one\" \"two\""
                                << "\"one\" \"two\".txt" << false;
    QTest::newRow("two quoted, Save") << "\"one\" \"two\""
                                      << "\"one\" \"two\".txt" << true;
    QTest::newRow("quoted whole") << "\"a\""
                                  << "\"a\".txt" << true;
    QTest::newRow("at the end") << "a\""
                                << "a\".txt" << false;
    QTest::newRow("alone, Save") << "\""
                                 << "\".txt" << true;
    QTest::newRow("a full path") << "%1/b/p\"q"
                                 << "b/p\"q.txt" << false;
    QTest::newRow("a full path, Save") << "%1/b/p\"q"
                                       << "b/p\"q.txt" << true;
  }
  void aNameWithDoubleQuotesIsThatName() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(bool, clickSave);
    // The files a reading as a list would write over stay as they are.
    const QStringList others = {QStringLiteral("a.txt"), QStringLiteral("name.txt"),
                                QStringLiteral("one.txt"), QStringLiteral("q.txt"),
                                QStringLiteral("two.txt")};
    for (const QString& other : others) Write(In(other), "untouched");
    QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("b")));
    const QString name = typed.contains(u"%1") ? typed.arg(folder->path()) : typed;
    QStringList expected = others + QStringList{written};
    expected.sort();

    List("1", "3");
    gui_test::BoxWatcher box;
    gui_test::OnNextModal<QFileDialog> dialog(
        [&](QFileDialog& d) { TypeAndConfirm(d, name, clickSave); });
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QVERIFY(dialog.Ran());
    QCOMPARE(AllFiles(), expected);
    QCOMPARE(Contents(In(written)), QByteArray("1  2  3  "));
    for (const QString& other : others) QCOMPARE(Contents(In(other)), QByteArray("untouched"));
    const QString kept = In(written.chopped(4));
    QCOMPARE(QString::fromStdString(form->SaveDialog1->FileName()), kept);
    QVERIFY2(gui_test::NothingHappensWithin(50, [&] { return box.seen.shown; }),
             qPrintable(QStringLiteral("a message box showed: ") + box.seen.text));

    // The next dialog starts from that name; confirmed as it stands, it is
    // the same file again.
    List("4", "5");
    QString startName;
    gui_test::OnNextModal<QFileDialog> next([&](QFileDialog& d) {
      startName = d.directory().absoluteFilePath(NameField(d)->text());
      QTest::keyClick(NameField(d), Qt::Key_Return);
    });
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QVERIFY(next.Ran());
    QCOMPARE(startName, kept);
    QCOMPARE(AllFiles(), expected);
    QCOMPARE(Contents(In(written)), QByteArray("4  5  "));
  }

  // Enter on an empty name field saves nothing and leaves the dialog open,
  // also where the dialog stands in "Computer", which is no folder.
  void anEmptyNameKeepsTheDialogOpen_data() {
    QTest::addColumn<bool>("inComputer");
    QTest::newRow("in the working folder") << false;
    QTest::newRow("in Computer") << true;
  }
  void anEmptyNameKeepsTheDialogOpen() {
    QFETCH(bool, inComputer);
    List("1", "3");
    gui_test::BoxWatcher box;
    bool stayedOpen = false;
    QString shown;
    gui_test::OnNextModal<QFileDialog> dialog([&](QFileDialog& d) {
      if (inComputer) ClickComputer(d);
      shown = d.directory().path();  // "Computer" is no folder: no path
      QLineEdit* field = NameField(d);
      QTest::mouseClick(field, Qt::LeftButton);
      QCOMPARE(field->text(), QString());
      QTest::keyClick(field, Qt::Key_Return);
      stayedOpen = d.isVisible();
      if (stayedOpen) QTest::keyClick(field, Qt::Key_Escape);
    });
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QVERIFY(dialog.Ran());
    QCOMPARE(QDir::isRelativePath(shown), inComputer);
    QVERIFY(stayedOpen);
    QCOMPARE(AllFiles(), QStringList());
    QCOMPARE(QString::fromStdString(form->SaveDialog1->FileName()), QString());
    QCOMPARE(form->re1->Text().ToString(), std::string("1  2  3  "));
    QVERIFY2(gui_test::NothingHappensWithin(50, [&] { return box.seen.shown; }),
             qPrintable(QStringLiteral("a message box showed: ") + box.seen.text));
  }

  // With the working folder deleted, the dialog opens in the home folder
  // and a plain name is saved there.
  void aDeletedWorkingFolderGivesTheHomeFolder() {
    const QString home = In(QStringLiteral("home"));
    const QString gone = In(QStringLiteral("gone"));
    QVERIFY(QDir().mkpath(home));
    QVERIFY(QDir().mkpath(gone));
    const QByteArray userHome = qgetenv("HOME");
    const auto restoreHome = qScopeGuard([&userHome] { qputenv("HOME", userHome); });
    qputenv("HOME", QFile::encodeName(home));
    QVERIFY(QDir::setCurrent(gone));
    QVERIFY(QDir().rmdir(gone));

    List("1", "3");
    gui_test::BoxWatcher box;
    QString shown;
    gui_test::OnNextModal<QFileDialog> dialog([&](QFileDialog& d) {
      shown = d.directory().absolutePath();
      // Anywhere else the name would land in some real folder: do not save.
      if (QDir(shown) == QDir(home)) {
        TypeAndConfirm(d, QStringLiteral("plain"));
      } else {
        QTest::keyClick(&d, Qt::Key_Escape);
      }
    });
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QVERIFY(dialog.Ran());
    QCOMPARE(QDir(shown), QDir(home));
    QCOMPARE(AllFiles(), QStringList{QStringLiteral("home/plain.txt")});
    QCOMPARE(Contents(In(QStringLiteral("home/plain.txt"))), QByteArray("1  2  3  "));
    QCOMPARE(QString::fromStdString(form->SaveDialog1->FileName()),
             QDir(home).filePath(QStringLiteral("plain")));
    QVERIFY2(gui_test::NothingHappensWithin(50, [&] { return box.seen.shown; }),
             qPrintable(QStringLiteral("a message box showed: ") + box.seen.text));
  }
};

TARVELO_GUI_TEST_MAIN(SaveCommandTest)
#include "save_command_test.moc"
