// The error display: the period rule, the box, and failures at start-up.
#include "app/error_display.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <new>
#include <stdexcept>

#include "app/Unit1.h"
#include "app/start_up.h"
#include "components/form_reader.h"
#include "gui_test_support.h"
#include "listing/errors.h"

namespace {

// Long messages: a bound of 8,192 short words and one of 32,767 digits,
// which no line can hold (32,767 is as much as a field takes).
QString ManyWords() { return QStringLiteral("a b ").repeated(8192); }
QString ManyDigits() { return QString(32767, u'7'); }

// Checks what every error box must be: shown whole and fitting the screen.
void CheckShownWholeOnScreen(const gui_test::SeenBox& seen, const QString& text, bool scrolls) {
  // A failed check returns from this helper only, unless Qt Test is set to throw: the failure is
  // recorded, yet the caller goes on with its next line. This check stands first so that a missing
  // box is reported as such and not as a wrong text.
  QVERIFY(seen.shown);
  QCOMPARE(seen.text, text);
  QCOMPARE(seen.read, text);  // as plain text: markup stands as typed
  QVERIFY(seen.whole);
  // Compared both ways: a short text must fit without scrolling, and a huge one must scroll.
  QCOMPARE(seen.scrolls, scrolls);
  QVERIFY(seen.onScreen);
  QVERIFY(seen.okOnScreen);
}

}  // namespace

