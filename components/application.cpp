#include "components/application.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QMetaObject>
#include <QStringList>
#include <QtGlobal>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <typeinfo>
#include <utility>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif
#if __has_include(<unistd.h>)
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#define TARVELO_HAVE_POSIX_SIGNALS 1
#endif

#include "components/form.h"

namespace components {

TApplication* TApplication::instance_ = nullptr;

const char* EPlatformError::ClassName() const noexcept { return "EPlatformError"; }

namespace {

QString Demangled(const char* name) {
#if __has_include(<cxxabi.h>)
  int status = 0;
  char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  if (status == 0 && readable != nullptr) {
    QString result = QString::fromUtf8(readable);
    std::free(readable);
    return result;
  }
#endif
  return QString::fromUtf8(name);
}

// Why there is no display to open, naming what was looked for: the variable
// that names the display of each platform that QT_QPA_PLATFORM asks for, or
// of X11 and Wayland when it asks for none. Empty when one is named, or when
// the platform needs no display.
QString MissingDisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
  QStringList looked;
  for (const QByteArray& entry : (asked.isEmpty() ? QByteArray("xcb;wayland") : asked).split(';')) {
    const qsizetype options = entry.indexOf(':');
    const QByteArray name = options < 0 ? entry : entry.left(options);
    const char* variable = name.startsWith("xcb")       ? "DISPLAY"
                           : name.startsWith("wayland") ? "WAYLAND_DISPLAY"
                                                        : nullptr;
    if (variable == nullptr || !qEnvironmentVariableIsEmpty(variable)) return {};
    if (!looked.contains(QLatin1String(variable))) looked.append(QLatin1String(variable));
  }
  const QString unset =
      looked.size() == 1
          ? looked.first() + QStringLiteral(" is not set")
          : QStringLiteral("neither %1 is set").arg(looked.join(QStringLiteral(" nor ")));
  if (asked.isEmpty()) return QStringLiteral("No display to show the window on: ") + unset;
  return QStringLiteral("No display to show the window on: QT_QPA_PLATFORM asks for %1, and %2")
      .arg(QString::fromLocal8Bit(asked), unset);
#else
  return {};
#endif
}

// Newer Qt (6.8 on Debian 13, not 6.4 on Debian 12) asks the desktop portal
// over the session bus at start-up which version of its screenshot service it
// has (for picking colours); with no bus that question is never answered and
// never freed, which LeakSanitizer reports. Without a session bus there is no
// portal to ask, so Qt is told not to. A bus is there when its address is
// given or at its usual place.
void SkipDesktopPortalWithoutSessionBus() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  if (qEnvironmentVariableIsSet("QT_NO_XDG_DESKTOP_PORTAL") ||
      !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
    return;
  }
  const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtimeDir.isEmpty() && QFileInfo::exists(runtimeDir + QStringLiteral("/bus"))) return;
  qputenv("QT_NO_XDG_DESKTOP_PORTAL", "1");
#endif
}

// Qt ends the process with abort() when its platform cannot start (a display
// that does not answer, for one). While the application object is being
// built, turn that into the start-up failure it is: one line on standard
// error and exit code 1, with no core dump. What Qt warns of meanwhile is
// kept back: it goes into that line, and is passed on only if Qt starts.
QtMessageHandler previousHandler = nullptr;

struct HeldMessage {
  QtMsgType type;
  QByteArray category;
  QString text;
};
QList<HeldMessage> heldMessages;

bool QtWarned(QLatin1StringView words) {
  for (const HeldMessage& held : heldMessages) {
    if (held.text.contains(words)) return true;
  }
  return false;
}

