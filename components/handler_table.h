#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "components/object.h"

namespace components {

class TForm;

// A form's published handlers, by name: what a form description's
// connections are bound to when the form is built.
using TFormHandler = std::function<void(TForm& form, TObject* sender)>;
using THandlerTable = std::map<std::string, TFormHandler, std::less<>>;

template <typename Form>
THandlerTable Publish(
    std::initializer_list<std::pair<const char*, void (Form::*)(TObject*)>> handlers) {
  THandlerTable table;
  // Not a structured binding: clang before 16 cannot capture one.
  for (const auto& handler : handlers) {
    const auto method = handler.second;
    table.emplace(handler.first, [method](TForm& form, TObject* sender) {
      (static_cast<Form&>(form).*method)(sender);
    });
  }
  return table;
}

}  // namespace components
