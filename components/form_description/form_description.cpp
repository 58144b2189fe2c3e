/*
 * Turns the element tree from ReadXml into a FormDescription and checks its structure on the way.
 * A Parser walks down from <ui>: Read sorts out the top-level parts, ReadWidget recurses through
 * the widgets, and ReadProperty passes its value to ReadValue, which picks the variant's
 * alternative. Token, ReadNumber, ReadFields and their like do the checks at the leaves. The first
 * fault throws through FailAt with its place, so no partial description comes back. The set of
 * widget names spans the whole tree, so a Parser serves one description.
 */
#include "components/form_description/form_description.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "components/form_description/xml_reader.h"

namespace components {
namespace {

std::string Tag(std::string_view name) { return "<" + std::string(name) + ">"; }

class Parser {
 public:
  explicit Parser(std::string_view source) : source_(source) {}

  // The parts are first found and only then read, so they may come in any order, and a missing
  // <class> or <widget> is reported before a fault inside another part. The pointers refer into
  // ui.children, which must stay unchanged meanwhile.
  FormDescription Read(const XmlElement& ui) {
    if (ui.name != "ui") FailAt(ui.at, "expected <ui>, found " + Tag(ui.name));
    RefuseText(ui);
    const XmlElement* formClass = nullptr;
    const XmlElement* form = nullptr;
    const XmlElement* tabStops = nullptr;
    const XmlElement* connections = nullptr;
    for (const XmlElement& part : ui.children) {
      if (part.name == "class") {
        TakeOnce(formClass, part);
      } else if (part.name == "widget") {
        TakeOnce(form, part);
      } else if (part.name == "tabstops") {
        TakeOnce(tabStops, part);
      } else if (part.name == "connections") {
        TakeOnce(connections, part);
      }
      // Anything else (custom widgets, resources, layout defaults) serves
      // the designer only.
    }
    if (formClass == nullptr) FailAt(ui.at, "<ui> lacks <class>");
    if (form == nullptr) FailAt(ui.at, "<ui> lacks <widget>");

    FormDescription description;
    description.source = source_;
    description.formClass = Token(*formClass);
    description.form = ReadWidget(*form);
    if (tabStops != nullptr) description.tabStops = ReadTabStops(*tabStops);
    if (connections != nullptr) description.connections = ReadConnections(*connections);
    return description;
  }

 private:
  [[noreturn]] void FailAt(TextPosition at, std::string_view what) const {
    ThrowReadError(source_, at, what);
  }

  // A null pointer means the part has not been seen yet; the error is placed at the second
  // occurrence.
  void TakeOnce(const XmlElement*& taken, const XmlElement& part) const {
    if (taken != nullptr) FailAt(part.at, "<ui> holds a second " + Tag(part.name));
    taken = &part;
  }

  // An element that holds elements only, blanks aside.
  void RefuseText(const XmlElement& element) const {
    if (element.HasText()) FailAt(element.textAt, "text is not allowed in " + Tag(element.name));
  }

  // An element that holds text only.
  const std::string& Text(const XmlElement& element) const {
    if (!element.children.empty()) {
      FailAt(element.children.front().at,
             Tag(element.name) + " holds text, not " + Tag(element.children.front().name));
    }
    return element.text;
  }

  // A name or a keyword: the text without the blanks around it, never empty.
  std::string Token(const XmlElement& element) const {
    const std::string& text = Text(element);
    // "\r" is not in the list because the XML reader turns line ends into "\n". For "  12\n" first
    // is 2 and the last non-blank is at 3, so 3 + 1 - 2 = 2 characters remain: "12".
    const std::size_t first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos) FailAt(element.at, Tag(element.name) + " is empty");
    return text.substr(first, text.find_last_not_of(" \t\n") + 1 - first);
  }

  const std::string& RequiredAttribute(const XmlElement& element, std::string_view name) const {
    const std::string* value = element.Attribute(name);
    if (value == nullptr || value->empty()) {
      FailAt(element.at, Tag(element.name) + " needs a '" + std::string(name) + "' attribute");
    }
    return *value;
  }

