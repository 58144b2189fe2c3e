// The output area on Qt: its lines against Qt's own layout, Qt's keys,
// mouse, clipboard and drops reaching the controller, the copy limit's
// message, the context menu's entries, assistive technology, and the full
// range.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QInputMethod>
#include <QInputMethodQueryEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QRawFont>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>
#include <QUrl>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/Unit1.h"
#include "app/error_display.h"
#include "components/qt/qt_text_measurer.h"
#include "components/qt/rich_edit_accessible.h"
#include "components/text_model/line_layout.h"
#include "components/text_model/output_area_commands.h"
#include "gui_test_support.h"
#include "listing/format_number.h"

namespace {

// Where Qt's own layout starts each line of text at width, in 1/64 px. The
// text's line feeds become line separators: one QTextLayout is one
// paragraph.
QList<int> QtLineStarts(QString text, const QFont& font, text_model::Fixed width) {
  text.replace(u'\n', QChar::LineSeparator);
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QList<int> starts;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(static_cast<double>(width) / 64);
    starts.append(line.textStart());
  }
  layout.endLayout();
  return starts;
}

QList<int> OurLineStarts(const listing::AreaText& text, const QFont& font,
                         text_model::Fixed width) {
  const components::QtTextMeasurer measurer(font);
  text_model::LineLayout layout;
  layout.Reset(text, width, measurer);
  QList<int> starts;
  for (std::uint64_t line = 0; line < layout.LineCount(); ++line) {
    starts.append(static_cast<int>(layout.LineStart(line)));
  }
  return starts;
}

// Where the characters of fonts-dejavu-core are, which the build installs.
const QString kFontFolder = QStringLiteral("/usr/share/fonts/truetype/dejavu/");

// The font of a file, loaded for this process, at 12 px.
QFont LoadedFont(const QString& path) {
  const int id = QFontDatabase::addApplicationFont(path);
  if (id < 0) qFatal("cannot load the font file %s", qPrintable(path));
  const QRawFont file(path, 12);
  QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
  font.setStyleName(file.styleName());
  font.setPixelSize(12);
  // The system may hold another face of that name; the test needs this one.
  const QRawFont chosen = QRawFont::fromFont(font);
  if (chosen.familyName() != file.familyName() || chosen.styleName() != file.styleName()) {
    qFatal("%s: Qt chose %s %s", qPrintable(path), qPrintable(chosen.familyName()),
           qPrintable(chosen.styleName()));
  }
  return font;
}

// How many characters of text Qt's layout puts on its first line.
int QtFirstLineLength(QString text, const QFont& font, text_model::Fixed width) {
  // A line ends at a line break, and takes a few hundred characters at most.
  text = text.left(400);
  const QList<int> starts = QtLineStarts(text, font, width);
  return starts.size() > 1 ? starts[1] : int(text.size());
}

bool HoldsLiteralText(const listing::AreaText& text, int start, int end) {
  for (std::size_t i = text.PieceIndexAt(std::uint64_t(start)); i < text.PieceCount(); ++i) {
    const listing::AreaText::Piece piece = text.PieceAt(i);
    if (piece.start >= std::uint64_t(end)) break;
    if (!piece.isRun) return true;
  }
  return false;
}

QString FirstDifference(const QList<int>& ours, const QList<int>& qt) {
  int i = 0;
  while (i < ours.size() && i < qt.size() && ours[i] == qt[i]) ++i;
  return QStringLiteral("%1 lines, Qt %2; first difference at line %3 (%4 vs %5)")
      .arg(ours.size())
      .arg(qt.size())
      .arg(i)
      .arg(i < ours.size() ? ours[i] : -1)
      .arg(i < qt.size() ? qt[i] : -1);
}

listing::AreaText Listing(std::int64_t lower, std::int64_t upper) {
  listing::AreaText text;
  text.AppendListing({lower, upper});
  return text;
}

