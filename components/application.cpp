#include "components/application.h"

#include <QFileInfo>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "components/error_text.h"
#include "components/form.h"
#include "components/session_end_watcher.h"

namespace components {

TApplication* TApplication::instance_ = nullptr;

const char* EPlatformError::ClassName() const noexcept { return "EPlatformError"; }

namespace {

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

}  // namespace

TApplication::TApplication(const char* programName) {
  if (PlatformNeedsDisplay() && !HaveDisplay()) {
    throw EPlatformError("No display to show the window on: DISPLAY is not set");
  }
  argv_[0] = const_cast<char*>(programName);
  SkipDesktopPortalWithoutSessionBus();
  previousHandler = qInstallMessageHandler(StartUpMessageHandler);
  qt_ = std::make_unique<QApplication>(argc_, argv_);
  qInstallMessageHandler(previousHandler);
  instance_ = this;
  sessionEnd_ = std::make_unique<SessionEndWatcher>(qt_.get(), [this] {
    if (mainForm_) mainForm_->Close();
  });
}

TApplication::~TApplication() {
  sessionEnd_.reset();
  mainForm_.reset();  // the windows go before the application object
  if (forgetMainForm_) forgetMainForm_();
  instance_ = nullptr;
}

void TApplication::SetTitle(const QString& title) {
  QApplication::setApplicationDisplayName(title);
}

QString TApplication::Title() const { return QApplication::applicationDisplayName(); }

void TApplication::Adopt(std::unique_ptr<TForm> form, std::function<void()> forget) {
  // Only one form is ever made; a second would need an owner list.
  Q_ASSERT(!mainForm_);
  mainForm_ = std::move(form);
  forgetMainForm_ = std::move(forget);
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

}  // namespace components
