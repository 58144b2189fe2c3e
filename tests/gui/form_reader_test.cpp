// The main window built from faulty descriptions: each fault is an
// EReadError that names it and its place, and no window is made.
#include "components/form_reader.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "app/Unit1.h"
#include "gui_test_support.h"

namespace {

// QVERIFY does not suit a function that returns a value, so an unreadable description ends the
// whole test program through qFatal.
QByteArray RealDescription() {
  QFile real(QString::fromStdString(app::TForm1::kDescription));
  if (!real.open(QIODevice::ReadOnly)) qFatal("the built-in description cannot be read");
  return real.readAll();
}

// The line of text that holds marker last, counted from 1.
int LineOf(const QByteArray& text, const QByteArray& marker) {
  const qsizetype at = text.lastIndexOf(marker);
  return at < 0 ? -1 : static_cast<int>(text.left(at).count('\n')) + 1;
}

}  // namespace

class FormReaderTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { gui_test::SetUpAsTheProgram(); }

  // Each row swaps one fragment of the real description for a faulty one. The fragment must match
  // the description exactly, spaces included, and message is only the end of the expected error
  // text, after the place.
  void faults_data() {
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown class") << QByteArray(R"(<widget class="TEdit" name="Edit2">)")
                                   << QByteArray(R"(<widget class="TMemo" name="Edit2">)")
                                   << QStringLiteral("class TMemo not found");
    QTest::newRow("unknown property")
        << QByteArray(R"(<property name="Filter" stdset="0">)")
        << QByteArray(R"(<property name="Colour" stdset="0">)")
        << QStringLiteral("property SaveDialog1.Colour does not exist");
    QTest::newRow("value of the wrong kind")
        << QByteArray(R"(<property name="MaxLength" stdset="0"><number>256</number>)")
        << QByteArray(
               R"(<property name="MaxLength" stdset="0"><rect><x>0</x><y>0</y><width>1</width><height>1</height></rect>)")
        << QStringLiteral("invalid value for property re1.MaxLength");
    // 4294967552 is 2^32 + 256, so a reader that kept only the low 32 bits would get the valid 256
    // and accept it.
    QTest::newRow("number beyond int")
        << QByteArray(R"(<property name="MaxLength" stdset="0"><number>256</number>)")
        << QByteArray(R"(<property name="MaxLength" stdset="0"><number>4294967552</number>)")
        << QStringLiteral("invalid value for property re1.MaxLength");
    QTest::newRow("two components of one name")
        << QByteArray(R"(<widget class="TEdit" name="Edit2">)")
        << QByteArray(R"(<widget class="TEdit" name="Edit1">)")
        << QStringLiteral("a second widget is named Edit1");
    QTest::newRow("unknown tab stop")
        << QByteArray("<tabstop>Edit2</tabstop>") << QByteArray("<tabstop>Edit9</tabstop>")
        << QStringLiteral("component Edit9 not found");
    QTest::newRow("unknown handler")
        << QByteArray("<slot>Button3Click()</slot>") << QByteArray("<slot>Button4Click()</slot>")
        << QStringLiteral("TForm1 has no handler Button4Click for Button3.clicked()");
    // The fragment runs on to the slot's name so that connections to other slots keep their
    // clicked(). Button1Click exists, which leaves the event as the only fault.
    QTest::newRow("unknown event")
        << QByteArray("<signal>clicked()</signal><receiver>Form1</receiver><slot>Button1Click()")
        << QByteArray("<signal>pressed()</signal><receiver>Form1</receiver><slot>Button1Click()")
        << QStringLiteral("Button1 has no event pressed()");
    // Both back ends take the same properties: none of Qt's own beyond them.
    QTest::newRow("a Qt property no back end takes")
        << QByteArray(R"(<property name="accessibleName"><string>Од</string></property>)")
        << QByteArray(R"(<property name="toolTip"><string>Од</string></property>)")
        << QStringLiteral("property Edit1.toolTip does not exist");
    // This fragment includes a line break and three spaces of indentation, so laying out the
    // description anew breaks the row. The expected line is that of the property, not the next
    // one, where the weight stands.
    QTest::newRow("a font's weight")
        << QByteArray("<property name=\"font\">\n   <font><family>")
        << QByteArray("<property name=\"font\">\n   <font><weight>700</weight><family>")
        << QStringLiteral("font field weight is not supported");
    QTest::newRow("another form's description")
        << QByteArray(R"(<widget class="TForm1" name="Form1">)")
        << QByteArray(R"(<widget class="TForm2" name="Form1">)")
        << QStringLiteral("the description is of TForm2, not of TForm1");
  }
  void faults() {
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, message);
    QByteArray description = RealDescription();
    // A fragment that is not found would leave the description sound, so the row stops here and
    // names the fragment.
    QVERIFY2(description.contains(from), from.constData());
    description.replace(from, to);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Unit1.ui"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(description);
    // The text must be on disk before the constructor opens the same path.
    file.close();

    std::unique_ptr<app::TForm1> form;
    try {
      form = std::make_unique<app::TForm1>(path.toStdString());
      QFAIL("the form was built");
    } catch (const components::EReadError& error) {
      const QString text = QString::fromStdString(error.Message());
      // Placed at the line of the fault, after the description's name.
      const QString place = QStringLiteral("%1:%2:").arg(path).arg(LineOf(description, to));
      QVERIFY2(text.startsWith(place), qPrintable(text));
      QVERIFY2(text.endsWith(QStringLiteral(": ") + message), qPrintable(text));
    }
  }

  // The new folder is empty, so the file cannot exist. With no text read there is no line to name,
  // and the whole message is compared.
  void missingDescription() {
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("none.ui")).toStdString();
    try {
      app::TForm1 form(path);
      QFAIL("the form was built");
    } catch (const components::EReadError& error) {
      QCOMPARE(QString::fromStdString(error.Message()),
               QString::fromStdString("Cannot read the form description " + path));
    }
  }
};

TARVELO_GUI_TEST_MAIN(FormReaderTest)
#include "form_reader_test.moc"