Qt::Key QtKey(text_model::KeyCode code) {
  using text_model::KeyCode;
  switch (code) {
    case KeyCode::kLeft:
      return Qt::Key_Left;
    case KeyCode::kRight:
      return Qt::Key_Right;
    case KeyCode::kUp:
      return Qt::Key_Up;
    case KeyCode::kDown:
      return Qt::Key_Down;
    case KeyCode::kHome:
      return Qt::Key_Home;
    case KeyCode::kEnd:
      return Qt::Key_End;
    case KeyCode::kPageUp:
      return Qt::Key_PageUp;
    case KeyCode::kPageDown:
      return Qt::Key_PageDown;
    case KeyCode::kBackspace:
      return Qt::Key_Backspace;
    case KeyCode::kDelete:
      return Qt::Key_Delete;
    case KeyCode::kInsert:
      return Qt::Key_Insert;
    case KeyCode::kA:
      return Qt::Key_A;
    case KeyCode::kC:
      return Qt::Key_C;
    case KeyCode::kV:
      return Qt::Key_V;
    case KeyCode::kX:
      return Qt::Key_X;
    case KeyCode::kY:
      return Qt::Key_Y;
    case KeyCode::kZ:
      return Qt::Key_Z;
    case KeyCode::kF10:
      return Qt::Key_F10;
    case KeyCode::kMenu:
      return Qt::Key_Menu;
  }
  return Qt::Key_unknown;
}

Qt::KeyboardModifiers QtModifiers(unsigned modifiers) {
  Qt::KeyboardModifiers held;
  if (modifiers & text_model::kShift) held |= Qt::ShiftModifier;
  if (modifiers & text_model::kControl) held |= Qt::ControlModifier;
  if (modifiers & text_model::kAlt) held |= Qt::AltModifier;
  return held;
}

std::uint64_t TRichEditAccessibleLines() { return text_model::AccessibleText::kWindowLines; }
// More than a window of the full range holds.
std::uint64_t WindowReach() { return text_model::AccessibleText::kReadAhead + 100000; }

}  // namespace

class RichEditTest : public QObject {
  Q_OBJECT

  std::unique_ptr<app::TForm1> form;
  components::TRichEdit* area = nullptr;

  void SetAreaText(const listing::AreaText& text) {
    area->SetText(listing::AreaText(text));
    QApplication::processEvents();
  }
  QString AreaText() const { return QString::fromStdString(area->Text().ToString()); }
  void Keys(const QString& sequence) {
    for (const QString& key : sequence.split(u' ', Qt::SkipEmptyParts)) {
      const QKeySequence parsed(key);
      QTest::keyClick(area, static_cast<Qt::Key>(parsed[0].key()), parsed[0].keyboardModifiers());
    }
  }

 private Q_SLOTS:
  void initTestCase() { gui_test::SetUpAsTheProgram(); }
  void init() {
    form = std::make_unique<app::TForm1>();
    form->Show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    area = form->re1;
    area->setFocus();
  }
  void cleanup() { form.reset(); }

