// The program as it starts, translations and all, showing what Qt draws in
// it and writing the texts down, for translations_test.sh: the context menu
// of a bound field and of the output area, the save dialog opened by «Сними»
// and its file list's menu, and the box that «Почни» shows for a bound that
// is no number. One line a thing, "what: text|text|...", then the program is
// closed as a user would.
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "app/Unit1.h"
#include "app/start_up.h"
#include "components/application.h"
#include "components/qt/qt_translations.h"
#include "gui_test_support.h"

namespace {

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

// Right-clicks widget and writes down the menu that opens, then closes it.
// The menu may run its own loop (a line edit's does): it is read from a
// timer, inside that loop.
void ReadContextMenu(const char* what, QWidget* widget) {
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
  const QPoint at = target->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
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
    // The file list's own menu, in whichever view the dialog shows, over a
    // file: the list fills from a thread of its own, so it is waited for.
    for (auto* view : dialog.findChildren<QAbstractItemView*>()) {
      if (view->isVisible() && (view->objectName() == QStringLiteral("treeView") ||
                                view->objectName() == QStringLiteral("listView"))) {
        const bool filled = QTest::qWaitFor(
            [view] { return view->indexAt(view->viewport()->rect().center()).isValid(); }, 60000);
        if (!filled) Say("dialog list", {QStringLiteral("still empty after a minute")});
        ReadContextMenu("dialog list menu", view);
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