  std::int64_t ReadNumber(const XmlElement& element) const {
    const std::string text = Token(element);
    std::int64_t number = 0;
    // from_chars accepts a leading minus but no plus sign. It stops at the first character it
    // cannot use, so "12px" ends two characters in and is refused below for not reaching the end
    // of the text.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error == std::errc::result_out_of_range) {
      FailAt(element.at, "the number " + text + " is out of range");
    }
    if (error != std::errc() || end != text.data() + text.size()) {
      FailAt(element.at, "'" + text + "' is not a number");
    }
    return number;
  }

  bool ReadBool(const XmlElement& element) const {
    const std::string text = Token(element);
    if (text == "true") return true;
    if (text == "false") return false;
    FailAt(element.at, "'" + text + "' is not a bool: true or false");
  }

  // The fields of a compound value, each of them allowed once.
  using Fields = std::map<std::string, const XmlElement*, std::less<>>;

  // Refuses unknown and repeated fields but not missing ones, which Required reports when a caller
  // asks for them. The map points at the children of value, so value must outlive it.
  Fields ReadFields(const XmlElement& value, std::initializer_list<std::string_view> names) const {
    RefuseText(value);
    Fields fields;
    for (const XmlElement& field : value.children) {
      if (std::find(names.begin(), names.end(), field.name) == names.end()) {
        FailAt(field.at, Tag(value.name) + " has no field " + Tag(field.name));
      }
      // emplace keeps the first entry and returns false for a name already there.
      if (!fields.emplace(field.name, &field).second) {
        FailAt(field.at, Tag(value.name) + " gives " + Tag(field.name) + " twice");
      }
    }
    return fields;
  }

  const XmlElement& Required(const Fields& fields, const XmlElement& value,
                             std::string_view name) const {
    const auto found = fields.find(name);
    if (found == fields.end()) FailAt(value.at, Tag(value.name) + " lacks " + Tag(name));
    return *found->second;
  }

  std::int64_t RequiredNumber(const Fields& fields, const XmlElement& value,
                              std::string_view name) const {
    return ReadNumber(Required(fields, value, name));
  }

  FontValue ReadFont(const XmlElement& value) const {
    FontValue font;
    // The map yields the fields in alphabetical order, not document order; this does not matter,
    // as each one sets its own member. Fields not given stay empty.
    for (const auto& [name, field] : ReadFields(value, {"family", "pointsize", "weight", "bold",
                                                        "italic", "underline", "strikeout"})) {
      if (name == "family") {
        // Text rather than Token: the family is kept as written, so an empty <family> gives a
        // present but empty string, unlike an absent one.
        font.family = Text(*field);
      } else if (name == "pointsize") {
        font.pointSize = ReadNumber(*field);
      } else if (name == "weight") {
        font.weight = ReadNumber(*field);
      } else if (name == "bold") {
        font.bold = ReadBool(*field);
      } else if (name == "italic") {
        font.italic = ReadBool(*field);
      } else if (name == "underline") {
        font.underline = ReadBool(*field);
      } else {
        // Only "strikeout" can arrive here, since ReadFields has refused every name outside the
        // list.
        font.strikeOut = ReadBool(*field);
      }
    }
    return font;
  }

  PropertyValue ReadValue(const XmlElement& value) const {
    const std::string& kind = value.name;
    // A string keeps its blanks and may be empty, whereas the enum, set, number and bool kinds go
    // through Token, which trims and refuses empty text.
    if (kind == "string") return Text(value);
    if (kind == "number") return ReadNumber(value);
    if (kind == "bool") return ReadBool(value);
    // The wrapper types keep an enum and a set apart from a plain string in the variant, though
    // each holds just text.
    if (kind == "enum") return EnumValue{Token(value)};
    if (kind == "set") return SetValue{Token(value)};
    if (kind == "rect") {
      const Fields fields = ReadFields(value, {"x", "y", "width", "height"});
      // Braces evaluate from left to right, so when several fields are missing the first in this
      // order is reported.
      return RectValue{RequiredNumber(fields, value, "x"), RequiredNumber(fields, value, "y"),
                       RequiredNumber(fields, value, "width"),
                       RequiredNumber(fields, value, "height")};
    }
    if (kind == "size") {
      const Fields fields = ReadFields(value, {"width", "height"});
      return SizeValue{RequiredNumber(fields, value, "width"),
                       RequiredNumber(fields, value, "height")};
    }
    if (kind == "font") return ReadFont(value);
    FailAt(value.at, "unknown kind of value " + Tag(kind));
  }