  void linesBreakWhereQtBreaksThem_data() {
    QTest::addColumn<QString>("file");  // a font file the test loads, or the system's font
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::newRow("the window's font") << QString() << QString() << 0;
    QTest::newRow("the system's sans 13") << QString() << "Sans Serif" << 13;
    QTest::newRow("the system's serif 15") << QString() << "Serif" << 15;
    QTest::newRow("DejaVu Sans 15") << "DejaVuSans.ttf" << QString() << 15;
    QTest::newRow("DejaVu Sans Mono 13") << "DejaVuSansMono.ttf" << QString() << 13;
    QTest::newRow("DejaVu Serif 12") << "DejaVuSerif.ttf" << QString() << 12;
  }
  // Where the font's digits are tabular, every line is Qt's. Elsewhere the
  // lines of numbers may break early, never late, and any line that holds
  // literal text is the line Qt makes from its start.
  void linesBreakWhereQtBreaksThem() {
    QFETCH(QString, file);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFont font = area->font();
    if (!family.isEmpty()) font = QFont(family);
    if (!file.isEmpty()) font = LoadedFont(kFontFolder + file);
    if (pixels != 0) font.setPixelSize(pixels);
    const QRawFont used = QRawFont::fromFont(font);
    const QString name = used.familyName() + u' ' + used.styleName();
    const components::QtTextMeasurer measurer(font);
    // DejaVu's digits are tabular: a measurer that judged otherwise would
    // escape the exact comparison.
    if (!file.isEmpty()) QVERIFY2(measurer.TabularDigits(), qPrintable(name));

    std::vector<listing::AreaText> texts = {Listing(1, 300), Listing(-120, 130), Listing(95, 1010),
                                            Listing(2147483647 - 30, 2147483647),
                                            Listing(-2147483647 - 1, -2147483647 + 30)};
    // Typed text: long words, several spaces, pairs that kern ("AV", "To",
    // "y."), a ligature ("fi"), line breaks; and cut numbers.
    texts.emplace_back(
        "lorem ipsum  dolor sit amet consectetur\nadipiscingelitseddoeiusmodtemporincididunt"
        " ut\n\nlabore   et dolore AVA To Wa y. fifty 11 11 711 Тарвело Почни "
        "AVAVAVAVAVAVAVAVAVAVAVAV ToToToToToToToToToTo");
    listing::AreaText cut = Listing(1, 200);
    cut.Erase(40, 7);
    cut.Insert(100, "word");
    cut.Insert(300, "AV To");
    texts.push_back(cut);
    for (const listing::AreaText& text : texts) {
      const QString shown = QString::fromStdString(text.ToString());
      std::vector<text_model::Fixed> widths;
      for (int pixels = 40; pixels <= 480; pixels += 37)
        widths.push_back(64 * pixels + pixels % 64);
      // Exactly the width of the first 7 numbers, and 1/64 px less.
      const text_model::Fixed seven =
          measurer.NaturalWidth(shown.left(shown.indexOf(u' ', shown.indexOf(u"  ") + 1) + 1));
      widths.push_back(seven);
      widths.push_back(seven - 1);
      for (const text_model::Fixed width : widths) {
        const QList<int> ours = OurLineStarts(text, font, width);
        const QString where = QStringLiteral("width %1/64 in %2 (%3): ")
                                  .arg(width)
                                  .arg(name, measurer.TabularDigits() ? "tabular" : "not tabular");
        if (measurer.TabularDigits()) {
          const QList<int> qt = QtLineStarts(shown, font, width);
          QVERIFY2(ours == qt, qPrintable(where + FirstDifference(ours, qt) + " of \"" +
                                          shown.left(120) + u'"'));
          continue;
        }
        for (int line = 0; line < ours.size(); ++line) {
          const int start = ours[line];
          const int end = line + 1 < ours.size() ? ours[line + 1] : int(shown.size());
          const int qt = QtFirstLineLength(shown.mid(start), font, width);
          const QString at = where + QStringLiteral("line %1 \"%2\", Qt's %3 characters")
                                         .arg(line)
                                         .arg(shown.mid(start, end - start))
                                         .arg(qt);
          if (HoldsLiteralText(text, start, end)) {
            QVERIFY2(end - start == qt, qPrintable(at));
          } else {
            QVERIFY2(end - start <= qt, qPrintable(at));
          }
        }
      }
    }
  }

