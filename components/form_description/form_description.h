#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "components/form_description/read_error.h"

namespace components {

// A form description as plain data, read from a Qt Designer form (.ui) of
// the kind the program's forms are: what it says and where it says it, with
// nothing looked up yet. Whoever builds the window checks the classes,
// properties and handlers it names, and can name the place of any that does
// not exist through ThrowReadError(description.source, thing.at, ...).

struct RectValue {
  std::int64_t x, y, width, height;
  friend bool operator==(const RectValue&, const RectValue&) = default;
};

struct SizeValue {
  std::int64_t width, height;
  friend bool operator==(const SizeValue&, const SizeValue&) = default;
};

// Only the fields the description gives.
struct FontValue {
  std::optional<std::string> family = {};
  std::optional<std::int64_t> pointSize = {};
  std::optional<std::int64_t> weight = {};
  std::optional<bool> bold = {}, italic = {}, underline = {}, strikeOut = {};
  friend bool operator==(const FontValue&, const FontValue&) = default;
};

// An enumeration value as written, with its scope: "TRichEdit::ssBoth".
struct EnumValue {
  std::string name;
  friend bool operator==(const EnumValue&, const EnumValue&) = default;
};

// A set as written, its members joined by "|".
struct SetValue {
  std::string members;
  friend bool operator==(const SetValue&, const SetValue&) = default;
};

// <string> (UTF-8, as written), <number>, <bool>, <enum>, <set>, <rect>,
// <size>, <font>.
using PropertyValue = std::variant<std::string, std::int64_t, bool, EnumValue, SetValue, RectValue,
                                   SizeValue, FontValue>;

struct Property {
  std::string name;
  // stdset="0" marks a property that is not one of Qt's own; true when absent.
  bool stdset = true;
  PropertyValue value;
  TextPosition at;
};

struct Widget {
  std::string className;
  std::string name;
  std::vector<Property> properties;  // in document order
  std::vector<Widget> children;      // in document order
  TextPosition at;

  // The property of that name; nullptr when the widget sets none.
  const Property* Find(std::string_view propertyName) const;
};

struct TabStop {
  std::string name;
  TextPosition at;
};

// signal and slot as written, with their parameter lists: "clicked()".
struct Connection {
  std::string sender, signal, receiver, slot;
  TextPosition at;
};

struct FormDescription {
  std::string source;     // the name messages give it
  std::string formClass;  // <class>
  Widget form;            // the one top-level <widget>
  std::vector<TabStop> tabStops;
  std::vector<Connection> connections;
};

// Reads a description: a <ui> with a <class>, one <widget> (widgets hold
// properties and widgets), and at most one <tabstops> and <connections>.
// Other elements of <ui>, which the designer keeps for itself, are skipped;
// anything unknown within those parts, or a value of a kind not listed at
// PropertyValue, is refused, as is any text that is not well-formed (see
// ReadXml): EReadError "<source>:<line>:<column>: <what is wrong>". Names
// are unique among a form's widgets, and a widget sets each property once.
FormDescription ParseFormDescription(std::string_view uiText, std::string_view source = {});

}  // namespace components
