#include "components/qt/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

namespace components {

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

}  // namespace components
