/*
 * Supplies the Qt side of form reading: loading the description's text, naming and finding
 * components, and chaining controls into a tab order.
 */
#include "components/qt/form_reader_parts.h"

#include <QByteArray>
#include <QFile>

#include "components/form_description/read_error.h"

namespace components {

std::string LoadFormDescription(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    throw EReadError("Cannot read the form description " + path);
  }
  return file.readAll().toStdString();
}

void NameComponent(TObject& component, const std::string& name) {
  component.setObjectName(QString::fromStdString(name));
}

// Searches all levels below the form, not the form itself; null when nothing matches.
TObject* FindComponent(const TForm& form, const std::string& name) {
  return form.findChild<QObject*>(QString::fromStdString(name));
}

bool TakesFocus(TObject& component) { return qobject_cast<QWidget*>(&component) != nullptr; }

void SetTabOrder(TForm& /*form*/, const std::vector<TObject*>& order) {
  QWidget* previous = nullptr;
  for (TObject* component : order) {
    // The cast gives null for a component that is no widget, so order may hold only those
    // TakesFocus accepts.
    auto* control = qobject_cast<QWidget*>(component);
    if (previous != nullptr) QWidget::setTabOrder(previous, control);
    previous = control;
  }
}

}  // namespace components