// Errors reach the display by three routes here: thrown inside CallHandler, caused by clicks in a
// real TForm1, and thrown while RunApplication makes the form. Qt Test runs each slot once per row
// that its _data slot adds.
class ErrorDisplayTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { gui_test::SetUpAsTheProgram(); }

  // The rows fit one rule: a period is added when the last character's code is above 46, the
  // period's own. So the comma (44), the hyphen (45) and the period stay as they are, while the
  // slash (47) gains one; the space (32), line feed (10) and parenthesis (41) fall below.
  void periodRule_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "'abc' is not a valid integer value"
                            << "'abc' is not a valid integer value.";
    QTest::newRow("period") << "Done."
                            << "Done.";
    QTest::newRow("space") << "ends in a space "
                           << "ends in a space ";
    QTest::newRow("parenthesis") << "(see above)"
                                 << "(see above)";
    QTest::newRow("line feed") << "line\n"
                               << "line\n";
    QTest::newRow("comma, code 44") << "a,"
                                    << "a,";
    QTest::newRow("hyphen, code 45") << "a-"
                                     << "a-";
    QTest::newRow("slash, code 47") << "a/"
                                    << "a/.";
    QTest::newRow("digit") << "1048576"
                           << "1048576.";
    // In UTF-8 the last byte of this word is 0xBE, which is -66 as a signed char. A comparison of
    // signed bytes with 46 would leave the period out.
    QTest::newRow("Cyrillic") << "Тарвело"
                              << "Тарвело.";
    QTest::newRow("beyond the BMP")
        << QString::fromUtf8("x\xF0\x9F\x98\x80") << QString::fromUtf8("x\xF0\x9F\x98\x80.");
    // There is no last character to look at, and the result must be empty, not a lone period.
    QTest::newRow("empty") << ""
                           << "";
  }
  void periodRule() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(app::WithClosingPeriod(message.toStdString())), shown);
  }

  // The expected texts already include the period that the thrown messages lack. For
  // std::bad_alloc the box has wording of its own.
  void theBox_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("listing error") << 0 << "'abc' is not a valid integer value.";
    QTest::newRow("out of memory") << 1 << "Out of memory.";
    QTest::newRow("other standard error") << 2 << "vector too long.";
    QTest::newRow("empty message") << 3 << "";
  }
  void theBox() {
    QFETCH(int, kind);
    QFETCH(QString, text);
    // The watcher has to exist before the error is thrown, as the box is dismissed before
    // CallHandler returns. The reference lets the checks below read what was recorded during that
    // call.
    gui_test::BoxWatcher box;
    const gui_test::SeenBox& seen = box.seen;
    // Thrown from a handler called through the one dispatch point.
    components::CallHandler([kind] {
      switch (kind) {
        case 0:
          throw listing::EConvertError("'abc' is not a valid integer value");
        case 1:
          throw std::bad_alloc();
        case 2:
          throw std::length_error("vector too long");
        default:
          throw listing::Exception("");
      }
    });
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Тарвело"));
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, 1);
    QCOMPARE(seen.buttonText, QStringLiteral("OK"));
    QVERIFY(seen.modal);
    CheckShownWholeOnScreen(seen, text, false);
  }

  // A bad bound typed or pasted into «Од», then «Почни»: the box shows the
  // bound as it stands, markup and all, and the whole of a huge one, wrapped
  // and scrolled inside a box that fits the screen with OK on it.
  void aBoundIsShownAsItStands_data() {
    QTest::addColumn<QString>("bound");
    QTest::addColumn<bool>("pasted");  // else typed key by key
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("bold") << "<b>1</b>" << false << false;
    QTest::newRow("heading") << "<h1>HELLO</h1>x" << false << false;
    QTest::newRow("entity") << "a &amp; b" << false << false;
    // 8,192 times four characters is 32,768, one more than the field takes, so the paste loses the
    // final space and the box must quote the shortened text.
    QTest::newRow("8,192 words") << ManyWords() << true << true;
    QTest::newRow("32,767 digits") << ManyDigits() << true << true;
  }
  void aBoundIsShownAsItStands() {
    QFETCH(QString, bound);
    QFETCH(bool, pasted);
    QFETCH(bool, scrolls);
    auto form = std::make_unique<app::TForm1>();
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QTest::mouseClick(form->Edit1, Qt::LeftButton);
    if (pasted) {
      QGuiApplication::clipboard()->setText(bound);
      QTest::keyClick(form->Edit1, Qt::Key_V, Qt::ControlModifier);
    } else {
      QTest::keyClicks(form->Edit1, bound);
    }
    // The field holds what it can take of a paste.
    QCOMPARE(form->Edit1->text(), bound.left(form->Edit1->maxLength()));
    // The second bound is a valid 1, so the error can come only from the first field.
    QTest::mouseClick(form->Edit2, Qt::LeftButton);
    QTest::keyClicks(form->Edit2, QStringLiteral("1"));

    gui_test::BoxWatcher box;
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(box.seen.title, QStringLiteral("Тарвело"));
    QCOMPARE(box.seen.icon, QMessageBox::Critical);
    QCOMPARE(box.seen.buttons, 1);
    QVERIFY(box.seen.modal);
    // The expected text is built from what the field holds, not from bound, because a paste may
    // have been cut.
    CheckShownWholeOnScreen(
        box.seen, QStringLiteral("'%1' is not a valid integer value.").arg(form->Edit1->text()),
        scrolls);
    // The bad bound must stop the command before it writes anything to the output area.
    QCOMPARE(form->re1->Text().ToString(), std::string());
  }

  // So does the box of a failure at start-up.
  void aStartUpFailureIsShownAsItStands_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("closing");  // what the period rule adds
    QTest::addColumn<bool>("scrolls");
    // This message ends in '>' (code 62), so the rule adds a period. The words below end in a
    // space (32) and gain none; the digits end in 7 (55) and gain one. No field cuts these
    // messages.
    QTest::newRow("markup") << "<i>Button9</i> is <b>missing</b>"
                            << "." << false;
    QTest::newRow("8,192 words") << ManyWords() << "" << true;
    QTest::newRow("32,767 digits") << ManyDigits() << "." << true;
  }
  void aStartUpFailureIsShownAsItStands() {
    QFETCH(QString, message);
    QFETCH(QString, closing);
    QFETCH(bool, scrolls);
    gui_test::BoxWatcher box;
    // The callback throws where the program would create its form. RunApplication must turn that
    // into a box and the exit code 1 instead of letting the exception out.
    const int exitCode = app::RunApplication(*components::TApplication::Instance(), [&message] {
      throw components::EReadError(message.toStdString());
    });
    QCOMPARE(exitCode, 1);
    QCOMPARE(box.seen.title, QStringLiteral("Application Error"));
    QCOMPARE(box.seen.icon, QMessageBox::Critical);
    QCOMPARE(box.seen.buttons, 1);
    CheckShownWholeOnScreen(box.seen, QStringLiteral("EReadError: ") + message + closing, scrolls);
  }

  void stoppedCommandShowsNothing() {
    gui_test::BoxWatcher box;
    const gui_test::SeenBox& seen = box.seen;
    // The box would be shown and dismissed before the call returns.
    components::CallHandler([] { throw listing::ECancelled(); });
    QVERIFY2(!seen.shown, qPrintable(seen.text));
    // The same watcher must now see a box, which shows that the silence after ECancelled was not
    // just a watcher that misses everything.
    components::CallHandler([] { throw listing::EOutOfResources("Failed to Save Stream"); });
    QVERIFY(seen.shown);
    QCOMPARE(seen.text, QStringLiteral("Failed to Save Stream."));
  }

  void descriptionNamingAMissingHandlerFailsStartUp() {
    QFile real(QString::fromStdString(app::TForm1::kDescription));
    QVERIFY(real.open(QIODevice::ReadOnly));
    QByteArray description = real.readAll();
    // Without this check a changed description would make the replace below do nothing, and the
    // form would be built without a fault.
    QVERIFY(description.contains("<slot>Button3Click()</slot>"));
    description.replace("<slot>Button3Click()</slot>", "<slot>Button4Click()</slot>");
    QTemporaryDir folder;
    QFile broken(folder.filePath(QStringLiteral("Unit1.ui")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(description);
    // Closing flushes the buffered text, so the form reads the whole description from disk.
    broken.close();

    gui_test::BoxWatcher box;
    const gui_test::SeenBox& seen = box.seen;
    std::unique_ptr<app::TForm1> form;
    const int exitCode = app::RunApplication(*components::TApplication::Instance(), [&] {
      form = std::make_unique<app::TForm1>(broken.fileName().toStdString());
    });
    QCOMPARE(exitCode, 1);
    // The constructor threw before the assignment, so the pointer keeps its null.
    QVERIFY(!form);  // never made, so never shown
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Application Error"));
    // Only the start and the fault are compared, as the text also names the temporary file, whose
    // path differs from run to run.
    QVERIFY2(seen.text.startsWith(u"EReadError: "), qPrintable(seen.text));
    QVERIFY2(seen.text.contains(u"TForm1 has no handler Button4Click for Button3.clicked()"),
             qPrintable(seen.text));
    QCOMPARE(seen.icon, QMessageBox::Critical);
  }
};

TARVELO_GUI_TEST_MAIN(ErrorDisplayTest)
#include "error_display_test.moc"
