#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "components/form_description/read_error.h"

namespace components {

// An element of an XML document, with entities and character references
// resolved and line ends made "\n".
struct XmlElement {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;  // in document order
  std::vector<XmlElement> children;
  // All character data directly inside the element, CDATA included, the
  // blanks between its children too.
  std::string text;
  TextPosition at;      // of its "<"
  TextPosition textAt;  // of the first text that is not blank, if any

  // The attribute's value; nullptr when the element has none of that name.
  const std::string* Attribute(std::string_view attributeName) const;
  bool HasText() const { return text.find_first_not_of(" \t\n") != std::string::npos; }
};

// Reads a whole document in UTF-8 and returns its root element. Takes the
// part of XML that hand-written and generated descriptions use: an optional
// byte order mark and XML declaration, elements, attributes in either
// quotes, text, CDATA sections, comments, the five predefined entities and
// character references. Anything else, a document type declaration (and so
// any entity of its own) or a processing instruction among them, is refused,
// as is text that is not well-formed or not valid UTF-8: EReadError,
// naming the source, the line and the column.
XmlElement ReadXml(std::string_view document, std::string_view source = {});

}  // namespace components
