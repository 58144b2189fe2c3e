// The window's icon: the sizes title bars and task bars show from the start,
// and every size once the main window has painted, each image the one read
// from its file.
#include "components/qt/window_icon.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <algorithm>

#include "gui_test_support.h"

namespace {

// Keeps the images no wider than largest. Sorting by width gives a fixed order that can be
// compared with IconSizes, whatever order the folder lists its files in.
QList<QSize> SizesInFolder(int largest) {
  QList<QSize> sizes;
  for (const QString& name : QDir(QStringLiteral(TARVELO_ICON)).entryList({"*.png"}, QDir::Files)) {
    const QImage image(QStringLiteral(TARVELO_ICON "/") + name);
    if (image.width() <= largest) sizes.append(image.size());
  }
  std::sort(sizes.begin(), sizes.end(),
            [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
  return sizes;
}

QList<QSize> IconSizes() {
  QList<QSize> sizes = QApplication::windowIcon().availableSizes();
  std::sort(sizes.begin(), sizes.end(),
            [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
  return sizes;
}

}  // namespace

class WindowIconTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void theLargerSizesFollowTheFirstPaint() {
    const QList<QSize> first = SizesInFolder(components::kFirstIconSize);
    // The limit of 1048576 pixels is in effect no limit, so this is the whole folder.
    const QList<QSize> all = SizesInFolder(1 << 20);
    QVERIFY(!first.isEmpty());
    // Without a size beyond the first ones, the check after painting would pass even if nothing
    // had been added.
    QVERIFY(all.size() > first.size());

    // Starts from no icon, so that the sizes compared next come from SetFirstWindowIcon alone.
    QApplication::setWindowIcon(QIcon());
    components::SetFirstWindowIcon(QStringLiteral(TARVELO_ICON));
    QCOMPARE(IconSizes(), first);
    // Each size is its file's image.
    for (const QSize& size : first) {
      const QImage shown = QApplication::windowIcon().pixmap(size).toImage();
      QCOMPARE(shown.size(), size);
      // The width is padded to three digits: 16 gives tarvelo-016.png.
      const QString file =
          QStringLiteral(TARVELO_ICON "/tarvelo-%1.png").arg(size.width(), 3, 10, QLatin1Char('0'));
      // Premultiplying rounds the colours of half-transparent pixels, so the file's image takes
      // the same way before the two are compared.
      QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
               QImage(file)
                   .convertToFormat(QImage::Format_ARGB32_Premultiplied)
                   .convertToFormat(QImage::Format_ARGB32));
    }

    QWidget window;
    window.show();
    components::CompleteWindowIconAfterFirstPaint(window, QStringLiteral(TARVELO_ICON));
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Runs the event loop until the sizes match, since they may arrive some time after the window
    // is exposed.
    QTRY_COMPARE(IconSizes(), all);
    QCOMPARE(window.windowIcon().availableSizes().size(), all.size());
  }
};

TARVELO_GUI_TEST_MAIN(WindowIconTest)
#include "window_icon_test.moc"
