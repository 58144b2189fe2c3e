/*
 * Parses a restricted form of XML into a tree of XmlElement by recursive descent. ReadDocument
 * first checks all the characters, then reads an optional declaration and one root element, with
 * blanks and comments allowed around it. The reading methods share offset_, the byte being read,
 * and position_, its line and column for messages; Advance moves the two together. Plain text,
 * references and CDATA sections are appended to the text of the open element, and nested elements
 * to its children. Whatever is refused throws at once, so a caller gets a whole tree or none.
 */
#include "components/form_description/xml_reader.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "listing/utf8.h"

namespace components {
namespace {

// Far deeper than any form; it bounds the reader's recursion on hostile text.
constexpr int kMaxDepth = 256;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Names are ASCII as XML has them, and any character beyond ASCII, which
// takes in the letters of every script.
bool IsNameStart(char c) {
  // The cast matters where char is signed: bytes from 0x80 up would compare as negative. Lead and
  // continuation bytes both pass, so a name can be scanned byte by byte.
  return IsAsciiLetter(c) || c == '_' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

bool IsNameCharacter(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The characters a document may hold, literally or by reference.
bool IsXmlCharacter(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Fills the digits from the right, so Hex(0x1F, 4) gives "001F"; higher digits that do not fit are
// lost. Four are enough for the caller below, because the decoded characters XML refuses all lie
// at or below U+FFFF.
std::string Hex(std::uint32_t value, int digits) {
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) {
    text[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 0xF];
  }
  return text;
}

// Expects a character already checked with IsXmlCharacter. U+20AC, for example, takes the
// three-byte branch: its top bits 0x2 give E2, the next six bits 0x02 give 82 and the last six
// 0x2C give AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

struct Decoded {
  std::size_t length;  // 0: not a valid UTF-8 sequence
  char32_t character;
};

// The character that starts bytes. Strict: no overlong forms, no
// surrogates, nothing beyond U+10FFFF, no sequence cut short.
Decoded DecodeUtf8(std::string_view bytes) {
  // Reading past the end yields 0, which lies outside the range of a continuation byte, so a
  // sequence cut short fails the range test below. Empty input would pass for a one-byte NUL;
  // callers check AtEnd first.
  const auto byte = [bytes](std::size_t i) -> std::uint32_t {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
  };
  const std::uint32_t first = byte(0);
  if (first < 0x80) return {1, first};
  std::size_t length = 0;
  char32_t character = 0;
  std::uint32_t low = 0x80;   // the range of the second byte, which rules out
  std::uint32_t high = 0xBF;  // overlong forms, surrogates and too large values
  // Starts at C2 because C0 and C1 could only begin overlong forms of ASCII.
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    character = first & 0x1F;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    character = first & 0x0F;
    // E0 followed by less than A0 would encode something below U+0800, which fits in two bytes; ED
    // followed by A0 or more would be a surrogate, from U+D800 on.
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    character = first & 0x07;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return {0, 0};
  }
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint32_t next = byte(i);
    if (next < low || next > high) return {0, 0};
    // Only the second byte has a narrowed range; later ones may be anything from 80 to BF.
    low = 0x80;
    high = 0xBF;
    character = (character << 6) | (next & 0x3F);
  }
  return {length, character};
}

std::string Place(TextPosition at) {
  return std::to_string(at.line) + ":" + std::to_string(at.column);
}

class Reader {
 public:
  Reader(std::string_view document, std::string_view source) : text_(document), source_(source) {}

  XmlElement ReadDocument() {
    if (LookingAt(kByteOrderMark)) offset_ += kByteOrderMark.size();  // before the first column
    CheckCharacters();
    // The one place where a declaration is accepted; further on, RefuseOtherMarkup rejects it.
    if (AtDeclaration()) ReadDeclaration();
    SkipOutsideRoot();
    if (AtEnd()) Fail("the text holds no element");
    if (Peek() != '<') Fail("text before the root element");
    XmlElement root = ReadElement(1);
    SkipOutsideRoot();
    if (!AtEnd()) Fail(Peek() == '<' ? "a second root element" : "text after the root element");
    return root;
  }

 private:
  [[noreturn]] void FailAt(TextPosition at, std::string_view what) const {
    ThrowReadError(source_, at, what);
  }
  // Reports the current place. FailAt is for faults better shown where a construct began, such as
  // a comment that is not closed.
  [[noreturn]] void Fail(std::string_view what) const { FailAt(position_, what); }

  bool AtEnd() const { return offset_ >= text_.size(); }
  // '\0' at the end: the text can hold no NUL of its own.
  char Peek(std::size_t ahead = 0) const {
    return offset_ + ahead < text_.size() ? text_[offset_ + ahead] : '\0';
  }
  // substr throws when offset_ exceeds the size; Advance stops at the end, so that does not
  // happen.
  bool LookingAt(std::string_view what) const { return text_.substr(offset_).starts_with(what); }

