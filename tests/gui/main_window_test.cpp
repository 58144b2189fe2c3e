// The main window through real widgets and real key and mouse events.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "app/Unit1.h"
#include "app/error_display.h"
#include "components/wait_cursor.h"
#include "gui_test_support.h"
#include "listing/list_range.h"
#include "listing/memory_area.h"

using app::TForm1;

namespace {}  // namespace

// Drives a freshly built window for every data row: init shows it and waits until it is active,
// the test acts on it, and cleanup destroys it, so no text, focus or selection passes from one row
// to the next. Keys go to whichever widget has the focus, so a test first moves the focus by Tab
// or by a click. The bounds go in through Edit1 and Edit2, Button1 lists them, and the result is
// read back from re1. Tests that expect or rule out an error box create a BoxWatcher before the
// click, because the box comes and goes within it.
class MainWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TForm1> form;

  // Looks a control up by its object name and gives null for a name the form lacks. The data
  // functions hold names, not pointers, because Qt Test builds the rows before init runs, while
  // form is still null.
  QWidget* Control(const QString& name) const { return form->findChild<QWidget*>(name); }
  QWidget* Focused() const { return QApplication::focusWidget(); }
  // The receiver is looked up anew at each call, so after a Tab the next key goes to the newly
  // focused widget.
  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Focused(), static_cast<Qt::Key>(key), modifiers);
  }
  // The focus cycle has six controls, so any of them is at most five Tabs away; the bound of 8
  // ends the loop when the target can't be reached. A target that already has the focus gets no
  // key. A failed comparison returns from this helper only, and the calling test runs on, though
  // it is marked as failed.
  void FocusByTab(QWidget* target) {
    for (int i = 0; i < 8 && Focused() != target; ++i) Press(Qt::Key_Tab);
    QCOMPARE(Focused(), target);
  }
  // Builds one string of the whole text, so it suits short texts; aWideListingIsHeldWhole uses
  // Length and Read for its 88,888,897 characters instead.
  QString AreaWidgetText() const { return QString::fromStdString(form->re1->Text().ToString()); }
  void SetAreaText(const QString& text) {
    form->re1->SetText(listing::AreaText(text.toStdString()));
  }

 private Q_SLOTS:
  void initTestCase() { gui_test::SetUpAsTheProgram(); }

  void init() {
    form = std::make_unique<TForm1>();
    form->Show();
    // Active, not merely exposed: until the window is active, QApplication::focusWidget() can be
    // null and Press would have no receiver.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
  }

  void cleanup() { form.reset(); }

  void layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("re1") << "re1" << QRect(192, 32, 473, 313);
    QTest::newRow("Edit1") << "Edit1" << QRect(16, 32, 49, 21);
    QTest::newRow("Edit2") << "Edit2" << QRect(104, 32, 57, 21);
    QTest::newRow("Button1") << "Button1" << QRect(16, 64, 145, 25);
    QTest::newRow("Button2") << "Button2" << QRect(16, 104, 145, 25);
    QTest::newRow("Button3") << "Button3" << QRect(16, 136, 145, 25);
  }
  void layout() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    // A field's height follows its font: the line's height and 8 pixels,
    // 21 in the designed font.
    if (auto* field = qobject_cast<components::TEdit*>(Control(name))) {
      // For re1 and the buttons the cast gives null and the row's height stands. setHeight moves
      // only the bottom edge, so the field's top must still be at 32.
      geometry.setHeight(field->fontMetrics().height() + 8);
    }
    QCOMPARE(Control(name)->geometry(), geometry);
  }

  void captionsAndLabels() {
    QCOMPARE(form->windowTitle(), QStringLiteral("Тарвело"));
    QCOMPARE(form->Label1->text(), QStringLiteral("Од"));
    QCOMPARE(form->Label2->text(), QStringLiteral("До"));
    QCOMPARE(form->Button1->text(), QStringLiteral("Почни"));
    QCOMPARE(form->Button2->text(), QStringLiteral("Сними"));
    QCOMPARE(form->Button3->text(), QStringLiteral("Излез"));
    // Labels stand where the description puts them and fit their captions.
    QCOMPARE(form->Label1->pos(), QPoint(24, 16));
    QCOMPARE(form->Label2->pos(), QPoint(112, 16));
    QCOMPARE(form->Label1->size(), form->Label1->sizeHint());
    QCOMPARE(form->Label1->buddy(), nullptr);
    QCOMPARE(form->Label1->focusPolicy(), Qt::NoFocus);
    // QFontInfo tells the size of the font that was really matched, where QFont would only repeat
    // the size asked for.
    QCOMPARE(QFontInfo(form->Button1->font()).pointSize(), 8);
    QCOMPARE(form->SaveDialog1->Filter(), std::string("Text|*.txt"));
  }

  // What a screen reader announces for the fields and the output area.
  void accessibleNames() {
    // A widget without an accessible interface gives an empty name, so it fails the comparison
    // instead of crashing the test.
    const auto name = [](QWidget* widget) {
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
      return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
    };
    QCOMPARE(name(form->Edit1), QStringLiteral("Од"));
    QCOMPARE(name(form->Edit2), QStringLiteral("До"));
    QCOMPARE(name(form->re1), QStringLiteral("Резултат"));
    QCOMPARE(QAccessible::queryAccessibleInterface(form->re1)->role(), QAccessible::EditableText);
  }

  // Where the caret is in the whole listing: the area's label, with its
  // name, and its description, both read as asked.
  void thePositionIsTheAreasLabelAndDescription() {
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(form->re1);
    // Label asks what labels the area, Labelled asks what the label labels; the link must hold in
    // both directions. Each entry is a pair of an interface and its relation, hence first().first.
    const auto labels = area->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QAccessibleInterface* label = labels.first().first;
    QCOMPARE(label->role(), QAccessible::StaticText);
    QCOMPARE(label->relations(QAccessible::Labelled).first().first, area);
    // One line: nothing to tell.
    QCOMPARE(label->text(QAccessible::Name), QStringLiteral("Резултат"));
    QCOMPARE(area->text(QAccessible::Description), QString());
    listing::AreaText numbers;
    // 4,893 characters: 27 + 360 + 4,500 for the numbers of one, two and three digits, and 6 for
    // "1000  ". The limit of 256 that typing meets does not hold for SetText.
    numbers.AppendListing({1, 1000});
    form->re1->SetText(std::move(numbers));
    form->re1->setFocus();
    Press(Qt::Key_End, Qt::ControlModifier);
    // Read from the layout, since the number of lines depends on the font. It must be above 1, or
    // the description would be empty as before.
    const QString lines = QString::number(form->re1->Controller().Layout().LineCount());
    QVERIFY(lines.toInt() > 1);
    // arg() replaces every %1, so with 40 lines this is "ред 40 од 40", the caret being on the
    // last line.
    const QString position = QStringLiteral("ред %1 од %1").arg(lines);
    QCOMPARE(area->text(QAccessible::Description), position);
    QCOMPARE(label->text(QAccessible::Name), QStringLiteral("Резултат, ") + position);
    Press(Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(area->text(QAccessible::Description), QStringLiteral("ред 1 од %1").arg(lines));
  }

  void firstFocusIsInTheOutputArea() {
    QCOMPARE(Focused(), form->re1);
    QTest::keyClicks(Focused(), QStringLiteral("12"));
    QCOMPARE(AreaWidgetText(), QStringLiteral("12"));
    QCOMPARE(form->Edit1->text(), QString());
  }

  // The order is a ring, and the remainder closes it: after Button3, (5 + 1) % 6 is 0, re1. For
  // the previous control the size is added first, because in C++ -1 % 6 is -1, no valid index; (0
  // + 6 - 1) % 6 is 5, Button3.
  void tabOrder_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QString>("to");
    const QStringList order = {"re1", "Edit1", "Edit2", "Button1", "Button2", "Button3"};
    for (qsizetype i = 0; i < order.size(); ++i) {
      const QString& next = order[(i + 1) % order.size()];
      const QString& previous = order[(i + order.size() - 1) % order.size()];
      QTest::addRow("Tab from %s", qPrintable(order[i])) << order[i] << false << next;
      QTest::addRow("Shift+Tab from %s", qPrintable(order[i])) << order[i] << true << previous;
    }
  }
  void tabOrder() {
    QFETCH(QString, from);
    QFETCH(bool, backwards);
    QFETCH(QString, to);
    FocusByTab(Control(from));
    // Qt delivers Shift+Tab as Key_Backtab with Shift held, not as Key_Tab with Shift.
    Press(backwards ? Qt::Key_Backtab : Qt::Key_Tab,
          backwards ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(Focused(), Control(to));
  }

  // Enter is tried only in the area and the fields, since on a focused button it does run the
  // command, as startCommand shows. The main and the keypad Enter are different keys to Qt, so
  // each has its row.
  void enterAndEscapeRunNothing_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("key");
    for (const char* where : {"re1", "Edit1", "Edit2"}) {
      QTest::addRow("Enter in %s", where) << where << int(Qt::Key_Return);
      QTest::addRow("keypad Enter in %s", where) << where << int(Qt::Key_Enter);
    }
    for (const char* where : {"re1", "Edit1", "Edit2", "Button1", "Button2", "Button3"}) {
      QTest::addRow("Esc on %s", where) << where << int(Qt::Key_Escape);
    }
  }
  void enterAndEscapeRunNothing() {
    QFETCH(QString, where);
    QFETCH(int, key);
    form->Edit1->setText(QStringLiteral("1"));
    form->Edit2->setText(QStringLiteral("3"));
    SetAreaText(QStringLiteral("kept"));
    FocusByTab(Control(where));
    Press(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    // The condition names a trace for each command: a listing or clearing changes "kept", Exit
    // hides the window, and a dialog or an error box is modal. The bounds 1 and 3 are valid, so a
    // listing would show as "1  2  3  ".
    const bool nothingRan = gui_test::NothingHappensWithin(20, [&] {
      return AreaWidgetText() != QStringLiteral("kept") ||
             form->Edit1->text() != QStringLiteral("1") ||
             form->Edit2->text() != QStringLiteral("3") || !form->isVisible() ||
             QApplication::activeModalWidget() != nullptr;
    });
    QVERIFY2(nothingRan, "the key ran a command");
    QCOMPARE(AreaWidgetText(), QStringLiteral("kept"));
    QCOMPARE(form->Edit1->text(), QStringLiteral("1"));
    QCOMPARE(form->Edit2->text(), QStringLiteral("3"));
    QVERIFY(form->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }

  void startCommand_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse click") << "click";
    QTest::newRow("Space") << "space";
    QTest::newRow("Enter") << "enter";
  }
  // Each number is followed by two spaces, the last one too, so 1 to 5 gives 15 characters.
  void startCommand() {
    QFETCH(QString, how);
    form->Edit1->setText(QStringLiteral("1"));
    form->Edit2->setText(QStringLiteral("5"));
    if (how == u"click") {
      QTest::mouseClick(form->Button1, Qt::LeftButton);
    } else {
      FocusByTab(form->Button1);
      Press(how == u"space" ? Qt::Key_Space : Qt::Key_Return);
    }
    // The area answers at once; the widget catches up in the event loop.
    QCOMPARE(QString::fromStdString(form->re1->Text().ToString()),
             QStringLiteral("1  2  3  4  5  "));
    QTRY_COMPARE(AreaWidgetText(), QStringLiteral("1  2  3  4  5  "));
    QCOMPARE(form->Edit1->text(), QStringLiteral("1"));
  }

  void startReplacesWhatTheUserTyped() {
    QTest::keyClicks(form->re1, QStringLiteral("typed"));
    form->Edit1->setText(QStringLiteral("-2"));
    form->Edit2->setText(QStringLiteral("0"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QTRY_COMPARE(AreaWidgetText(), QStringLiteral("-2  -1  0  "));
    // Read back after the widget has caught up, edits included.
    QTest::keyClick(form->re1, Qt::Key_End, Qt::ControlModifier);
    // Without Ctrl+End the "x" would not land after the listing, because a listing leaves the
    // caret at the start.
    QTest::keyClicks(form->re1, QStringLiteral("x"));
    QCOMPARE(QString::fromStdString(form->re1->Text().ToString()), QStringLiteral("-2  -1  0  x"));
  }

  // Entering by Tab selects the whole field, so "7" replaces "12" instead of joining it. A click
  // only places the caret and selects nothing.
  void autoSelectFromTheKeyboardOnly() {
    form->Edit1->setText(QStringLiteral("12"));
    FocusByTab(form->Edit1);
    QCOMPARE(form->Edit1->selectedText(), QStringLiteral("12"));
    QTest::keyClicks(form->Edit1, QStringLiteral("7"));
    QCOMPARE(form->Edit1->text(), QStringLiteral("7"));

    form->Edit2->setText(QStringLiteral("34"));
    QTest::mouseClick(form->Edit2, Qt::LeftButton, Qt::NoModifier, QPoint(4, 10));
    QCOMPARE(Focused(), form->Edit2);
    QCOMPARE(form->Edit2->selectedText(), QString());
  }

  // A bound of any length is taken whole: "0" × 39,999 and "5" is 5, not the
  // zeros that a field's limit would leave of it.
  void aPastedBoundOfAnyLengthIsTakenWhole() {
    const QString five = QString(39999, u'0') + u'5';
    QApplication::clipboard()->setText(five);
    QTest::mouseClick(form->Edit1, Qt::LeftButton);
    QTest::keyClick(form->Edit1, Qt::Key_V, Qt::ControlModifier);
    // QLineEdit's default limit is 32,767 characters, which would cut these 40,000 before the "5".
    // The size is checked here so that a cut paste fails as such and not as a wrong listing.
    QCOMPARE(form->Edit1->text().size(), five.size());
    QTest::mouseClick(form->Edit2, Qt::LeftButton);
    QTest::keyClicks(form->Edit2, QStringLiteral("5"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QTRY_COMPARE(AreaWidgetText(), QStringLiteral("5  "));
  }

  // With no access keys on the form, Alt with a letter is nothing: in a
  // field as in the output area, it types nothing.
  void altWithALetterTypesNothing_data() {
    QTest::addColumn<QString>("where");
    for (const char* where : {"Edit1", "Edit2", "re1"}) QTest::newRow(where) << where;
  }
  void altWithALetterTypesNothing() {
    QFETCH(QString, where);
    FocusByTab(Control(where));
    // A plain "5" goes in first, to show that the widget takes characters at all; otherwise an
    // empty result would prove nothing about Alt.
    QTest::keyClicks(Focused(), QStringLiteral("5"));
    Press(Qt::Key_P, Qt::AltModifier);
    Press(Qt::Key_1, Qt::AltModifier | Qt::ShiftModifier);
    // re1 is no QLineEdit, so the cast would give null for it and its text is read another way.
    const QString typed =
        where == u"re1" ? AreaWidgetText() : qobject_cast<QLineEdit*>(Control(where))->text();
    QCOMPARE(typed, QStringLiteral("5"));
    QCOMPARE(Focused(), Control(where));
  }

  // The context menu's keys open a field's menu too, as the output area's.
  void theMenuKeysOpenAFieldsMenu_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
  }
  void theMenuKeysOpenAFieldsMenu() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    FocusByTab(form->Edit2);
    Press(key, Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
    QApplication::activePopupWidget()->close();
    QTRY_COMPARE(Focused(), form->Edit2);
  }

  void enterInTheOutputAreaInsertsNoLineBreak() {
    QTest::keyClicks(form->re1, QStringLiteral("ab"));
    QTest::keyClick(form->re1, Qt::Key_Return);
    // The "c" shows that typing goes on right after "ab", with nothing put in between.
    QTest::keyClicks(form->re1, QStringLiteral("c"));
    QCOMPARE(AreaWidgetText(), QStringLiteral("abc"));
  }

  void theSelectionIsHiddenWithoutTheFocus() {
    SetAreaText(QStringLiteral("1  2  3  "));
    FocusByTab(form->Edit1);
    // Taken while Edit1 has the focus, as the next picture is, so that only the selection could
    // make the two differ.
    const QImage unselected = form->re1->viewport()->grab().toImage();
    form->re1->Controller().Select(0, 9);
    QCOMPARE(form->re1->viewport()->grab().toImage(), unselected);
    // With the focus back, the same selection shows.
    FocusByTab(form->re1);
    // The selection stays in the model while it is hidden, and tabbing back through the other
    // controls must not clear it.
    QVERIFY(form->re1->Controller().Model().HasSelection());
    QVERIFY(form->re1->viewport()->grab().toImage() != unselected);
  }

  void typingStopsAt256Characters() {
    QTest::keyClicks(form->re1, QString(256, u'a'));
    QCOMPARE(AreaWidgetText().size(), 256);
    QTest::keyClicks(form->re1, QStringLiteral("b"));
    QCOMPARE(AreaWidgetText(), QString(256, u'a'));
    // Deleting is always allowed, and then typing again.
    QTest::keyClick(form->re1, Qt::Key_Backspace);
    QTest::keyClicks(form->re1, QStringLiteral("b"));
    QCOMPARE(AreaWidgetText(), QString(255, u'a') + u'b');
    // Typing over a selection needs no room of its own.
    QTest::keyClick(form->re1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->re1, QStringLiteral("z"));
    QCOMPARE(AreaWidgetText(), QStringLiteral("z"));
  }

  // After 250 characters there is room for 6, so "012345" goes in and "6789" is dropped. The
  // second paste finds no room and changes nothing.
  void pasteTakesWhatFits() {
    QTest::keyClicks(form->re1, QString(250, u'a'));
    QApplication::clipboard()->setText(QStringLiteral("0123456789"));
    QTest::keyClick(form->re1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(AreaWidgetText(), QString(250, u'a') + QStringLiteral("012345"));
    QTest::keyClick(form->re1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(AreaWidgetText().size(), 256);
  }

  void badBoundShowsTheErrorAndTheWindowGoesOn() {
    SetAreaText(QStringLiteral("old"));
    form->Edit1->setText(QStringLiteral("abc"));
    form->Edit2->setText(QStringLiteral("xyz"));
    gui_test::BoxWatcher box;
    // A reference into the watcher, not a copy: the click below fills it in.
    const gui_test::SeenBox& seen = box.seen;
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(seen.shown);
    // Both bounds are bad, and the lower one is reported, so it is read first.
    QCOMPARE(seen.text, QStringLiteral("'abc' is not a valid integer value."));
    QCOMPARE(seen.title, QStringLiteral("Тарвело"));
    // The old text is gone although nothing was listed: the area is cleared even when a bound
    // fails.
    QTRY_COMPARE(AreaWidgetText(), QString());

    form->Edit1->setText(QStringLiteral("1"));
    form->Edit2->setText(QStringLiteral("2"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QTRY_COMPARE(AreaWidgetText(), QStringLiteral("1  2  "));
  }

  // The wait cursor that «Почни» shows while it lists (seen from outside,
  // in the end-to-end test) is taken back when the listing fails too, before
  // the error shows; waits within waits keep it until the outermost ends.
  void theWaitCursorIsTakenBackAfterAFailedListing() {
    form->Edit1->setText(QStringLiteral("1"));
    form->Edit2->setText(QStringLiteral("x"));
    gui_test::BoxWatcher box;
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(box.seen.shown);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(!components::TWaitCursor::Shown());
    {
      // The blocks set the order in which the waits end: inner ends first and must leave the
      // cursor as it is, then outer ends and takes it back.
      const components::TWaitCursor outer;
      {
        const components::TWaitCursor inner;
        QVERIFY(QGuiApplication::overrideCursor() != nullptr);
      }
      QVERIFY(QGuiApplication::overrideCursor() != nullptr);
      QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
  }

  void aWideListingIsHeldWhole() {
    // Far past what a text widget could hold as one paragraph.
    form->Edit1->setText(QStringLiteral("1"));
    form->Edit2->setText(QStringLiteral("10000000"));
    gui_test::BoxWatcher box;
    const gui_test::SeenBox& seen = box.seen;
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY2(!seen.shown, qPrintable(seen.text));
    // Each number takes its digits and two spaces: 27 + 360 + 4,500 + 54,000 + 630,000 + 7,200,000
    // + 81,000,000 for one to seven digits, and 10 for 10000000 itself.
    QCOMPARE(form->re1->Text().Length(), std::uint64_t{88888897});
    QCOMPARE(form->re1->Text().Read(88888897 - 10, 10), std::string("10000000  "));
    QTRY_COMPARE(form->re1->LineText(0).left(9), QStringLiteral("1  2  3  "));
  }

  void resizingLeavesTheControlsAlone() {
    const QRect area = form->re1->geometry();
    form->resize(1000, 700);
    QVERIFY2(gui_test::NothingHappensWithin(20, [&] { return form->re1->geometry() != area; }),
             "the output area moved with the window's size");
    QCOMPARE(form->re1->geometry(), area);
    QVERIFY(!form->horizontalScrollBar()->isVisible());
    // re1 reaches to 192 + 473 = 665 across and 32 + 313 = 345 down. A window of 1000 × 700 holds
    // that without a scroll bar, while 400 × 200 needs both.
    form->resize(400, 200);
    QTRY_VERIFY(form->horizontalScrollBar()->isVisible());
    QVERIFY(form->verticalScrollBar()->isVisible());
    QCOMPARE(form->re1->geometry(), area);
  }

  void qtsOwnShowAlsoSetsTheExtent() {
    // Shown by QWidget::show(), not Show(): the window still scrolls below
    // the controls' extent.
    TForm1 other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QRect extent;
    // Direct children only: the geometry of deeper widgets, such as re1's viewport, is relative to
    // their own parent and would spoil the union.
    for (const QWidget* child :
         other.ClientArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      extent |= child->geometry();
    }
    // QRect's right() and bottom() are the last pixels inside, one less than the extent: for re1,
    // 664 and 344 give a size of 665 × 345.
    QCOMPARE(other.ClientArea()->minimumSize(), QSize(extent.right() + 1, extent.bottom() + 1));
    other.resize(400, 200);
    QTRY_VERIFY(other.horizontalScrollBar()->isVisible());
    QVERIFY(other.verticalScrollBar()->isVisible());
  }

  // The text was never saved, yet no question may come up: the window is hidden by the time the
  // click returns, and no modal widget is left.
  void exitClosesTheWindowAtOnce() {
    SetAreaText(QStringLiteral("never saved"));
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }
};

// The .moc include after this is needed because the Q_OBJECT class is defined in a .cpp; without
// it the class has no meta-object, through which Qt Test finds the test slots.
TARVELO_GUI_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
