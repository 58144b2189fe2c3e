#include "app/start_up.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <exception>

#include "app/Unit1.h"
#include "app/error_display.h"
#include "components/application.h"

namespace app {
namespace {

// Every size of the icon in folder, smallest first: the desktop picks the
// one that fits where it shows it (title bar, task bar, window switcher).
QIcon IconSizes(const QString& folder) {
  QIcon icon;
  const QFileInfoList images =
      QDir(folder).entryInfoList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
  for (const QFileInfo& image : images) icon.addFile(image.filePath());
  return icon;
}

}  // namespace

void InstallQtTranslations() {
  const QLocale locale;  // the user's, from LANGUAGE, LC_ALL, LC_MESSAGES and LANG
  // Debian's catalogs first; ours (a Qt resource) for the languages they lack.
  const QString folders[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                             QStringLiteral(":/translations")};
  for (const QString& folder : folders) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
        QCoreApplication::installTranslator(translator)) {
      return;
    }
    delete translator;
  }
}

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
    InstallQtTranslations();
    QApplication::setWindowIcon(IconSizes(identity.iconFolder));
    QApplication::setApplicationVersion(identity.version);
    QGuiApplication::setDesktopFileName(identity.desktopFileName);
    return RunApplication(application, [&application] { application.CreateForm(Form1); });
  } catch (...) {
    ShowStartUpFailure(std::current_exception());
    return 1;
  }
}

}  // namespace app
