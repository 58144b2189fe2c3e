// Linked into a program whose start-up the bench times: when its first
// window is first exposed, and when the paint that Qt answers that with has
// been handed to the window system, it writes both times (CLOCK_MONOTONIC,
// in nanoseconds) to standard output and ends the process at once, so that
// nothing after the first paint is timed.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWindow>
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
    auto* window = qobject_cast<QWindow*>(watched);
    if (event->type() != QEvent::Expose || window == nullptr || !window->isExposed()) return false;
    // Qt paints a widget's window when it is exposed and hands the frame to
    // the window system before the event returns: so the expose is handled
    // here, to be timed, and the process ends.
    const long long exposed = Now();
    watched->event(event);
    const long long painted = Now();
    std::printf("exposed %lld\npainted %lld\n", exposed, painted);
    std::fflush(stdout);
    std::_Exit(0);
  }
};

void InstallFirstPaint() {
  QCoreApplication::instance()->installEventFilter(new FirstPaint(QCoreApplication::instance()));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallFirstPaint)
