#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

#include "components/application.h"
#include "components/handler_dispatch.h"

namespace gui_test {

// What a message box showed before the test dismissed it.
struct SeenBox {
  bool shown = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  QString buttonText;
  bool modal = false;
};

// While it lives, waits (from the event loop, so it works inside a box's
// own loop) for the next message box, writes down what it shows in seen
// and presses its OK button with Enter, as a user would.
class BoxWatcher {
 public:
  BoxWatcher() {
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      poll_.stop();
      seen.shown = true;
      seen.title = box->windowTitle();
      seen.text = box->text();
      seen.icon = box->icon();
      seen.buttons = box->buttons().size();
      seen.buttonText = box->buttons().isEmpty() ? QString() : box->buttons().first()->text();
      seen.modal = box->windowModality() == Qt::ApplicationModal;
      QTest::keyClick(box, Qt::Key_Enter);
    });
    poll_.start();
  }

  SeenBox seen;

 private:
  QTimer poll_;
};

// While it lives, waits (from the event loop, so it works inside a modal
// widget's own loop) for the next visible modal widget of class Modal and
// runs script on it, once. A script that stops early (a failed check)
// leaves the widget open: it is closed then, so that the test goes on.
template <typename Modal>
class OnNextModal {
 public:
  explicit OnNextModal(std::function<void(Modal&)> script) : script_(std::move(script)) {
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      auto* modal = qobject_cast<Modal*>(QApplication::activeModalWidget());
      if (modal == nullptr || !modal->isVisible()) return;
      poll_.stop();
      ran_ = true;
      QPointer<Modal> guarded(modal);
      script_(*modal);
      if (guarded && guarded->isVisible() && guarded == QApplication::activeModalWidget()) {
        guarded->close();
      }
    });
    poll_.start();
  }

  bool Ran() const { return ran_; }

 private:
  std::function<void(Modal&)> script_;
  bool ran_ = false;
  QTimer poll_;
};

}  // namespace gui_test

// A test executable's main: one application object for all its tests, as
// the program has, on the offscreen platform unless told otherwise.
#define TARVELO_GUI_TEST_MAIN(TestClass)                             \
  int main(int argc, char* argv[]) {                                 \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {            \
      qputenv("QT_QPA_PLATFORM", "offscreen");                       \
    }                                                                \
    components::TApplication application(argv[0]);                  \
    TestClass test;                                                  \
    return QTest::qExec(&test, argc, argv);                          \
  }