  Property ReadProperty(const XmlElement& element) const {
    Property property;
    property.at = element.at;
    property.name = RequiredAttribute(element, "name");
    // Without the attribute, the default of true in Property stands.
    if (const std::string* stdset = element.Attribute("stdset")) {
      if (*stdset != "0" && *stdset != "1") {
        FailAt(element.at, "stdset is 0 or 1, not '" + *stdset + "'");
      }
      property.stdset = *stdset == "1";
    }
    RefuseText(element);
    if (element.children.empty()) FailAt(element.at, "property " + property.name + " has no value");
    if (element.children.size() > 1) {
      // The place given is that of the second value, the first one too many.
      FailAt(element.children[1].at, "property " + property.name + " has more than one value");
    }
    property.value = ReadValue(element.children.front());
    return property;
  }

  // Not const, because it records names in names_. A widget's name is entered before its children
  // are read, so a child that repeats its parent's name is refused at the child. The depth of the
  // recursion is bounded by the nesting limit of ReadXml.
  Widget ReadWidget(const XmlElement& element) {
    RefuseText(element);
    Widget widget;
    widget.at = element.at;
    widget.className = RequiredAttribute(element, "class");
    widget.name = RequiredAttribute(element, "name");
    if (!names_.insert(widget.name).second) {
      FailAt(element.at, "a second widget is named " + widget.name);
    }
    for (const XmlElement& part : element.children) {
      if (part.name == "property") {
        Property property = ReadProperty(part);
        // Must come before the push_back, which moves the name out of property; Find sees only the
        // properties stored so far.
        if (widget.Find(property.name) != nullptr) {
          FailAt(part.at, widget.name + " sets " + property.name + " twice");
        }
        widget.properties.push_back(std::move(property));
      } else if (part.name == "widget") {
        widget.children.push_back(ReadWidget(part));
      } else {
        // Stricter than <ui>, which skips parts it does not know: a layout inside a widget, for
        // instance, is an error.
        FailAt(part.at, "<widget> cannot hold " + Tag(part.name));
      }
    }
    return widget;
  }

  std::vector<TabStop> ReadTabStops(const XmlElement& element) const {
    RefuseText(element);
    std::vector<TabStop> tabStops;
    for (const XmlElement& tabStop : element.children) {
      if (tabStop.name != "tabstop")
        FailAt(tabStop.at, "<tabstops> cannot hold " + Tag(tabStop.name));
      // The place is kept with the name because the name is not checked against the widgets here.
      tabStops.push_back({Token(tabStop), tabStop.at});
    }
    return tabStops;
  }

  std::vector<Connection> ReadConnections(const XmlElement& element) const {
    RefuseText(element);
    std::vector<Connection> connections;
    for (const XmlElement& connection : element.children) {
      if (connection.name != "connection") {
        FailAt(connection.at, "<connections> cannot hold " + Tag(connection.name));
      }
      // <hints> places the arrow in the designer.
      const Fields fields =
          ReadFields(connection, {"sender", "signal", "receiver", "slot", "hints"});
      // <hints> is accepted by ReadFields but not stored. The signal and slot keep their parameter
      // lists, as in "clicked()".
      connections.push_back({Token(Required(fields, connection, "sender")),
                             Token(Required(fields, connection, "signal")),
                             Token(Required(fields, connection, "receiver")),
                             Token(Required(fields, connection, "slot")), connection.at});
    }
    return connections;
  }

  std::string_view source_;
  // Names of all widgets met so far, at any depth, for the uniqueness check in ReadWidget.
  std::set<std::string, std::less<>> names_;
};

}  // namespace

// The result points into properties, so adding to that vector may invalidate it.
const Property* Widget::Find(std::string_view propertyName) const {
  for (const Property& property : properties) {
    if (property.name == propertyName) return &property;
  }
  return nullptr;
}

// The temporary tree lives until the end of the full expression, so the element pointers used
// during Read stay valid; the description holds its own copies of the texts.
FormDescription ParseFormDescription(std::string_view uiText, std::string_view source) {
  return Parser(source).Read(ReadXml(uiText, source));
}

}  // namespace components
