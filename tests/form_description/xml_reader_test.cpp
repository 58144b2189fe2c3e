/*
 * Pins down how ReadXml turns a text into a tree of XmlElement, or refuses it with an EReadError.
 * Malformed texts sit in a table, and one parameterised test compares the whole message for each
 * row, so the wording, line and column are all part of the contract. The plain tests then read
 * well-formed texts and check names, text, attributes, children and positions. Lines and columns
 * count from one, and columns count characters, not bytes.
 */
#include "components/form_description/xml_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace components {
namespace {

struct Malformed {
  // Must be a std::string, since two rows hold zero bytes. Those rows pass their length as well:
  // built from the bare literal, "<a>\0</a>" would end at the zero byte and be tested as "<a>".
  std::string text;
  std::string message;  // after "t.xml:"
};

// Adds nothing to the base class; it gives TEST_P and the table below a common suite name to meet
// under.
class ReadXmlRejects : public testing::TestWithParam<Malformed> {};

TEST_P(ReadXmlRejects, NamingThePlaceAndTheFault) {
  // The lambda needs no capture because GetParam() is static. The test fails if nothing is thrown,
  // if another type is thrown, or if the message differs by a single character. PrintToString
  // escapes control bytes, so a failing row stays readable in the log.
  EXPECT_THAT([] { return ReadXml(GetParam().text, "t.xml"); },
              testing::Throws<EReadError>(
                  testing::Property(&EReadError::Message, "t.xml:" + GetParam().message)))
      << "text: " << testing::PrintToString(GetParam().text);
}

// Each "<a>" takes three columns, so the 257th starts at 256 * 3 + 1 = 769, the column its row
// expects. 256 open elements must therefore pass without complaint. A change to the reader's limit
// means changing both this count and that column. Nothing is closed here, so the row also shows
// that depth is reported ahead of the missing end tags.
std::string NestedDeeperThanAllowed() {
  std::string text;
  for (int i = 0; i < 257; ++i) text += "<a>";
  return text;
}

// An element left open is reported where it starts, the innermost first; a wrong end tag is
// reported at that tag, with the opening place added. For example, in " Тарвело <b></Од>" the
// blank, seven letters and blank fill columns 1 to 9, so <b> is at 10 and </Од> at 13. A leading
// BOM takes no column. By default gtest names the cases by index, so a row inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadXmlRejects,
    testing::Values(
        // Elements that are not closed, or closed by the wrong end tag.
        Malformed{"<a><b></b>", "1:1: <a> is not closed"},
        Malformed{"<a>\n  <b>", "2:3: <b> is not closed"},
        Malformed{"<a><b></a>", "1:7: </a> does not close <b> (opened at 1:4)"},
        Malformed{"<a></a x>", "1:8: expected '>' to end </a>, found 'x'"},
        Malformed{"<a", "1:3: expected '>' or '/>' to end <a>, found the end of the text"},
        Malformed{"<1/>", "1:2: expected a name, found '1'"},
        Malformed{NestedDeeperThanAllowed(), "1:769: elements are nested too deep"},
        // Line ends of every kind count once; columns count characters.
        Malformed{"<a>\r\n\r\n<b>", "3:1: <b> is not closed"},
        Malformed{"<a>\r\r<b>", "3:1: <b> is not closed"},
        Malformed{"<Од>\n Тарвело <b></Од>", "2:13: </Од> does not close <b> (opened at 2:10)"},
        // Entities beyond the five, and references that are not well-formed.
        Malformed{"<a>&nbsp;</a>",
                  "1:4: unknown entity '&nbsp;': only &lt; &gt; &amp; &apos; &quot; are defined"},
        Malformed{"<a b='&x;'/>",
                  "1:7: unknown entity '&x;': only &lt; &gt; &amp; &apos; &quot; are defined"},
        Malformed{"<a>R&D</a>", "1:5: the reference '&D' lacks its ';'"},
        Malformed{"<a>R & D</a>", "1:6: '&' must start a reference such as '&amp;'"},
        Malformed{"<a>&amp</a>", "1:4: the reference '&amp' lacks its ';'"},
        Malformed{
            "<a>&#;</a>",
            "1:4: a character reference is '&#' and digits, or '&#x' and hex digits, then ';'"},
        Malformed{
            "<a>&#x41</a>",
            "1:4: a character reference is '&#' and digits, or '&#x' and hex digits, then ';'"},
        Malformed{
            "<a>&#X41;</a>",
            "1:4: a character reference is '&#' and digits, or '&#x' and hex digits, then ';'"},
        Malformed{"<a>&#0;</a>", "1:4: '&#0;' is not a character XML allows"},
        Malformed{"<a>&#xD800;</a>", "1:4: '&#xD800;' is not a character XML allows"},
        Malformed{"<a>&#x110000;</a>", "1:4: '&#x110000;' is not a character XML allows"},
        Malformed{"<a>&#99999999999999999999;</a>",
                  "1:4: '&#99999999999999999999;' is not a character XML allows"},
        // No DOCTYPE, so no entity of the text's own, and nothing else XML
        // has that a description does not need.
        Malformed{"<!DOCTYPE ui [<!ENTITY x 'y'>]><ui>&x;</ui>", "1:1: a DOCTYPE is not allowed"},
        Malformed{"<?xml version=\"1.0\"?>\n<!DOCTYPE ui SYSTEM \"file:///etc/passwd\"><ui/>",
                  "2:1: a DOCTYPE is not allowed"},
        Malformed{"<a><!DOCTYPE a></a>", "1:4: a DOCTYPE is not allowed"},
        Malformed{"<a><!ENTITY x 'y'></a>",
                  "1:4: '<!' may start only a comment or a CDATA section"},
        Malformed{"<?php echo 1; ?><a/>", "1:1: processing instructions are not allowed"},
        Malformed{"<a><?pi?></a>", "1:4: processing instructions are not allowed"},
        Malformed{" <?xml version='1.0'?><a/>", "1:2: the XML declaration must come first"},
        Malformed{"<?xml?><a/>", "1:1: the XML declaration lacks its version"},
        Malformed{"<?xml encoding='UTF-8'?><a/>",
                  "1:7: 'encoding' is out of place in the XML declaration"},
        Malformed{"<?xml version='1.0' encoding='ISO-8859-1'?><a/>",
                  "1:21: encoding 'ISO-8859-1' is not supported: the text must be UTF-8"},
        Malformed{"<?xml version='1.1'?><a/>", "1:7: XML version '1.1' is not supported"},
        // Text that is not UTF-8, or characters XML does not allow.
        Malformed{"<a>\xFF</a>", "1:4: invalid UTF-8 (byte 0xFF)"},
        Malformed{"<a>\xC0\xAF</a>", "1:4: invalid UTF-8 (byte 0xC0)"},          // overlong
        Malformed{"<a>\xE0\x80\xAF</a>", "1:4: invalid UTF-8 (byte 0xE0)"},      // overlong
        Malformed{"<a>\xED\xA0\x80</a>", "1:4: invalid UTF-8 (byte 0xED)"},      // a surrogate
        Malformed{"<a>\xF4\x90\x80\x80</a>", "1:4: invalid UTF-8 (byte 0xF4)"},  // past U+10FFFF
        Malformed{"<a>\x80</a>", "1:4: invalid UTF-8 (byte 0x80)"},
        Malformed{"<a>\nОд\xD0</a>", "2:3: invalid UTF-8 (byte 0xD0)"},  // cut short
        Malformed{"<a>Од</a>\xD0", "1:10: invalid UTF-8 (byte 0xD0)"},
        Malformed{"\xEF\xBB\xBF<a>\xFF</a>", "1:4: invalid UTF-8 (byte 0xFF)"},  // after a BOM
        Malformed{std::string("\xFF\xFE<\0a\0/\0>\0", 10),
                  "1:1: invalid UTF-8 (byte 0xFF)"},  // UTF-16
        Malformed{"<a>\x01</a>", "1:4: character U+0001 is not allowed in XML"},
        Malformed{std::string("<a>\0</a>", 8), "1:4: character U+0000 is not allowed in XML"},
        Malformed{"<a>\xEF\xBF\xBF</a>", "1:4: character U+FFFF is not allowed in XML"},
        // One root, and nothing but comments and blanks around it.
        Malformed{"", "1:1: the text holds no element"},
        Malformed{" <!-- only this -->\n", "2:1: the text holds no element"},
        Malformed{"x<a/>", "1:1: text before the root element"},
        Malformed{"<a/>\nx", "2:1: text after the root element"},
        Malformed{"<a></a>&amp;", "1:8: text after the root element"},
        Malformed{"<a/><b/>", "1:5: a second root element"},
        // Attributes.
        Malformed{"<a b=c/>", "1:6: expected a value in quotes, found 'c'"},
        Malformed{"<a b/>", "1:5: expected '=' after attribute 'b', found '/'"},
        Malformed{"<a b='1' b=\"2\"/>", "1:10: attribute 'b' is given twice"},
        Malformed{"<a b='1'c='2'/>", "1:9: expected '>' or '/>' to end <a>, found 'c'"},
        Malformed{"<a b='<'/>", "1:7: '<' is not allowed in an attribute value"},
        Malformed{"<a b='x/>", "1:6: the attribute value is not closed"},
        // Comments and CDATA sections.
        Malformed{"<a><!-- x</a>", "1:4: the comment is not closed"},
        Malformed{"<a><!-- x -- y --></a>", "1:11: '--' is not allowed inside a comment"},
        Malformed{"<a><!-- x ---></a>", "1:11: '--' is not allowed inside a comment"},
        Malformed{"<a><![CDATA[x</a>", "1:4: the CDATA section is not closed"},
        Malformed{"<a>x]]>y</a>", "1:5: ']]>' is not allowed in text"}));

