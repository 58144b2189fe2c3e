// The Start command's listing into the window's own output area, which
// takes a listing's steps in place: the text an area that only holds it
// gets, each store counted as a change of the text, and the view following
// the last text once control is back in the event loop.
#include <QApplication>
#include <QTest>
#include <memory>
#include <string>

#include "app/Unit1.h"
#include "gui_test_support.h"
#include "listing/list_range.h"
#include "listing/memory_area.h"

static_assert(listing::LendsItsText<components::TRichEdit>,
              "the window's area takes a listing's steps in place");

class ListingIntoAreaTest : public QObject {
  Q_OBJECT

  std::unique_ptr<app::TForm1> form;

 private Q_SLOTS:
  void initTestCase() { gui_test::SetUpAsTheProgram(); }
  void init() {
    form = std::make_unique<app::TForm1>();
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }
  void cleanup() { form.reset(); }

  void listsAsAnAreaThatOnlyHoldsItsText_data() {
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<qulonglong>("count");
    QTest::newRow("one number") << "5"
                                << "5" << 1ull;
    QTest::newRow("three widths each side of zero") << "-1005"
                                                    << "1005" << 2011ull;
    QTest::newRow("a billion") << "999999990"
                               << "1000000010" << 21ull;
    QTest::newRow("the top") << "2147483640"
                             << "2147483647" << 8ull;
    QTest::newRow("the bottom") << "-2147483648"
                                << "-2147483640" << 9ull;
  }
  void listsAsAnAreaThatOnlyHoldsItsText() {
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(qulonglong, count);
    components::TRichEdit& area = *form->re1;
    area.SetText(listing::AreaText("typed"));
    const std::uint64_t version = area.Controller().TextVersion();
    listing::ListRange(lower.toStdString(), upper.toStdString(), area);

    listing::MemoryArea memory;
    listing::OutputArea& plain = memory;
    listing::ListRange(lower.toStdString(), upper.toStdString(), plain);
    QCOMPARE(area.Text().ToString(), memory.Text().ToString());
    // The clearing and every number: readers of the text see each change.
    QCOMPARE(area.Controller().TextVersion(), version + 1 + count);
  }

  void theViewFollowsTheLastText() {
    components::TRichEdit& area = *form->re1;
    form->Edit1->setText(QStringLiteral("1"));
    form->Edit2->setText(QStringLiteral("1000"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QApplication::processEvents();
    // The user goes to the end, and lists again.
    area.setFocus();
    QTest::keyClick(&area, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(area.Controller().TopLine() > 0);
    form->Edit2->setText(QStringLiteral("140000"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QApplication::processEvents();

    const listing::AreaText& text = area.Controller().Model().Text();
    QCOMPARE(text.Length(), listing::RunLength({1, 140000}));
    QCOMPARE(area.Controller().TopLine(), std::uint64_t{0});
    QCOMPARE(area.Controller().Model().Caret(), std::uint64_t{0});
    const text_model::LineLayout& layout = area.Controller().Layout();
    QCOMPARE(layout.LineEnd(layout.LineCount() - 1), text.Length());
    QCOMPARE(area.LineText(0).left(9), QStringLiteral("1  2  3  "));
    QCOMPARE(area.LineText(layout.LineCount() - 1).right(8), QStringLiteral("140000  "));
  }
};

TARVELO_GUI_TEST_MAIN(ListingIntoAreaTest)
#include "listing_into_area_test.moc"
