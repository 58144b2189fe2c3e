/*
 * Registers a factory that gives Qt a plain widget interface with the Window role for a TForm.
 */
#include "components/qt/form_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "components/qt/form.h"

namespace components {
namespace {

QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
  if (className == QLatin1String(TForm::staticMetaObject.className())) {
    return new QAccessibleWidget(static_cast<TForm*>(object), QAccessible::Window);
  }
  return nullptr;
}

}  // namespace

// Each form's constructor calls this; the static local lets only the first call register.
void InstallFormAccessible() {
  static const bool installed = [] {
    QAccessible::installFactory(MakeInterface);
    return true;
  }();
  (void)installed;
}

}  // namespace components