// The failure in the user's terms: which display could not be opened, or
// which platform is not installed. Qt's own message ends with advice to
// reinstall the program, which is not what helps.
QString PlatformFailure(const QString& qtText) {
  QStringList reasons;
  if (QtWarned(QLatin1StringView("could not connect to display"))) {
    reasons.append(QStringLiteral("the X display \"%1\" (DISPLAY) cannot be opened: no X server "
                                  "answers there")
                       .arg(qEnvironmentVariable("DISPLAY")));
  }
  if (QtWarned(QLatin1StringView("Failed to create wl_display"))) {
    reasons.append(QStringLiteral("the Wayland display \"%1\" (WAYLAND_DISPLAY) cannot be opened: "
                                  "no compositor answers there")
                       .arg(qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"))));
  }
  const QLatin1StringView notFound("Could not find the Qt platform plugin \"");
  for (const HeldMessage& held : heldMessages) {
    const qsizetype at = held.text.indexOf(notFound);
    if (at < 0) continue;
    const QString name = held.text.mid(at + notFound.size()).section(u'"', 0, 0);
    reasons.append(QStringLiteral("Qt's platform \"%1\" is not installed").arg(name) +
                   (name.startsWith(QLatin1StringView("wayland"))
                        ? QStringLiteral(" (Debian's package qt6-wayland)")
                        : QString()));
  }
  // Ended with a full stop, as the messages of the other start-up failures are.
  if (!reasons.isEmpty()) {
    return QStringLiteral("Cannot show the window: ") + reasons.join(u"; ") + u'.';
  }
  QString said = qtText.section(u'\n', 0, 0);
  said.remove(QLatin1StringView(" Reinstalling the application may fix this problem."));
  return said.endsWith(u'.') ? said : said + u'.';
}

void StartUpMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "Application Error: EPlatformError: %s\n",
                 qUtf8Printable(PlatformFailure(text)));
    std::fflush(stderr);
    std::_Exit(1);
  }
  heldMessages.append({type, QByteArray(context.category), text});
}

void PassOnHeldMessages() {
  for (const HeldMessage& held : std::exchange(heldMessages, {})) {
    const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
    if (previousHandler != nullptr) {
      previousHandler(held.type, context, held.text);
    } else {
      qt_message_output(held.type, context, held.text);
    }
  }
}

#ifdef TARVELO_HAVE_POSIX_SIGNALS
// The end of the desktop session reaches the program as SIGTERM or SIGHUP:
// it is a close request like any other. The handler only writes a byte to a
// pipe. A watchdog thread reads it and hands the request to the message loop;
// when the program has not ended 1.5 s later (the loop's thread stuck in a
// system call, on a FIFO say), the watchdog ends it itself, with exit code 0
// as any close gives. A save cut short that way ends as a failed one would.
constexpr std::chrono::milliseconds kCloseGrace{1500};

int sessionEndPipe[2] = {-1, -1};  // made once, open for the process's life

extern "C" void OnSessionEndSignal(int) {
  const int savedErrno = errno;
  const char byte = 1;
  // The pipe does not block: when it is full, a request is pending anyway.
  [[maybe_unused]] const auto ignored = ::write(sessionEndPipe[1], &byte, 1);
  errno = savedErrno;
}

bool MakePipe(int (&ends)[2]) {
#ifdef __linux__
  return ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0;
#else
  if (::pipe(ends) != 0) return false;
  for (const int end : ends) {
    ::fcntl(end, F_SETFD, FD_CLOEXEC);
    ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
  }
  return true;
#endif
}

void Drain(int descriptor) {
  char bytes[64];
  while (::read(descriptor, bytes, sizeof bytes) > 0) {
  }
}

enum class Wake { kRequest, kStop, kTimeout };

// Waits for a close request or the order to stop, at most until deadline
// (none: for ever).
Wake WaitForRequest(int stopFd, std::chrono::steady_clock::time_point* deadline) {
  for (;;) {
    int timeout = -1;
    if (deadline != nullptr) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(
          *deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return Wake::kTimeout;
      timeout = static_cast<int>(left.count());
    }
    pollfd watched[2] = {{sessionEndPipe[0], POLLIN, 0}, {stopFd, POLLIN, 0}};
    const int ready = ::poll(watched, 2, timeout);
    if (ready < 0 && errno != EINTR) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));  // rare; do not spin
      continue;
    }
    if (ready <= 0) continue;
    if (watched[1].revents != 0) return Wake::kStop;
    if (watched[0].revents != 0) {
      Drain(sessionEndPipe[0]);
      return Wake::kRequest;
    }
  }
}
#endif

}  // namespace

