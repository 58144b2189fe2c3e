// Linked into a program whose start-up the bench times: when its first
// window is first exposed, and when its first paint has reached the window,
// it writes both times (CLOCK_MONOTONIC, in nanoseconds) to standard output
// and ends the process at once, so that nothing after the first paint is
// timed.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long Now() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

class FirstPaint : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose && exposed_ == 0) exposed_ = Now();
    if (event->type() == QEvent::Paint && !painted_ && qobject_cast<QWidget*>(watched)) {
      painted_ = true;
      // Once the paint that this event starts has been flushed to the window.
      QTimer::singleShot(0, [this] {
        const long long flushed = Now();
        std::printf("exposed %lld\npainted %lld\n", exposed_ != 0 ? exposed_ : flushed, flushed);
        std::fflush(stdout);
        std::_Exit(0);
      });
    }
    return false;
  }

 private:
  long long exposed_ = 0;
  bool painted_ = false;
};

void InstallFirstPaint() {
  QCoreApplication::instance()->installEventFilter(new FirstPaint(QCoreApplication::instance()));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaint)
