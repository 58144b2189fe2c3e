#pragma once

#include <QWidget>
#include <string>
#include <type_traits>
#include <vector>

#include "components/qt/form.h"
#include "components/qt/object.h"

namespace components {

// What the form reader needs of Qt (components/form_reader.cpp).

// The description in the file it names. Throws EReadError.
std::string LoadFormDescription(const std::string& path);

void NameComponent(TObject& component, const std::string& name);
TObject* FindComponent(const TForm& form, const std::string& name);

// A control stands in the form's client area; a component without a place
// is owned by the form itself.
template <typename Component>
Component* CreateComponent(TForm& form) {
  if constexpr (std::is_base_of_v<QWidget, Component>) {
    return new Component(form.ClientArea());
  } else {
    return new Component(&form);
  }
}

bool TakesFocus(TObject& component);
void SetTabOrder(TForm& form, const std::vector<TObject*>& order);

}  // namespace components