TApplication::TApplication(const char* programName) {
  if (const QString missing = MissingDisplay(); !missing.isEmpty()) {
    throw EPlatformError(missing.toStdString());
  }
  argv_[0] = const_cast<char*>(programName);
  SkipDesktopPortalWithoutSessionBus();
  previousHandler = qInstallMessageHandler(StartUpMessageHandler);
  qt_ = std::make_unique<QApplication>(argc_, argv_);
  qInstallMessageHandler(previousHandler);
  PassOnHeldMessages();
  instance_ = this;
  WatchForSessionEnd();
}

TApplication::~TApplication() {
  StopWatchingForSessionEnd();
  mainForm_.reset();  // the windows go before the application object
  instance_ = nullptr;
}

void TApplication::SetTitle(const QString& title) { QApplication::setApplicationDisplayName(title); }

QString TApplication::Title() const { return QApplication::applicationDisplayName(); }

void TApplication::Adopt(std::unique_ptr<TForm> form) {
  // Only one form is ever made; a second would need an owner list.
  Q_ASSERT(!mainForm_);
  mainForm_ = std::move(form);
}

int TApplication::Run() {
  if (mainForm_) mainForm_->Show();
  return QApplication::exec();
}

void TApplication::SetExceptionDisplay(ExceptionDisplay display) { display_ = std::move(display); }

void TApplication::HandleException(std::exception_ptr error) noexcept {
  try {
    if (instance_ != nullptr && instance_->display_) {
      instance_->display_(error);
      return;
    }
  } catch (...) {
    error = std::current_exception();  // the display itself failed: say that instead
  }
  try {
    std::fprintf(stderr, "%s\n", qUtf8Printable(ErrorMessage(error)));
  } catch (...) {
    std::fputs("Unknown error\n", stderr);
  }
}

void TApplication::WatchForSessionEnd() {
#ifdef TARVELO_HAVE_POSIX_SIGNALS
  if (sessionEndPipe[0] < 0 && !MakePipe(sessionEndPipe)) return;
  if (!MakePipe(watchdogStop_)) return;
  watchdog_ = std::thread([this, stopFd = watchdogStop_[0]] { WatchSessionEndPipe(stopFd); });
  struct sigaction action = {};
  action.sa_handler = OnSessionEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
#endif
}

void TApplication::WatchSessionEndPipe([[maybe_unused]] int stopFd) {
#ifdef TARVELO_HAVE_POSIX_SIGNALS
  if (WaitForRequest(stopFd, nullptr) != Wake::kRequest) return;
  QMetaObject::invokeMethod(
      qt_.get(), [this] {
        if (mainForm_) mainForm_->Close();
      },
      Qt::QueuedConnection);
  // Further requests change nothing; only the end of the application
  // object stops the countdown.
  auto deadline = std::chrono::steady_clock::now() + kCloseGrace;
  for (;;) {
    switch (WaitForRequest(stopFd, &deadline)) {
      case Wake::kRequest:
        continue;
      case Wake::kStop:
        return;
      case Wake::kTimeout:
        ::_exit(0);
    }
  }
#endif
}

void TApplication::StopWatchingForSessionEnd() {
#ifdef TARVELO_HAVE_POSIX_SIGNALS
  if (watchdog_.joinable()) {
    const char byte = 0;
    [[maybe_unused]] const auto ignored = ::write(watchdogStop_[1], &byte, 1);
    watchdog_.join();
  }
  for (int& end : watchdogStop_) {
    if (end >= 0) ::close(std::exchange(end, -1));
  }
#endif
}

QString ErrorMessage(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const listing::Exception& e) {
    return QString::fromStdString(e.Message());
  } catch (const std::bad_alloc&) {
    return QStringLiteral("Out of memory");
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

QString ErrorClassName(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const listing::Exception& e) {
    return QString::fromUtf8(e.ClassName());
  } catch (const std::exception& e) {
    return Demangled(typeid(e).name());
  } catch (...) {
    return QStringLiteral("unknown exception");
  }
}

}  // namespace components