// With the source name left out, the message has no prefix at all, not even a colon.
TEST(ReadXmlMessage, WithoutASourceNameStartsAtTheLine) {
  EXPECT_THAT([] { return ReadXml("<a>"); }, testing::Throws<EReadError>(testing::Property(
                                                 &EReadError::Message, "1:1: <a> is not closed")));
}

TEST(ReadXml, ResolvesTheFiveEntitiesAndCharacterReferences) {
  // 1054 is 0x41E, the letter О, and 0x434 is д, so decimal and hex forms are both covered.
  // U+1F600 must come out as four UTF-8 bytes, and the leading zeros of &#x0000041; must not
  // matter.
  const XmlElement root =
      ReadXml("<a>&lt;&gt;&amp;&apos;&quot; &#1054;&#x434; &#x1F600;&#9;&#x0000041;</a>");
  EXPECT_EQ(root.text, "<>&'\" Од \xF0\x9F\x98\x80\tA");
}

// In "]]]]>" the first two brackets are content and only the last "]]>" ends the section. The <b>
// in the comment and the one in the CDATA section are not markup, hence no children, and &amp;
// inside CDATA stays as five characters.
TEST(ReadXml, TakesCdataAsTextAndSkipsComments) {
  const XmlElement root = ReadXml(
      "<!-- before -->\n<a>x<!-- <b> & - -->y<![CDATA[<b>&amp;]]]]><!---->z</a>\n<!-- after -->");
  EXPECT_EQ(root.text, "xy<b>&amp;]]z");
  EXPECT_TRUE(root.children.empty());
}