  // count is in bytes, while the column grows only at bytes that start a character. In "\r\n" the
  // "\r" changes nothing and the "\n" starts the new line; a lone "\r" starts one itself. Moving
  // offset_ without this method would make later messages name the wrong place.
  void Advance(std::size_t count = 1) {
    for (; count > 0 && !AtEnd(); --count, ++offset_) {
      const char c = text_[offset_];
      // "\r\n" is one line end, counted at its "\n".
      const bool lineEnd = c == '\n' || (c == '\r' && Peek(1) != '\n');
      if (lineEnd) {
        ++position_.line;
        position_.column = 1;
      } else if (c != '\r' && listing::StartsCharacter(c)) {
        ++position_.column;
      }
    }
  }

  // Returns whether it skipped something, which lets callers insist on a blank between attributes.
  bool SkipBlanks() {
    const std::size_t start = offset_;
    while (IsBlank(Peek())) Advance();
    return offset_ != start;
  }

  // What stands at the current place, for messages.
  std::string Here() const {
    if (AtEnd()) return "the end of the text";
    if (Peek() == '\n' || Peek() == '\r') return "a line end";
    // Quotes the whole character, not just its first byte; CheckCharacters has made sure that it
    // decodes.
    return "'" + std::string(text_.substr(offset_, DecodeUtf8(text_.substr(offset_)).length)) + "'";
  }

  // Every byte is checked before any is read, so that the reader can take
  // the text for valid UTF-8 of allowed characters.
  void CheckCharacters() {
    const std::size_t start = offset_;
    while (!AtEnd()) {
      const Decoded decoded = DecodeUtf8(text_.substr(offset_));
      if (decoded.length == 0) {
        Fail("invalid UTF-8 (byte 0x" + Hex(static_cast<unsigned char>(Peek()), 2) + ")");
      }
      if (!IsXmlCharacter(decoded.character)) {
        Fail("character U+" + Hex(decoded.character, 4) + " is not allowed in XML");
      }
      Advance(decoded.length);
    }
    // Back to the saved start rather than to 0, so that a byte order mark stays skipped. The
    // position is reset as well because the check advanced it.
    offset_ = start;
    position_ = TextPosition{};
  }

  // The character after "<?xml" decides: "<?xml-stylesheet" is not a declaration and is refused
  // later as a processing instruction.
  bool AtDeclaration() const { return LookingAt("<?xml") && (IsBlank(Peek(5)) || Peek(5) == '?'); }

  // <?xml version="1.0" encoding="UTF-8" standalone="yes"?>, the last two
  // optional, in this order.
  void ReadDeclaration() {
    const TextPosition at = position_;
    Advance(5);
    static constexpr std::string_view kNames[] = {"version", "encoding", "standalone"};
    // Index of the first name still allowed. Searching from here enforces the order and rules out
    // repeats: after version it is 1, after standalone 3, so an encoding that follows is not
    // found.
    std::size_t next = 0;
    for (;;) {
      const bool blank = SkipBlanks();
      if (LookingAt("?>")) break;
      if (!blank) Fail("expected '?>' to end the XML declaration, found " + Here());
      const TextPosition nameAt = position_;
      const std::string name = ReadName();
      std::size_t index = next;
      while (index < std::size(kNames) && kNames[index] != name) ++index;
      // The second test makes version come first: with next at 0, only index 0 is accepted.
      if (index == std::size(kNames) || (next == 0 && index != 0)) {
        FailAt(nameAt, "'" + name + "' is out of place in the XML declaration");
      }
      next = index + 1;
      SkipBlanks();
      if (Peek() != '=') Fail("expected '=' after '" + name + "', found " + Here());
      Advance();
      SkipBlanks();
      const std::string value = ReadAttributeValue();
      if (name == "version" && value != "1.0") {
        FailAt(nameAt, "XML version '" + value + "' is not supported");
      }
      if (name == "encoding" && value != "UTF-8" && value != "utf-8") {
        FailAt(nameAt, "encoding '" + value + "' is not supported: the text must be UTF-8");
      }
      if (name == "standalone" && value != "yes" && value != "no") {
        FailAt(nameAt, "standalone must be 'yes' or 'no', not '" + value + "'");
      }
    }
    if (next == 0) FailAt(at, "the XML declaration lacks its version");
    Advance(2);
  }

  // Blanks and comments, which may stand before and after the root.
  void SkipOutsideRoot() {
    for (;;) {
      SkipBlanks();
      if (!LookingAt("<!--")) break;
      SkipComment();
    }
    // What remains is the end, an element or plain text, which ReadDocument tells apart.
    RefuseOtherMarkup();
  }

