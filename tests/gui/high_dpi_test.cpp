// The main window on a screen of 192 pixels per inch where Qt scales the
// fonts but not the window (QT_FONT_DPI=192, QT_ENABLE_HIGHDPI_SCALING=0, as
// CMakeLists.txt runs it): the layout, given for 96, is scaled with the
// font, so every caption shows whole.
#include <QFontMetrics>
#include <QTest>
#include <memory>

#include "app/Unit1.h"
#include "gui_test_support.h"

using app::TForm1;

class HighDpiTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TForm1> form;

  QWidget* Control(const QString& name) const { return form->findChild<QWidget*>(name); }

 private Q_SLOTS:
  void initTestCase() { gui_test::SetUpAsTheProgram(); }

  void init() {
    form = std::make_unique<TForm1>();
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY2(form->logicalDpiY() == 192, "not run at 192 dpi (QT_FONT_DPI=192)");
  }

  void cleanup() { form.reset(); }

  // Twice the places and sizes the description gives for 96 dpi.
  void controlsAreScaledWithTheFont_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("re1") << "re1" << QRect(384, 64, 946, 626);
    QTest::newRow("Edit1") << "Edit1" << QRect(32, 64, 98, 42);
    QTest::newRow("Edit2") << "Edit2" << QRect(208, 64, 114, 42);
    QTest::newRow("Button1") << "Button1" << QRect(32, 128, 290, 50);
    QTest::newRow("Button2") << "Button2" << QRect(32, 208, 290, 50);
    QTest::newRow("Button3") << "Button3" << QRect(32, 272, 290, 50);
  }
  void controlsAreScaledWithTheFont() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    // A field's height follows its font: the line's height and 8 pixels,
    // scaled as the rest.
    if (auto* field = qobject_cast<components::TEdit*>(Control(name))) {
      geometry.setHeight(field->fontMetrics().height() + 16);
    }
    QCOMPARE(Control(name)->geometry(), geometry);
  }

  void theWindowIsScaledToo() {
    // The client area the description gives, 670 x 354, without scrolling.
    QCOMPARE(form->size(), QSize(1340, 708));
    QCOMPARE(form->ClientArea()->minimumSize(), QSize(1330, 690));
  }

  // Each label stands at its scaled place, holds its caption in the font it
  // has, and no control made after it (so drawn over it) covers any of it.
  void labelsShowTheirCaptionsWhole_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("Label1") << "Label1" << QPoint(48, 32);
    QTest::newRow("Label2") << "Label2" << QPoint(224, 32);
  }
  void labelsShowTheirCaptionsWhole() {
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    auto* label = form->findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    const QFontMetrics metrics(label->font());
    const QRect caption = metrics.boundingRect(label->text()).translated(0, metrics.ascent());
    QVERIFY2(label->rect().contains(caption), "the label is smaller than its caption");
    for (const QWidget* other :
         form->ClientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == label || qobject_cast<const QLabel*>(other) != nullptr) continue;
      QVERIFY2(!other->geometry().intersects(label->geometry()),
               qPrintable(other->objectName() + QStringLiteral(" covers part of ") + name));
    }
    QCOMPARE(label->pos(), place);
  }
};

TARVELO_GUI_TEST_MAIN(HighDpiTest)
#include "high_dpi_test.moc"