TEST(ReadXml, ReadsAttributesInEitherQuote) {
  const XmlElement root =
      ReadXml("<a x='1\"2' y=\"3'4\" z = \"&lt;&#x41;\" w=\"a\tb\r\nc\nd\" empty=''/>");
  using Attribute = std::pair<std::string, std::string>;
  // Checks document order as well as values. In w, the tab, the "\r\n" pair and the lone "\n" each
  // become one space. In z, &lt; yields a '<', which the table shows is refused when written
  // literally.
  EXPECT_THAT(root.attributes, testing::ElementsAre(Attribute{"x", "1\"2"}, Attribute{"y", "3'4"},
                                                    Attribute{"z", "<A"}, Attribute{"w", "a b c d"},
                                                    Attribute{"empty", ""}));
  // Stops the test here if the attribute is missing, before the pointer is dereferenced.
  ASSERT_NE(root.Attribute("y"), nullptr);
  EXPECT_EQ(*root.Attribute("y"), "3'4");
  // Names are matched by case, and an absent attribute gives a null pointer.
  EXPECT_EQ(root.Attribute("Y"), nullptr);
}

TEST(ReadXml, NestsElementsInDocumentOrderWithTheirPlaces) {
  const XmlElement root = ReadXml(
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone='yes' ?>\n"
      "<a>\n"
      "  <b><c/></b>\n"
      "  <Од k='v' >Тар\r\nвело</Од>\n"
      "</a >\n");
  EXPECT_EQ(root.name, "a");
  EXPECT_EQ(root.at, (TextPosition{2, 1}));
  // The root does hold line ends and indents between its children, but blanks alone do not count
  // as text.
  EXPECT_FALSE(root.HasText());
  ASSERT_EQ(root.children.size(), 2u);

  const XmlElement& b = root.children[0];
  EXPECT_EQ(b.name, "b");
  EXPECT_EQ(b.at, (TextPosition{3, 3}));
  ASSERT_EQ(b.children.size(), 1u);
  EXPECT_EQ(b.children[0].name, "c");
  EXPECT_EQ(b.children[0].at, (TextPosition{3, 6}));

  const XmlElement& cyrillic = root.children[1];
  EXPECT_EQ(cyrillic.name, "Од");
  EXPECT_EQ(cyrillic.at, (TextPosition{4, 3}));
  // A "\r\n" in the text reaches the caller as a single "\n".
  EXPECT_EQ(cyrillic.text, "Тар\nвело");
  EXPECT_TRUE(cyrillic.HasText());
  // Columns 3 to 13 hold the start tag, including the blank before its '>', so the text begins at
  // 14.
  EXPECT_EQ(cyrillic.textAt, (TextPosition{4, 14}));
}

// The place is that of the first piece holding something other than blanks. In the second case the
// blank CDATA section and &#32; are passed over, and &amp; starts at column 24. In the third, a
// CDATA section counts from its opening mark: 5, not the 15 where y stands.
TEST(ReadXml, PlacesTheFirstTextThatIsNotBlank) {
  // std::pair deduces const char* from each literal, so texts of different lengths still share one
  // type and can form a single list.
  for (const auto& [text, at] : {std::pair{"<a>\n  <b/>\n  x</a>", TextPosition{3, 3}},
                                 std::pair{"<a> <![CDATA[ ]]> &#32;&amp;</a>", TextPosition{1, 24}},
                                 std::pair{"<a> <![CDATA[ y]]></a>", TextPosition{1, 5}}}) {
    const XmlElement root = ReadXml(text);
    EXPECT_TRUE(root.HasText()) << text;
    EXPECT_EQ(root.textAt, at) << text;
  }
}

}  // namespace
}  // namespace components
