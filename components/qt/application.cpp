#include "components/qt/application.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "components/error_text.h"
#include "components/qt/form.h"
#include "components/qt/qt_translations.h"
#include "components/qt/session_end_watcher.h"
#include "components/qt/window_icon.h"

namespace components {

namespace {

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
  sessionEnd_ = std::make_unique<SessionEndWatcher>(qt_.get(), [this] {
    if (TForm* form = MainForm()) form->Close();
  });
}

TApplication::~TApplication() {
  sessionEnd_.reset();
  ReleaseMainForm();  // the windows go before Qt's application object
}

void TApplication::Initialize(const ProgramIdentity& identity) {
  InstallQtTranslations();
  iconFolder_ = QString::fromStdString(identity.icon);
  SetFirstWindowIcon(iconFolder_);
  QApplication::setApplicationVersion(QString::fromStdString(identity.version));
  QGuiApplication::setDesktopFileName(QString::fromStdString(identity.desktopFileName));
}

void TApplication::SetTitle(const std::string& title) {
  QApplication::setApplicationDisplayName(QString::fromStdString(title));
}

std::string TApplication::Title() const {
  return QApplication::applicationDisplayName().toStdString();
}

int TApplication::Run() {
  if (TForm* form = MainForm()) {
    form->Show();
    if (!iconFolder_.isEmpty()) CompleteWindowIconAfterFirstPaint(*form, iconFolder_);
  }
  return QApplication::exec();
}

}  // namespace components