  // Markup beyond the part of XML this reader takes. A DOCTYPE could define
  // entities, and a description has no business expanding any.
  void RefuseOtherMarkup() const {
    // The specific forms are tested before "<?" and "<!", which would match them too and give a
    // vaguer message.
    if (LookingAt("<!DOCTYPE")) Fail("a DOCTYPE is not allowed");
    if (AtDeclaration()) Fail("the XML declaration must come first");
    if (LookingAt("<?")) Fail("processing instructions are not allowed");
    if (LookingAt("<!")) Fail("'<!' may start only a comment or a CDATA section");
  }

  void SkipComment() {
    const TextPosition at = position_;
    // The opening is passed before the end is looked for, so the dashes of "<!-->" do not count
    // twice and close the comment.
    Advance(4);
    for (;;) {
      if (AtEnd()) FailAt(at, "the comment is not closed");
      // Must precede the test for "--", with which "-->" also starts. A comment ending in "--->"
      // is refused by that test.
      if (LookingAt("-->")) break;
      if (LookingAt("--")) Fail("'--' is not allowed inside a comment");
      Advance();
    }
    Advance(3);
  }

  std::string ReadName() {
    if (!IsNameStart(Peek())) Fail("expected a name, found " + Here());
    const std::size_t start = offset_;
    while (IsNameCharacter(Peek())) Advance();
    return std::string(text_.substr(start, offset_ - start));
  }

  // One byte of text; "\r\n" and a lone "\r" read as "\n", as XML has it.
  void TakeByte(std::string& out) {
    if (Peek() == '\r') {
      out += '\n';
      Advance(LookingAt("\r\n") ? 2 : 1);
      return;
    }
    out += Peek();
    Advance();
  }

  // After "&": one of the five predefined entities or a character reference.
  void ReadReference(std::string& out) {
    const TextPosition at = position_;
    const std::size_t start = offset_;
    Advance();
    if (Peek() == '#') {
      Advance();
      const bool hex = Peek() == 'x';
      if (hex) Advance();
      // The cap keeps the sum within 32 bits: from 0x110000, one more hex digit gives at most
      // 0x110000F, which is capped again. "&#65;" goes through 6 to 65, the letter A.
      std::uint32_t value = 0;
      std::size_t digits = 0;
      for (;; Advance(), ++digits) {
        const char c = Peek();
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9') {
          digit = static_cast<std::uint32_t>(c - '0');
        } else if (hex && c >= 'a' && c <= 'f') {
          digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (hex && c >= 'A' && c <= 'F') {
          digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
          break;
        }
        // Anything past U+10FFFF is refused alike; stop before overflowing.
        value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + digit, 0x110000);
      }
      // No digits at all, as in "&#;" or "&#x;", is refused along with a missing semicolon.
      if (digits == 0 || Peek() != ';') {
        FailAt(at, "a character reference is '&#' and digits, or '&#x' and hex digits, then ';'");
      }
      Advance();
      // Also refuses "&#0;", so no NUL gets into the text this way.
      if (!IsXmlCharacter(value)) {
        FailAt(at, "'" + std::string(text_.substr(start, offset_ - start)) +
                       "' is not a character XML allows");
      }
      AppendUtf8(out, value);
      return;
    }
    if (!IsNameStart(Peek())) FailAt(at, "'&' must start a reference such as '&amp;'");
    const std::string name = ReadName();
    if (Peek() != ';') FailAt(at, "the reference '&" + name + "' lacks its ';'");
    Advance();
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    for (const auto& [entity, character] : kEntities) {
      if (name == entity) {
        // The character goes straight to the output and is not scanned again, so "&lt;" gives a
        // "<" that starts no tag.
        out += character;
        return;
      }
    }
    FailAt(at, "unknown entity '&" + name + ";': only &lt; &gt; &amp; &apos; &quot; are defined");
  }

  std::string ReadAttributeValue() {
    const char quote = Peek();
    // At the end of the text Peek gives '\0', which is no quote either, so that case fails here
    // too.
    if (quote != '"' && quote != '\'') Fail("expected a value in quotes, found " + Here());
    const TextPosition at = position_;
    Advance();
    std::string value;
    while (Peek() != quote) {
      if (AtEnd()) FailAt(at, "the attribute value is not closed");
      if (Peek() == '<') Fail("'<' is not allowed in an attribute value");
      // A blank written as a reference is kept as it is: "&#10;" gives a line end, while a line
      // end typed in the value becomes a space.
      if (Peek() == '&') {
        ReadReference(value);
      } else if (IsBlank(Peek())) {
        // Each blank, and each line end, reads as one space.
        value += ' ';
        Advance(LookingAt("\r\n") ? 2 : 1);
      } else {
        TakeByte(value);
      }
    }
    Advance();
    return value;
  }

