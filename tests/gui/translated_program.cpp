// The program as it starts, translations and all, showing what Qt draws in
// it and writing the texts down, for translations_test.sh: the context menu
// of a bound field and of the output area, the save dialog opened by «Сними»
// with the type its list gives numbers.txt of the current folder, and its
// file list's menu, and the box that «Почни» shows for a bound that is no
// number. One line a thing, "what: text|text|...", then the program is
// closed as a user would.
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <functional>
#include <optional>

#include "app/Unit1.h"
#include "app/start_up.h"
#include "components/qt/application.h"
#include "components/qt/qt_translations.h"
#include "gui_test_support.h"

namespace {

// The file list's column of types.
constexpr int kTypeColumn = 2;

void Say(const char* what, const QStringList& texts) {
  std::printf("%s: %s\n", what, qUtf8Printable(texts.join(u'|')));
  std::fflush(stdout);
}

// The menu's entries without their shortcuts; separators left out.
QStringList Entries(const QMenu& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions()) {
    if (!action->isSeparator()) texts.append(action->text().section(u'\t', 0, 0));
  }
  return texts;
}

// Right-clicks widget (its middle, or at, in a scroll area's viewport) and
// writes down the menu that opens, then closes it. The menu may run its own
// loop (a line edit's does): it is read from a timer, inside that loop.
void ReadContextMenu(const char* what, QWidget* widget, std::optional<QPoint> at = {}) {
  QTimer poll;
  poll.setInterval(10);
  bool seen = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || !menu->isVisible()) return;
    poll.stop();
    seen = true;
    Say(what, Entries(*menu));
    menu->close();
  });
  poll.start();
  // A scroll area takes a mouse's right click on its viewport.
  auto* area = qobject_cast<QAbstractScrollArea*>(widget);
  QWidget* target = area != nullptr ? area->viewport() : widget;
  const QPoint point = at.value_or(target->rect().center());
  QContextMenuEvent event(QContextMenuEvent::Mouse, point, target->mapToGlobal(point));
  QApplication::sendEvent(target, &event);
  while (!seen) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void ReadSaveDialog(app::TForm1& form) {
  gui_test::OnNextModal<QFileDialog> reader([](QFileDialog& dialog) {
    QStringList buttons;
    if (const auto* box = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) {
      for (const QAbstractButton* button : box->buttons()) buttons.append(button->text());
    }
    Say("dialog buttons", buttons);
    QStringList labels;
    for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
      const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
      labels.append(label != nullptr ? label->text() : QString());
    }
    Say("dialog labels", labels);
    QStringList columns;
    if (const auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("treeView"))) {
      const QAbstractItemModel* model = list->model();
      for (int column = 0; column < model->columnCount(); ++column) {
        columns.append(model->headerData(column, Qt::Horizontal).toString());
      }
    }
    Say("dialog columns", columns);
    // The type the list gives a listing's file, and whether its column shows
    // the name whole, once the list has it.
    const auto* files = dialog.findChild<QFileSystemModel*>();
    const auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    const QString file = QDir::current().filePath(QStringLiteral("numbers.txt"));
    if (files != nullptr && details != nullptr) {
      QString type;
      const bool whole = QTest::qWaitFor(
          [&] {
            const QModelIndex index = files->index(file, kTypeColumn);
            type = files->data(index).toString();
            return !type.isEmpty() &&
                   details->columnWidth(kTypeColumn) >= details->sizeHintForIndex(index).width();
          },
          60000);
      Say("dialog file type", {type, whole ? QStringLiteral("whole") : QStringLiteral("cut")});
    }
    // The file list's own menu, in whichever view the dialog shows, on the
    // file: it has entries for the file. The list fills from a thread of its
    // own, so the file is waited for above.
    for (auto* view : dialog.findChildren<QAbstractItemView*>()) {
      if (view->isVisible() && (view->objectName() == QStringLiteral("treeView") ||
                                view->objectName() == QStringLiteral("listView"))) {
        const QModelIndex index = files != nullptr ? files->index(file) : QModelIndex();
        ReadContextMenu("dialog list menu", view, view->visualRect(index).center());
        break;
      }
    }
    dialog.reject();
  });
  QTest::mouseClick(form.Button2, Qt::LeftButton);  // returns once the dialog is gone
}

void ReadErrorBox(app::TForm1& form) {
  gui_test::BoxWatcher watcher;
  form.Edit1->setText(QStringLiteral("abc"));
  QTest::mouseClick(form.Button1, Qt::LeftButton);  // returns once the box is gone
  Say("box text", {watcher.seen.text});
  Say("box button", {watcher.seen.buttonText});
}

}  // namespace

int main(int /*argc*/, char* argv[]) {
  components::TApplication application(argv[0]);
  components::InstallQtTranslations();
  QTimer::singleShot(0, [] {
    app::TForm1& form = *app::Form1;
    ReadContextMenu("field menu", form.Edit1);
    ReadContextMenu("output menu", form.re1);
    ReadSaveDialog(form);
    ReadErrorBox(form);
    QTest::mouseClick(form.Button3, Qt::LeftButton);  // «Излез»
  });
  return app::RunApplication(application, [&application] { application.CreateForm(app::Form1); });
}
