#include "app/start_up.h"

#include <QApplication>
#include <QIcon>
#include <QString>
#include <exception>

#include "app/Unit1.h"
#include "app/error_display.h"
#include "components/application.h"

namespace app {

int RunApplication(components::TApplication& application,
                   const std::function<void()>& createForms) {
  application.SetTitle(QStringLiteral("Тарвело"));
  application.SetExceptionDisplay(ShowErrorBox);
  try {
    createForms();
  } catch (...) {
    ShowStartUpFailure(std::current_exception());
    return 1;
  }
  return application.Run();
}

int RunProgram(const char* programName, const ProgramIdentity& identity) noexcept {
  try {
    components::TApplication application(programName);
    QApplication::setWindowIcon(QIcon(identity.iconPath));
    QApplication::setApplicationVersion(identity.version);
    QGuiApplication::setDesktopFileName(identity.desktopFileName);
    return RunApplication(application, [&application] { application.CreateForm(Form1); });
  } catch (...) {
    ShowStartUpFailure(std::current_exception());
    return 1;
  }
}

}  // namespace app
