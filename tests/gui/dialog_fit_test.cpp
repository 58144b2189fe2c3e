// The save dialog and the message box sized from the font in use, at 96
// and at 192 pixels per inch (Qt scaling the fonts alone) and in English and
// Macedonian, as CMake runs it: every column of the dialog's file list and
// every entry of its side bar shows its text whole, and the message box
// grows with its font, its icon too.
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "app/Unit1.h"
#include "components/form_description/resolution.h"
#include "components/qt/qt_translations.h"
#include "gui_test_support.h"
#include "listing/list_range.h"

using app::TForm1;

class DialogFitTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TForm1> form;
  QTemporaryDir folder;

  // What the dialog shows cut, of its file list's columns (the header and a
  // listing's file) and its side bar's entries, and whether it is on the
  // screen.
  static QStringList CutTexts(QFileDialog& dialog, const QString& file) {
    QStringList cut;
    const auto* files = dialog.findChild<QFileSystemModel*>();
    const auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    const auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    if (files == nullptr || details == nullptr || sidebar == nullptr) return {"no file list"};
    const QHeaderView* header = details->header();
    int columns = 0;
    for (int column = 0; column < files->columnCount(); ++column) {
      if (details->isColumnHidden(column)) continue;
      const QModelIndex cell = files->index(file, column);
      if (details->columnWidth(column) < details->sizeHintForIndex(cell).width()) {
        cut << QStringLiteral("column %1 cell \"%2\"")
                   .arg(column)
                   .arg(files->data(cell).toString());
      }
      if (header->sectionSize(column) < header->sectionSizeHint(column)) {
        cut << QStringLiteral("column %1 header").arg(column);
      }
      columns += details->columnWidth(column);
    }
    if (columns > details->viewport()->width()) cut << QStringLiteral("columns beyond the list");
    for (int row = 0; row < sidebar->model()->rowCount(); ++row) {
      const QModelIndex entry = sidebar->model()->index(row, 0);
      if (sidebar->viewport()->width() < sidebar->sizeHintForIndex(entry).width()) {
        cut << QStringLiteral("side bar \"%1\"").arg(entry.data().toString());
      }
    }
    // The folder it shows, which its box elides in the middle when narrow.
    if (const auto* lookIn = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
      QStyleOptionComboBox option;
      option.initFrom(lookIn);
      const QRect field = lookIn->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, lookIn);
      if (field.width() < lookIn->fontMetrics().horizontalAdvance(lookIn->currentText())) {
        cut << QStringLiteral("folder \"%1\"").arg(lookIn->currentText());
      }
    }
    if (!dialog.screen()->availableGeometry().contains(dialog.frameGeometry())) {
      cut << QStringLiteral("off the screen");
    }
    return cut;
  }

 private Q_SLOTS:
  void initTestCase() {
    QVERIFY(folder.isValid());
    // Qt's dialog keeps its sizes among the user's settings: none from an
    // earlier run.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    gui_test::SetUpAsTheProgram();
    components::InstallQtTranslations();
    // A listing's file, of 392 bytes, in the folder the dialog opens in.
    QFile numbers(folder.filePath(QStringLiteral("numbers.txt")));
    QVERIFY(numbers.open(QIODevice::WriteOnly));
    listing::AreaText text;
    text.AppendListing({1, 100});
    numbers.write(QByteArray::fromStdString(text.ToString()));
    numbers.close();
    QVERIFY(QDir::setCurrent(folder.path()));
  }

  void init() {
    form = std::make_unique<TForm1>();
    form->Show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
  }

  void cleanup() { form.reset(); }

  void theSaveDialogShowsItsTextsWhole() {
    QStringList cut = {"not shown"};
    const QString file = QDir::current().filePath(QStringLiteral("numbers.txt"));
    gui_test::OnNextModal<QFileDialog> script([&](QFileDialog& dialog) {
      const auto* files = dialog.findChild<QFileSystemModel*>();
      if (files == nullptr) return;
      // The list fills from a thread of its own: its file with every
      // column, then the columns fitted.
      const bool listed = QTest::qWaitFor(
          [&] {
            for (int column = 0; column < files->columnCount(); ++column) {
              if (files->data(files->index(file, column)).toString().isEmpty()) return false;
            }
            return true;
          },
          60000);
      if (!listed) {
        cut = QStringList{QStringLiteral("the listing's file not listed within a minute")};
        dialog.reject();
        return;
      }
      // Whatever is left cut once the fits have had their time.
      (void)QTest::qWaitFor([&] { return CutTexts(dialog, file).isEmpty(); }, 5000);
      cut = CutTexts(dialog, file);
      dialog.reject();
    });
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QVERIFY(script.Ran());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
  }

  void theMessageBoxGrowsWithItsFont() {
    int width = 0;
    int iconSide = 0;
    int dpi = 0;
    QRect screen;
    gui_test::OnNextModal<QMessageBox> script([&](QMessageBox& box) {
      dpi = box.logicalDpiY();
      screen = box.screen()->availableGeometry();
      width = box.width();
      const auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
      if (icon != nullptr) iconSide = icon->pixmap().deviceIndependentSize().toSize().width();
      box.accept();
    });
    // A message long enough to be wrapped at the box's width.
    form->Edit1->setText(QString(20, u'7') + QString(QStringLiteral(" words")).repeated(60));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(script.Ran());
    // The icon as Qt's own box shows it at 96 pixels per inch (no larger
    // than its picture), as many times larger as the font.
    const int styleSize =
        form->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, form.get());
    const int at96 = styleSize * components::kDesignedPixelsPerInch / dpi;
    const QIcon picture = form->style()->standardIcon(QStyle::SP_MessageBoxCritical);
    QCOMPARE(iconSide,
             components::ScaleToResolution(picture.actualSize(QSize(at96, at96)).width(), dpi));
    // As wide as Qt's box wraps at, 500 pixels at 96 pixels per inch, less
    // a scroll bar's room.
    const int wrap = std::min(screen.width() / 2, components::ScaleToResolution(500, dpi));
    const int scrollBar = form->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    QVERIFY2(width >= wrap - 2 * scrollBar,
             qPrintable(QStringLiteral("%1 px wide, not about %2").arg(width).arg(wrap)));
  }
};

TARVELO_GUI_TEST_MAIN(DialogFitTest)
#include "dialog_fit_test.moc"