  // Returns whether the tag was an empty-element tag, "<name ... />".
  bool ReadAttributes(XmlElement& element) {
    for (;;) {
      const bool blank = SkipBlanks();
      if (LookingAt("/>")) {
        Advance(2);
        return true;
      }
      if (Peek() == '>') {
        Advance();
        return false;
      }
      // Blanks are optional before the end of the tag but required before an attribute, so
      // a="1"b="2" is refused.
      if (!blank) Fail("expected '>' or '/>' to end <" + element.name + ">, found " + Here());
      const TextPosition at = position_;
      std::string name = ReadName();
      SkipBlanks();
      if (Peek() != '=') Fail("expected '=' after attribute '" + name + "', found " + Here());
      Advance();
      SkipBlanks();
      std::string value = ReadAttributeValue();
      // Looked up before the new pair is added, or the attribute would find itself.
      if (element.Attribute(name) != nullptr) {
        FailAt(at, "attribute '" + name + "' is given twice");
      }
      element.attributes.emplace_back(std::move(name), std::move(value));
    }
  }

  void ReadCData(std::string& out) {
    const TextPosition at = position_;
    Advance(9);  // "<![CDATA["
    for (;;) {
      if (AtEnd()) FailAt(at, "the CDATA section is not closed");
      if (LookingAt("]]>")) break;
      // "&" and "<" are ordinary characters here; only "]]>" ends the section.
      TakeByte(out);
    }
    Advance(3);
  }

  void ReadEndTag(const XmlElement& element) {
    const TextPosition at = position_;
    Advance(2);
    const std::string name = ReadName();
    // Comparing with the element that is open refuses crossed tags such as <a><b></a></b>.
    if (name != element.name) {
      FailAt(at, "</" + name + "> does not close <" + element.name + "> (opened at " +
                     Place(element.at) + ")");
    }
    SkipBlanks();
    if (Peek() != '>') Fail("expected '>' to end </" + name + ">, found " + Here());
    Advance();
  }

  XmlElement ReadElement(int depth) {
    XmlElement element;
    element.at = position_;
    Advance();  // "<"
    element.name = ReadName();
    // An empty-element tag has neither content nor an end tag, so reading stops here.
    if (ReadAttributes(element)) return element;
    bool textSeen = false;
    for (;;) {
      if (AtEnd()) FailAt(element.at, "<" + element.name + "> is not closed");
      // Tested before the general "<" below, which would take the end tag for a child. For the
      // same reason comments and CDATA sections come before "<!".
      if (LookingAt("</")) break;
      if (LookingAt("<!--")) {
        SkipComment();
        continue;
      }
      const TextPosition pieceAt = position_;
      // Remembers where this piece starts in the text, so that only what it adds is searched for
      // non-blanks. The first piece that adds one gives textAt; a child element adds nothing here.
      const std::size_t textBefore = element.text.size();
      if (LookingAt("<![CDATA[")) {
        ReadCData(element.text);
      } else if (LookingAt("<!") || LookingAt("<?")) {
        // Does not return: for text starting with "<!" or "<?" one of its tests throws, so the
        // loop cannot stand still.
        RefuseOtherMarkup();
      } else if (Peek() == '<') {
        // The root has depth 1, so 256 levels are accepted and a child at level 257 is refused
        // before the recursion enters it.
        if (depth == kMaxDepth) Fail("elements are nested too deep");
        element.children.push_back(ReadElement(depth + 1));
      } else if (Peek() == '&') {
        ReadReference(element.text);
      } else {
        if (LookingAt("]]>")) Fail("']]>' is not allowed in text");
        TakeByte(element.text);
      }
      if (!textSeen && element.text.find_first_not_of(" \t\n", textBefore) != std::string::npos) {
        element.textAt = pieceAt;
        textSeen = true;
      }
    }
    ReadEndTag(element);
    return element;
  }

  std::string_view text_;
  std::string_view source_;
  // Byte offset from 0 up to the size of the text; position_ is the line and column of the same
  // place.
  std::size_t offset_ = 0;
  TextPosition position_;
};

}  // namespace

// nullptr means the attribute is absent, which callers can tell from one given as empty. The
// pointer refers into attributes and may dangle once that list changes.
const std::string* XmlElement::Attribute(std::string_view attributeName) const {
  for (const auto& [name, value] : attributes) {
    if (name == attributeName) return &value;
  }
  return nullptr;
}

XmlElement ReadXml(std::string_view document, std::string_view source) {
  return Reader(document, source).ReadDocument();
}

}  // namespace components
