// The output area's accessibility events as Qt's AT-SPI bridge sends them,
// heard by a listener registered in this process on the accessibility bus:
// the bridge reads each event it is given as the class its kind names, so a
// malformed event shows here, wrong or fatal, and not only under a screen
// reader. Runs on a real X display and a session bus of its own
// (atspi_session.sh).
#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QKeyEvent>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>
#include <vector>

#include "app/Unit1.h"
#include "components/qt/rich_edit.h"
#include "components/text_model/accessible_text.h"
#include "gui_test_support.h"
#include "listing/area_text.h"

namespace {

// One signal of the bridge: its name, its kind ("insert", "delete", ...),
// its two numbers and its text.
struct Heard {
  QString member;
  QString kind;
  int detail1 = 0;
  int detail2 = 0;
  QString text;
  bool operator==(const Heard&) const = default;
};

QByteArray Describe(const std::vector<Heard>& heard) {
  QStringList lines;
  for (const Heard& h : heard) {
    lines << QStringLiteral("%1 %2 %3 %4 '%5'")
                 .arg(h.member, h.kind)
                 .arg(h.detail1)
                 .arg(h.detail2)
                 .arg(h.text.left(40));
  }
  return lines.join(u"; ").toUtf8();
}

listing::AreaText Listing(std::int64_t lower, std::int64_t upper) {
  listing::AreaText text;
  text.AppendListing({lower, upper});
  return text;
}

const char* const kTextEvents[] = {"TextChanged", "TextCaretMoved", "TextSelectionChanged",
                                   "PropertyChange", "StateChanged"};

}  // namespace

// What a listener on the accessibility bus hears.
class Listener : public QObject {
  Q_OBJECT

 public:
  std::vector<Heard> heard;
  std::vector<QString> paths;  // the object each was heard from
  QString sender;              // the program's name on the bus
  QString path;                // the output area's object there

 public Q_SLOTS:
  void Received(const QDBusMessage& message) {
    paths.push_back(message.path());
    // The area's properties and states, and its label's, are not what the
    // text's checks follow.
    if (message.member() == u"PropertyChange" || message.member() == u"StateChanged") {
      others.push_back({message.member(), message.arguments().value(0).toString(),
                        message.arguments().value(1).toInt(), 0, message.path()});
      return;
    }
    sender = message.service();
    path = message.path();
    const QList<QVariant> arguments = message.arguments();
    Heard h{message.member(), arguments.value(0).toString(), arguments.value(1).toInt(),
            arguments.value(2).toInt(), QString()};
    const QVariant data = arguments.value(3).value<QDBusVariant>().variant();
    if (data.metaType() == QMetaType::fromType<QString>()) h.text = data.toString();
    heard.push_back(h);
  }

 public:
  // PropertyChange and StateChanged: their kind, their first number, and
  // the object as the text.
  std::vector<Heard> others;
};

class AtspiEventsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<app::TForm1> form;
  components::TRichEdit* area = nullptr;
  Listener listener;
  std::unique_ptr<QDBusConnection> bus;

  // Keys straight to the area: on a real display QTest's go through the
  // window system and arrive later.
  void Keys(const QString& sequence) {
    for (const QString& key : sequence.split(u' ', Qt::SkipEmptyParts)) {
      const QKeySequence parsed(key);
      Press(parsed[0].key(), parsed[0].keyboardModifiers(), QString());
    }
  }
  void Type(const QString& text) {
    for (const QChar c : text) Press(Qt::Key(c.toUpper().unicode()), Qt::NoModifier, c);
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(area, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(area, &release);
  }

  // Waits for every signal the program has sent so far: a round trip to its
  // connection to the bus, whose answer comes after them.
  void Sync() {
    const QDBusMessage reply =
        bus->call(QDBusMessage::createMethodCall(listener.sender, QStringLiteral("/"),
                                                 QStringLiteral("org.freedesktop.DBus.Peer"),
                                                 QStringLiteral("Ping")),
                  QDBus::BlockWithGui);
    QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    QApplication::processEvents();
  }
  // The signals a step brings.
  std::vector<Heard> HeardFrom(const std::function<void()>& step) {
    Sync();
    listener.heard.clear();
    step();
    QApplication::processEvents();
    Sync();
    return listener.heard;
  }
  // The text unit at offset as a client reads it through the bridge:
  // GetTextAtOffset with an AT-SPI boundary.
  std::tuple<QString, int, int> TextAt(int offset, unsigned boundary) {
    QDBusMessage call = QDBusMessage::createMethodCall(listener.sender, listener.path,
                                                       QStringLiteral("org.a11y.atspi.Text"),
                                                       QStringLiteral("GetTextAtOffset"));
    call << offset << boundary;
    const QDBusMessage reply = bus->call(call, QDBus::BlockWithGui);
    const QList<QVariant> values = reply.arguments();
    if (values.size() != 3) return {reply.errorMessage(), -1, -1};
    return {values[0].toString(), values[1].toInt(), values[2].toInt()};
  }
  std::vector<Heard> TextChanges(const std::vector<Heard>& heard) {
    std::vector<Heard> changes;
    std::copy_if(heard.begin(), heard.end(), std::back_inserter(changes),
                 [](const Heard& h) { return h.member == u"TextChanged"; });
    return changes;
  }
  int Caret() const {
    return QAccessible::queryAccessibleInterface(area)->textInterface()->cursorPosition();
  }

 private Q_SLOTS:
  void initTestCase() {
    gui_test::SetUpAsTheProgram();
    form = std::make_unique<app::TForm1>();
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get(), 60000));
    area = form->re1;
    area->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 30000);
    QVERIFY(QAccessible::queryAccessibleInterface(area) != nullptr);

    QDBusReply<QString> address = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    QVERIFY2(address.isValid(), qPrintable(address.error().message()));
    bus = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(address.value(), QStringLiteral("listener")));
    QVERIFY(bus->isConnected());
    for (const char* member : kTextEvents) {
      QVERIFY(bus->connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                           QLatin1String(member), &listener, SLOT(Received(QDBusMessage))));
    }
    for (const char* event :
         {"object:text-changed", "object:text-caret-moved", "object:text-selection-changed",
          "object:property-change", "object:state-changed"}) {
      QDBusMessage registration = QDBusMessage::createMethodCall(
          QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
          QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
      registration << QLatin1String(event) << QStringList() << QString();
      const QDBusMessage reply = bus->call(registration);
      QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }
    // The bridge sends once it has heard of the listener.
    std::uint64_t at = 0;
    QVERIFY(QTest::qWaitFor(
        [&] {
          area->Controller().Select(at, at);
          at ^= 1;
          QApplication::processEvents();
          return !listener.heard.empty();
        },
        30000));
    area->SetText(Listing(1, 2));
    QApplication::processEvents();
  }
  void cleanupTestCase() { form.reset(); }

  // Each kind of change, with its offsets and text, then the caret.
  void textChangesAreTold() {
    std::vector<Heard> heard = HeardFrom([&] { area->SetText(Listing(1, 3)); });
    QVERIFY2((TextChanges(heard) == std::vector<Heard>{{"TextChanged", "insert", 6, 3, "3  "}}),
             Describe(heard).constData());
    QVERIFY2(
        !heard.empty() && heard.back().member == u"TextCaretMoved" && heard.back().detail1 == 0,
        Describe(heard).constData());

    heard = HeardFrom([&] {
      area->Controller().Select(3, 3);
      Type(QStringLiteral("7"));
    });
    QVERIFY2((TextChanges(heard) == std::vector<Heard>{{"TextChanged", "insert", 3, 1, "7"}}),
             Describe(heard).constData());
    QVERIFY2(heard.back().member == u"TextCaretMoved" && heard.back().detail1 == 4,
             Describe(heard).constData());

    heard = HeardFrom([&] {
      area->Controller().Select(4, 4);
      Keys("Backspace");
    });
    QVERIFY2((TextChanges(heard) == std::vector<Heard>{{"TextChanged", "delete", 3, 1, "7"}}),
             Describe(heard).constData());

    // A replacement: Qt's bridge tells it as the text removed, then the text
    // put in its place.
    heard = HeardFrom([&] {
      area->Controller().Select(3, 4);
      Type(QStringLiteral("x"));
    });
    QVERIFY2((TextChanges(heard) == std::vector<Heard>{{"TextChanged", "delete", 3, 1, "2"},
                                                       {"TextChanged", "insert", 3, 1, "x"}}),
             Describe(heard).constData());
  }

  void selectionsAreTold() {
    area->SetText(Listing(1, 3));
    QApplication::processEvents();
    std::vector<Heard> heard = HeardFrom([&] { Keys("Home Shift+End"); });
    QVERIFY2(std::count_if(heard.begin(), heard.end(),
                           [](const Heard& h) { return h.member == u"TextSelectionChanged"; }) == 1,
             Describe(heard).constData());
    QVERIFY2(TextChanges(heard).empty(), Describe(heard).constData());
    // And the end of one.
    heard = HeardFrom([&] {
      area->Controller().Select(0, 9);
      Keys("Left");
    });
    QVERIFY2(std::count_if(heard.begin(), heard.end(),
                           [](const Heard& h) { return h.member == u"TextSelectionChanged"; }) == 2,
             Describe(heard).constData());
    QCOMPARE(Caret(), 0);
  }

  // What a screen reader asks when the caret moves: the line, word and
  // character there, the view's own.
  void unitsAreTheViews() {
    area->SetText(Listing(1, 100));
    QApplication::processEvents();
    constexpr unsigned kCharacter = 0;
    constexpr unsigned kWordStart = 1;
    constexpr unsigned kLineStart = 5;
    const text_model::LineLayout& layout = area->Controller().Layout();
    QVERIFY(layout.LineCount() > 1);
    const std::uint64_t second = layout.LineStart(1);
    const int end = int(layout.LineEnd(1));
    QCOMPARE(TextAt(int(second) + 1, kLineStart),
             std::make_tuple(QString::fromStdString(area->Text().Read(second, end - second)),
                             int(second), end));
    QCOMPARE(TextAt(3, kWordStart), std::make_tuple(QStringLiteral("2"), 3, 4));
    QCOMPARE(TextAt(1, kWordStart), std::make_tuple(QStringLiteral("  "), 1, 3));
    QCOMPARE(TextAt(1, kCharacter), std::make_tuple(QStringLiteral(" "), 1, 2));
  }

  // To a reader the area is one object: only it says it has the focus, and
  // the window is a window.
  void onlyTheFocusedObjectSaysItIsFocused() {
    area->setFocus();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Тарвело"));
    QStringList focused;
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* object) {
      if (object->state().focused) {
        focused << object->text(QAccessible::Name) + u'/' + QString::number(object->role());
      }
      for (int i = 0; i < object->childCount(); ++i) walk(object->child(i));
    };
    walk(window);
    QCOMPARE(focused, QStringList(QStringLiteral("Резултат/%1").arg(QAccessible::EditableText)));
  }

  // Where the caret is: a line change renames the area's label, and tells
  // again that the area has the focus; neither the area's name nor its
  // description is told as changed, which a reader would speak at every
  // step. A move along the line tells nothing of it.
  void thePositionIsToldAsTheLabelsName() {
    area->setFocus();
    area->SetText(Listing(1, 1000));
    QApplication::processEvents();
    Keys("Ctrl+Home");
    HeardFrom([&] { Keys("Ctrl+Home"); });
    listener.others.clear();
    HeardFrom([&] { Keys("Down"); });
    std::vector<Heard> others = listener.others;
    const auto named = std::count_if(others.begin(), others.end(), [&](const Heard& h) {
      return h.member == u"PropertyChange" && h.kind == u"accessible-name" &&
             h.text != listener.path;
    });
    QVERIFY2(named == 1, Describe(others).constData());
    for (const Heard& h : others) {
      QVERIFY2(!(h.member == u"PropertyChange" && h.text == listener.path),
               Describe(others).constData());
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.4's bridge sends no state change of the focus, and Orca 43, which
    // reads the label, needs none.
    QVERIFY2(std::any_of(others.begin(), others.end(),
                         [&](const Heard& h) {
                           return h.member == u"StateChanged" && h.kind == u"focused" &&
                                  h.detail1 == 1 && h.text == listener.path;
                         }),
             Describe(others).constData());
#endif
    listener.others.clear();
    HeardFrom([&] { Keys("Right"); });
    QVERIFY2(listener.others.empty(), Describe(listener.others).constData());
  }

  // On the full range: one change for the listing, bounded by the window,
  // and a caret that leaves the window moves it without a text change.
  void theFullRangeIsToldThroughItsWindow() {
    area->SetText(Listing(1, 3));
    QApplication::processEvents();
    std::vector<Heard> heard =
        HeardFrom([&] { area->SetText(Listing(-2147483647 - 1, 2147483647)); });
    const int count =
        QAccessible::queryAccessibleInterface(area)->textInterface()->characterCount();
    // Lines around the caret, or, where readers stop at the window's end,
    // reaching far ahead.
    QVERIFY2(count > 0 && count < int(text_model::AccessibleText::kReadAhead) + 100000,
             qPrintable(QString::number(count)));
    const std::vector<Heard> changes = TextChanges(heard);
    QVERIFY2(changes.size() == 2 && changes[0].kind == u"delete" && changes[1].kind == u"insert",
             Describe(heard).constData());
    // The old text with the change is the window now.
    const QString before = QStringLiteral("1  2  3  ");
    QCOMPARE(changes[0].detail1, changes[1].detail1);
    QCOMPARE(changes[0].detail2, changes[0].text.size());
    QCOMPARE(changes[1].detail2, changes[1].text.size());
    QCOMPARE(before.left(changes[0].detail1) + changes[1].text +
                 before.mid(changes[0].detail1 + changes[0].detail2),
             QAccessible::queryAccessibleInterface(area)->textInterface()->text(0, count));

    heard = HeardFrom([&] { Keys("Ctrl+Home Ctrl+End"); });
    QVERIFY2(TextChanges(heard).empty(), Describe(heard).constData());
    QVERIFY2(!heard.empty() && heard.back().member == u"TextCaretMoved" &&
                 heard.back().detail1 == Caret(),
             Describe(heard).constData());
    QCOMPARE(Caret(),
             QAccessible::queryAccessibleInterface(area)->textInterface()->characterCount());
  }
};

TARVELO_GUI_TEST_MAIN(AtspiEventsTest)
#include "atspi_events_test.moc"
