#pragma once

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QString>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <utility>

#include "app/error_display.h"
#include "components/handler_dispatch.h"
#include "components/qt/application.h"

namespace gui_test {

// The application object as start-up leaves it: the program's title and its
// error display. For every test class's initTestCase.
inline void SetUpAsTheProgram() {
  components::TApplication::Instance()->SetTitle("Тарвело");
  components::TApplication::Instance()->SetExceptionDisplay(app::ShowErrorBox);
}

// For the checks that something does not happen, which only waiting a while
// can show: runs the event loop for ms milliseconds and tells whether
// happened() stayed false all that time.
inline bool NothingHappensWithin(int ms, const std::function<bool()>& happened) {
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < ms) {
    if (happened()) return false;
    QTest::qWait(5);
  }
  return !happened();
}

// What a message box showed before the test dismissed it.
struct SeenBox {
  bool shown = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  QString buttonText;
  bool modal = false;
  QString read;             // the message as a reader sees it on the screen
  bool whole = false;       // no part of it cut off: every line fits, the rest scrolls
  bool scrolls = false;     // taller than its place, it scrolls
  bool onScreen = false;    // the box, frame and all, inside the screen's free area
  bool okOnScreen = false;  // OK is shown, inside the box and the screen
};

// The box's message as its reader sees it, whether it is shown whole and
// whether it scrolls, from whichever visible widget shows it: Qt's label or
// a text view.
inline void ReadMessage(const QMessageBox& box, SeenBox& seen) {
  for (const auto* view : box.findChildren<QAbstractScrollArea*>()) {
    if (!view->isVisible()) continue;
    const auto* rich = qobject_cast<const QTextEdit*>(view);
    const auto* plain = qobject_cast<const QPlainTextEdit*>(view);
    if (rich == nullptr && plain == nullptr) continue;
    seen.read = rich != nullptr ? rich->toPlainText() : plain->toPlainText();
    const QScrollBar* down = view->verticalScrollBar();
    seen.scrolls = down->isVisible() && down->maximum() > 0;
    const bool linesFit = view->horizontalScrollBar()->maximum() == 0;
    const bool allShownOrScrolls = seen.scrolls || down->maximum() == 0;
    seen.whole = linesFit && allShownOrScrolls;
    return;
  }
  const auto* label = box.findChild<const QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label == nullptr || !label->isVisible()) return;
  const bool asRichText =
      label->textFormat() == Qt::RichText ||
      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
  if (asRichText) {
    QTextDocument shown;
    shown.setHtml(label->text());
    seen.read = shown.toPlainText();
  } else {
    seen.read = label->text();
  }
  const int needed =
      label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
  seen.whole = label->minimumSizeHint().width() <= label->width() && needed <= label->height();
}

inline void MeasureBox(const QMessageBox& box, SeenBox& seen) {
  const QRect screen = box.screen()->availableGeometry();
  seen.onScreen = screen.contains(box.frameGeometry());
  const QAbstractButton* ok = box.button(QMessageBox::Ok);
  seen.okOnScreen = ok != nullptr && ok->isVisible() &&
                    box.rect().contains(QRect(ok->mapTo(&box, QPoint(0, 0)), ok->size())) &&
                    screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()));
}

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
      seen.buttons = static_cast<int>(box->buttons().size());
      seen.buttonText = box->buttons().isEmpty() ? QString() : box->buttons().first()->text();
      seen.modal = box->windowModality() == Qt::ApplicationModal;
      ReadMessage(*box, seen);
      MeasureBox(*box, seen);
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
#define TARVELO_GUI_TEST_MAIN(TestClass)                  \
  int main(int argc, char* argv[]) {                      \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) { \
      qputenv("QT_QPA_PLATFORM", "offscreen");            \
    }                                                     \
    components::TApplication application(argv[0]);        \
    TestClass test;                                       \
    return QTest::qExec(&test, argc, argv);               \
  }
