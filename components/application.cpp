#include "components/application.h"

#include <QSocketNotifier>
#include <QtGlobal>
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

bool PlatformNeedsDisplay() {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  return platform.isEmpty() || platform.startsWith("xcb") || platform.startsWith("wayland");
}

bool HaveDisplay() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
  return true;
#endif
}

// Qt ends the process with abort() when its platform cannot start (a display
// that does not answer, for one). While the application object is being
// built, turn that into the start-up failure it is: one line on standard
// error and exit code 1, with no core dump.
QtMessageHandler previousHandler = nullptr;

void StartUpMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "Application Error: EPlatformError: %s\n", qUtf8Printable(text));
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (previousHandler != nullptr) previousHandler(type, context, text);
}

#ifdef TARVELO_HAVE_POSIX_SIGNALS
// The end of the desktop session reaches the program as SIGTERM or SIGHUP:
// it is a close request like any other. The handler only writes a byte; the
// loop reads it and closes the main window.
int sessionEndPipe[2] = {-1, -1};

extern "C" void OnSessionEndSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto ignored = ::write(sessionEndPipe[1], &byte, 1);
}
#endif

}  // namespace

TApplication::TApplication(const char* programName) {
  if (PlatformNeedsDisplay() && !HaveDisplay()) {
    throw EPlatformError("No display to show the window on: DISPLAY is not set");
  }
  argv_[0] = const_cast<char*>(programName);
  previousHandler = qInstallMessageHandler(StartUpMessageHandler);
  qt_ = std::make_unique<QApplication>(argc_, argv_);
  qInstallMessageHandler(previousHandler);
  instance_ = this;
  WatchForSessionEnd();
}

TApplication::~TApplication() {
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
  if (sessionEndPipe[0] >= 0 || ::pipe(sessionEndPipe) != 0) return;
  auto* notifier = new QSocketNotifier(sessionEndPipe[0], QSocketNotifier::Read, qt_.get());
  QObject::connect(notifier, &QSocketNotifier::activated, qt_.get(), [this] {
    char byte;
    [[maybe_unused]] const auto ignored = ::read(sessionEndPipe[0], &byte, 1);
    if (mainForm_) mainForm_->Close();
  });
  struct sigaction action = {};
  action.sa_handler = OnSessionEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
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