  // Each key of the controller's table, pressed as Qt delivers it, does
  // what its command does when executed: the desktop's own bindings, tried
  // first, agree with the table where both name a key.
  void everyBoundKeyReachesItsCommand() {
    const listing::AreaText text("12  345  -6\nab  cd  789 x");
    components::TRichEdit twin(form.get());
    twin.setGeometry(area->geometry());
    twin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&twin));
    // Inside a word, with and without a selection.
    for (const auto& [anchor, caret] : {std::pair{5, 5}, std::pair{9, 5}})
      for (const text_model::KeyBinding& binding : text_model::KeyBindings()) {
        const auto setUp = [&, anchor = anchor, caret = caret](components::TRichEdit& edit) {
          edit.SetText(listing::AreaText(text));
          QApplication::processEvents();
          edit.Controller().Select(anchor, caret);
          QApplication::clipboard()->setText(QStringLiteral("9"));
        };
        setUp(*area);
        area->setFocus();
        QTest::keyClick(area, QtKey(binding.key.code), QtModifiers(binding.key.modifiers));
        setUp(twin);
        twin.Controller().Execute(binding.command);
        const QString name = QStringLiteral("key %1 with %2, selected %3..%4")
                                 .arg(int(binding.key.code))
                                 .arg(binding.key.modifiers)
                                 .arg(anchor)
                                 .arg(caret);
        QVERIFY2(area->Text().ToString() == twin.Text().ToString(), qPrintable(name));
        QVERIFY2(area->Controller().Model().Anchor() == twin.Controller().Model().Anchor(),
                 qPrintable(name));
        QVERIFY2(area->Controller().Model().Caret() == twin.Controller().Model().Caret(),
                 qPrintable(name));
      }
  }

  void clickAndDoubleClick() {
    SetAreaText(listing::AreaText("12  345  -6"));
    // A third into a character, as wide as the font makes it: nearer its
    // left edge than its right.
    const auto within = [this](std::uint64_t offset) {
      const QRect character = area->CharacterRect(offset);
      const int width = area->CharacterRect(offset + 1).left() - character.left();
      return QPoint(character.left() + std::max(1, width / 3), character.center().y());
    };
    const QPoint second = within(5);
    QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::NoModifier, second);
    QCOMPARE(area->Controller().Model().Caret(), std::uint64_t(5));
    QTest::mouseDClick(area->viewport(), Qt::LeftButton, Qt::NoModifier, second);
    QCOMPARE(area->Controller().Model().SelectionStart(), std::uint64_t(4));
    QCOMPARE(area->Controller().Model().SelectionEnd(), std::uint64_t(7));
    QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::ShiftModifier, within(0));
    QCOMPARE(area->Controller().Model().Anchor(), std::uint64_t(4));  // the word's start stays
    QCOMPARE(area->Controller().Model().Caret(), std::uint64_t(0));
  }

  void undoAndRedoTheUsersEdits() {
    SetAreaText(listing::AreaText("1  2  "));
    Keys("Ctrl+End");
    QTest::keyClicks(area, QStringLiteral("ab"));
    Keys("Backspace");
    QCOMPARE(AreaText(), QStringLiteral("1  2  a"));
    Keys("Ctrl+Z");
    QCOMPARE(AreaText(), QStringLiteral("1  2  ab"));
    Keys("Ctrl+Z");
    QCOMPARE(AreaText(), QStringLiteral("1  2  "));
    Keys("Ctrl+Y");
    QCOMPARE(AreaText(), QStringLiteral("1  2  ab"));
    Keys("Shift+Ctrl+Z");
    QCOMPARE(AreaText(), QStringLiteral("1  2  a"));
    // A command that sets the text leaves nothing to undo.
    SetAreaText(listing::AreaText("9  "));
    Keys("Ctrl+Z");
    QCOMPARE(AreaText(), QStringLiteral("9  "));
  }

  void pastedTextIsHeldExactlyAndCountedInCharacters() {
    const QString pasted = QString::fromUtf8("a\u00A0b\u2028c\u2029d\r\ne\tf");
    QApplication::clipboard()->setText(pasted);
    Keys("Ctrl+V");
    QCOMPARE(area->Text().ToString(), pasted.toStdString());
    // 200 characters outside the BMP are 200 characters, not 400.
    SetAreaText(listing::AreaText());
    QString emoji;
    for (int i = 0; i < 200; ++i) emoji += QString::fromUtf8("😀");
    QApplication::clipboard()->setText(emoji);
    Keys("Ctrl+V");
    QCOMPARE(area->Text().Length(), std::uint64_t(200));
    Keys("Ctrl+V");
    QCOMPARE(area->Text().Length(), std::uint64_t(256));
  }

  void aDropThatTakesPartOfTheTextIsACopy() {
    SetAreaText(listing::AreaText(std::string(200, 'x')));
    QMimeData data;
    data.setText(QString(100, u'y'));
    const QPoint at = area->CharacterRect(3).center();
    // As a drag from elsewhere arrives: it enters, moves, and is dropped.
    QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(area->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area->viewport(), &move);
    // The source hears that it keeps its text before the drop, too.
    QVERIFY(move.isAccepted());
    QCOMPARE(move.dropAction(), Qt::CopyAction);
    QDropEvent drop(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(drop.dropAction(), Qt::CopyAction);
    QCOMPARE(area->Text().Length(), std::uint64_t(256));
    QCOMPARE(area->Text().Read(0, 60), std::string(3, 'x') + std::string(56, 'y') + "x");
  }

  // A file's link alone is no text: refused as it enters, moves and drops,
  // so that the source keeps its item.
  void aDropWithoutTextIsRefused() {
    SetAreaText(listing::AreaText("12"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a file.txt"))});
    const QPoint at = area->CharacterRect(1).center();
    QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(area->viewport(), &enter);
    QVERIFY(!enter.isAccepted());
    QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area->viewport(), &move);
    QVERIFY(!move.isAccepted());
    QDropEvent drop(at, Qt::MoveAction | Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area->viewport(), &drop);
    QVERIFY(!drop.isAccepted());
    QCOMPARE(area->Text().ToString(), std::string("12"));
  }

  // The input method is told each time the caret moves, by keys, a click,
  // the wheel or an edit, so that its candidate window follows the caret;
  // and it is told the caret's place.
  void theInputMethodFollowsTheCaret() {
    SetAreaText(Listing(1, 400));
    QSignalSpy told(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged);
    const auto caretRect = [&] {
      QInputMethodQueryEvent query(Qt::ImCursorRectangle);
      QApplication::sendEvent(area, &query);
      return query.value(Qt::ImCursorRectangle).toRect();
    };
    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"Ctrl+End", [&] { Keys("Ctrl+End"); }},
        {"Home", [&] { Keys("Home"); }},
        {"a click",
         [&] { QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(40, 20)); }},
        {"the wheel",
         [&] {
           QWheelEvent wheel(QPointF(40, 40), area->viewport()->mapToGlobal(QPointF(40, 40)),
                             QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                             Qt::NoScrollPhase, false);
           QApplication::sendEvent(area->viewport(), &wheel);
         }},
        {"typing", [&] { Keys("Ctrl+A Delete 7"); }},
    };
    for (const auto& [name, move] : moves) {
      told.clear();
      move();
      QVERIFY2(!told.isEmpty(), name);
      const QRect expected = area->CharacterRect(area->Controller().Model().Caret())
                                 .translated(area->viewport()->pos());
      QCOMPARE(caretRect().topLeft(), expected.topLeft());
    }
  }

  void theCopyLimitRefusesWithAMessage() {
    SetAreaText(Listing(1, 3));
    Keys("Ctrl+A Ctrl+C");
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1  2  3  "));

    listing::AreaText full = Listing(-2147483647 - 1, 2147483647);
    SetAreaText(full);
    Keys("Ctrl+A");
    gui_test::BoxWatcher box;
    const gui_test::SeenBox& seen = box.seen;
    Keys("Ctrl+C");
    QVERIFY(seen.shown);
    // The count written as the user's locale writes it.
    QVERIFY2(seen.text.contains(QLocale().toString(Q_UINT64_C(51464868989))) &&
                 seen.text.contains(u"«Сними»"),
             qPrintable(seen.text));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1  2  3  "));
    gui_test::BoxWatcher again;
    Keys("Ctrl+X");
    QVERIFY(again.seen.shown);
    QCOMPARE(area->Text().Length(), full.Length());  // cut deletes nothing
  }

  // The Menu key and Shift+F10 open the menu below the caret, a right click
  // where it is; the selection it acts on stays shown while it is open, as
  // the focus moves only into the menu.
  void theMenuOpensAndTheSelectionStaysShown_data() {
    QTest::addColumn<int>("key");  // none: a right click
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
    QTest::newRow("right click") << 0 << int(Qt::NoModifier);
  }
  void theMenuOpensAndTheSelectionStaysShown() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    const auto showsSelection = [this] {
      const QImage shown = area->viewport()->grab().toImage();
      const QRgb highlight = area->palette().highlight().color().rgb();
      for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
          if (shown.pixel(x, y) == highlight) return true;
        }
      }
      return false;
    };
    SetAreaText(listing::AreaText("1  2  3  "));
    area->setFocus();
    QTRY_VERIFY(area->hasFocus());
    QVERIFY(!showsSelection());
    Keys("Shift+End");
    QVERIFY(showsSelection());
    QPoint expected;
    if (key != 0) {
      QTest::keyClick(area, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
      expected = area->viewport()->mapToGlobal(
          area->CharacterRect(area->Controller().Model().Caret()).bottomLeft() + QPoint(0, 1));
    } else {
      const QPoint at(100, 40);
      expected = area->viewport()->mapToGlobal(at);
      QContextMenuEvent event(QContextMenuEvent::Mouse, at, expected);
      QApplication::sendEvent(area->viewport(), &event);
    }
    QMenu* menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
    QCOMPARE(menu->pos(), expected);
    QVERIFY2(showsSelection(), "the selection hides while the menu is open");
    menu->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(area->hasFocus());
    QCOMPARE(area->Controller().Model().SelectionLength(), std::uint64_t(9));
  }

  void theContextMenuOffersWhatApplies() {
    SetAreaText(listing::AreaText("1  2  "));
    QApplication::clipboard()->clear();
    const auto menuEntries = [this] {
      QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                              area->mapToGlobal(QPoint(10, 10)));
      QApplication::sendEvent(area->viewport(), &event);
      QMenu* menu = area->findChild<QMenu*>();
      QStringList entries;
      for (QAction* action : menu->actions()) {
        if (action->isSeparator()) continue;
        entries << action->text().section(u'\t', 0, 0) + QChar(action->isEnabled() ? u'+' : u'-');
      }
      menu->close();  // and deleted, once closed
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      return entries;
    };
    // Every entry has its access key, those Qt's catalogs leave without too.
    QCOMPARE(menuEntries(), QStringList({"&Undo-", "&Redo-", "Cu&t-", "&Copy-", "&Paste-",
                                         "&Delete-", "&Select All+"}));
    Keys("Shift+Right");
    QApplication::clipboard()->setText(QStringLiteral("9"));
    Keys("Delete");
    QCOMPARE(menuEntries(), QStringList({"&Undo+", "&Redo-", "Cu&t-", "&Copy-", "&Paste+",
                                         "&Delete-", "&Select All+"}));
    Keys("Shift+Right");
    QCOMPARE(menuEntries(), QStringList({"&Undo+", "&Redo-", "Cu&t+", "&Copy+", "&Paste+",
                                         "&Delete+", "&Select All+"}));
  }

  void assistiveTechnologyReadsTheText() {
    SetAreaText(Listing(1, 3));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(area);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().editable && accessible->state().multiLine);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text != nullptr);
    QCOMPARE(text->characterCount(), 9);
    QCOMPARE(text->text(0, 9), QStringLiteral("1  2  3  "));
    Keys("Right Right Right Shift+Right");
    QCOMPARE(text->cursorPosition(), 4);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(start, 3);
    QCOMPARE(end, 4);
    // Edits through it are the user's: undoable, and within the room.
    accessible->editableTextInterface()->replaceText(0, 1, QStringLiteral("Од"));
    QCOMPARE(AreaText(), QStringLiteral("Од  2  3  "));
    Keys("Ctrl+Z");
    QCOMPARE(AreaText(), QStringLiteral("1  2  3  "));
  }

  void aLongTextIsReadAroundTheCaret() {
    SetAreaText(Listing(-2147483647 - 1, 2147483647));
    QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(area)->textInterface();
    const std::uint64_t offset = std::uint64_t{1} << 32;
    area->Controller().Select(offset, offset);
    // A window of whole lines, the caret's among them: lines on each side,
    // or, where readers stop at its end, reaching far ahead.
    const int count = text->characterCount();
    QVERIFY2(count > 0 && count < int(WindowReach()), qPrintable(QString::number(count)));
    const int caret = text->cursorPosition();
    QCOMPARE(text->text(caret, caret + 12), QString::fromStdString(area->Text().Read(offset, 12)));
    const std::uint64_t line = area->Controller().Layout().LineOf(offset);
    QVERIFY(text->text(0, count).contains(area->LineText(line)));
    QVERIFY(text->text(0, count).startsWith(area->LineText(line - TRichEditAccessibleLines())));
  }

  // With the text gone, so is the scroll bar; the undone text brings it
  // back, narrower lines with it, and the caret at the end stays in view.
  void undoingTheDeletionOfTheFullRangeKeepsTheCaretOnScreen() {
    SetAreaText(Listing(-2147483647 - 1, 2147483647));
    Keys("Ctrl+A Delete");
    QApplication::processEvents();
    Keys("Ctrl+Z");
    QApplication::processEvents();
    QCOMPARE(area->Controller().Model().Caret(), area->Controller().Model().Length());
    const std::uint64_t caretLine =
        area->Controller().Layout().LineOf(area->Controller().Model().Caret());
    QVERIFY2(caretLine >= area->Controller().TopLine() &&
                 caretLine < area->Controller().TopLine() + area->Controller().VisibleLineCount(),
             qPrintable(QStringLiteral("top %1, caret on %2")
                            .arg(area->Controller().TopLine())
                            .arg(caretLine)));
    QVERIFY(area->verticalScrollBar()->isVisible());
  }

  void theFullRangeIsShownAndReachedAtOnce() {
    SetAreaText(Listing(-2147483647 - 1, 2147483647));
    QVERIFY(area->LineText(0).startsWith(u"-2147483648  -2147483647  "));
    Keys("Ctrl+End");
    const std::uint64_t lastShown =
        area->Controller().TopLine() + area->Controller().VisibleLineCount() - 1;
    QCOMPARE(lastShown, area->Controller().Layout().LineCount() - 1);
    QVERIFY2(area->LineText(lastShown).endsWith(u"2147483647  "),
             qPrintable(area->LineText(lastShown)));
    // A line near offset 2^32 reads as the listing has it there.
    const std::uint64_t offset = std::uint64_t{1} << 32;
    area->Controller().Select(offset, offset);
    const std::uint64_t line = area->Controller().Layout().LineOf(offset);
    QVERIFY(line >= area->Controller().TopLine() &&
            line < area->Controller().TopLine() + area->Controller().VisibleLineCount());
    const listing::RunPosition at = listing::LocateInRun({-2147483647 - 1, 2147483647}, offset);
    const QString number =
        QString::fromStdString(listing::FormatNumber(static_cast<std::int32_t>(at.number)));
    QVERIFY2(area->LineText(line).contains(number), qPrintable(area->LineText(line)));
    Keys("Ctrl+Home PgDown");
    QCOMPARE(area->Controller().TopLine(), area->Controller().VisibleLineCount());
  }
};

TARVELO_GUI_TEST_MAIN(RichEditTest)
#include "rich_edit_test.moc"
