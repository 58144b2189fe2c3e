#include "app/error_display.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringView>
#include <cstdio>
#include <utility>

#include "components/application.h"
#include "listing/errors.h"

namespace app {

QString WithClosingPeriod(QString message) {
  if (message.isEmpty()) return message;
  // The last character, surrogate pairs taken whole.
  const QStringView text(message);
  char32_t last = text.back().unicode();
  if (text.size() >= 2 && QChar::isLowSurrogate(last) && text[text.size() - 2].isHighSurrogate()) {
    last = QChar::surrogateToUcs4(text[text.size() - 2], text.back());
  }
  if (last > U'.') message += u'.';
  return message;
}

bool IsSilent(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const listing::ECancelled&) {
    return true;
  } catch (...) {
    return false;
  }
}

void ShowErrorBox(std::exception_ptr error) {
  // The user stopped the command: there is nothing to tell.
  if (IsSilent(error)) return;
  QMessageBox box(QMessageBox::Critical, components::TApplication::Instance()->Title(),
                  WithClosingPeriod(components::ErrorMessage(error)), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

void ShowStartUpFailure(std::exception_ptr error) noexcept {
  try {
    const QString text = QStringLiteral("%1: %2").arg(components::ErrorClassName(error),
                                                      WithClosingPeriod(components::ErrorMessage(error)));
    std::fprintf(stderr, "Application Error: %s\n", qUtf8Printable(text));
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
      QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"), text, QMessageBox::Ok);
      box.exec();
    }
  } catch (...) {
    std::fputs("Application Error\n", stderr);
  }
}

}  // namespace app
