#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "components/win32/control.h"
#include "components/win32/form.h"
#include "components/win32/object.h"

namespace components {

// What the form reader needs of the Win32 back end
// (components/form_reader.cpp).

// The description's text: from the file it names, else from the
// executable's RCDATA resource of that name. Throws EReadError.
std::string LoadFormDescription(const std::string& description);

void NameComponent(TObject& component, const std::string& name);
TObject* FindComponent(const TForm& form, const std::string& name);

// Owned by the form; a control's window stands in it.
template <typename Component>
Component* CreateComponent(TForm& form) {
  if constexpr (std::is_base_of_v<TControl, Component>) {
    return form.Own(std::make_unique<Component>(form));
  } else {
    return form.Own(std::make_unique<Component>());
  }
}

bool TakesFocus(TObject& component);
// The tab order is the order of the windows among their siblings; each
// label goes just before the control it names (its caption the control's
// accessible name), where screen readers look for a field's name.
void SetTabOrder(TForm& form, const std::vector<TObject*>& order);

}  // namespace components
