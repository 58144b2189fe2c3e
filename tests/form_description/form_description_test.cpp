/*
 * Feeds form XML to ParseFormDescription and checks the tree, the values, the text positions and
 * the error messages that come back. Two tables drive the small cases: one pairs faulty texts with
 * their exact messages, the other pairs the XML of a value with the PropertyValue it becomes.
 * FormHolding gives them a common frame, so that positions can be worked out by counting. Two
 * further tests follow a whole document and the helper ThrowReadError. The Unit1Form tests read
 * the program's form file once, keep its text and its description in static members, and compare
 * the two.
 */
#include "components/form_description/form_description.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace components {
namespace {

// A form of class F whose top widget holds body, which starts at line 3,
// column 1.
std::string FormHolding(const std::string& body) {
  return "<ui><class>F</class>\n<widget class=\"F\" name=\"f\">\n" + body + "\n</widget></ui>";
}

// One row of the table of faults: a complete document, not just a body, and the position and words
// expected for it.
struct Malformed {
  std::string text;
  std::string message;  // after "t.ui:"
};

// The parameter is a whole row, so a new fault needs only a new entry in the table below.
class ParseFormDescriptionRejects : public testing::TestWithParam<Malformed> {};

TEST_P(ParseFormDescriptionRejects, NamingThePlaceAndTheFault) {
  // The lambda needs no capture because GetParam is static. The whole message is compared, so a
  // changed word or a column off by one fails the row. PrintToString escapes line breaks and stray
  // bytes, which keeps the failing text readable.
  EXPECT_THAT([] { return ParseFormDescription(GetParam().text, "t.ui"); },
              testing::Throws<EReadError>(
                  testing::Property(&EReadError::Message, "t.ui:" + GetParam().message)))
      << "text: " << testing::PrintToString(GetParam().text);
}

// Columns count from 1 and in characters, not bytes. The tag <property name="p"> takes 19 columns,
// so its value starts at 20 and the text inside <string> at 28. In the UTF-8 row the two bytes D0
// A2 form one character at 28, which puts the broken byte at 29. A missing part is placed at the
// element that lacks it, a surplus or unknown one at itself, and an ill-formed number or bool at
// the element around it rather than at its text.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseFormDescriptionRejects,
    testing::Values(
        // Faults of the text itself come from the XML reader, placed alike.
        Malformed{"<ui><class>F</class><widget class=\"F\" name=\"f\">",
                  "1:21: <widget> is not closed"},
        Malformed{FormHolding("<widget class=\"A\" name=\"a\">"),
                  "4:10: </ui> does not close <widget> (opened at 2:1)"},
        Malformed{FormHolding("<property name=\"p\"><string>x</number></property>"),
                  "3:29: </number> does not close <string> (opened at 3:20)"},
        Malformed{FormHolding("<property name=\"p\"><string>&copy;</string></property>"),
                  "3:28: unknown entity '&copy;': only &lt; &gt; &amp; &apos; &quot; are defined"},
        Malformed{"<!DOCTYPE ui>\n" + FormHolding(""), "1:1: a DOCTYPE is not allowed"},
        Malformed{FormHolding("<property name=\"p\"><string>\xD0\xA2\xD0</string></property>"),
                  "3:29: invalid UTF-8 (byte 0xD0)"},
        Malformed{FormHolding("") + "\ntext", "5:1: text after the root element"},
        // The parts of <ui>.
        Malformed{"<form/>", "1:1: expected <ui>, found <form>"},
        Malformed{"<ui><class>F</class></ui>", "1:1: <ui> lacks <widget>"},
        Malformed{"<ui><widget class=\"F\" name=\"f\"/></ui>", "1:1: <ui> lacks <class>"},
        Malformed{"<ui><class> </class><widget class=\"F\" name=\"f\"/></ui>",
                  "1:5: <class> is empty"},
        Malformed{"<ui><class>F</class><widget class=\"F\" name=\"f\"/><widget/></ui>",
                  "1:49: <ui> holds a second <widget>"},
        Malformed{"<ui>F<class>F</class></ui>", "1:5: text is not allowed in <ui>"},
        // Widgets.
        Malformed{FormHolding("<widget name=\"a\"/>"), "3:1: <widget> needs a 'class' attribute"},
        Malformed{FormHolding("<widget class=\"A\" name=\"\"/>"),
                  "3:1: <widget> needs a 'name' attribute"},
        Malformed{FormHolding("<widget class=\"A\" name=\"a\"/>\n<widget class=\"B\" name=\"a\"/>"),
                  "4:1: a second widget is named a"},
        Malformed{FormHolding("<widget class=\"A\" name=\"f\"/>"),
                  "3:1: a second widget is named f"},
        Malformed{FormHolding("<layout class=\"QVBoxLayout\"/>"),
                  "3:1: <widget> cannot hold <layout>"},
        Malformed{FormHolding("<widget class=\"A\" name=\"a\">\n  caption</widget>"),
                  "4:3: text is not allowed in <widget>"},
        // Properties.
        Malformed{FormHolding("<property><bool>true</bool></property>"),
                  "3:1: <property> needs a 'name' attribute"},
        Malformed{FormHolding("<property name=\"p\"/>"), "3:1: property p has no value"},
        Malformed{
            FormHolding("<property name=\"p\"><number>1</number><number>2</number></property>"),
            "3:38: property p has more than one value"},
        Malformed{FormHolding("<property name=\"p\"><bool>true</bool></property>\n"
                              "<property name=\"p\"><bool>true</bool></property>"),
                  "4:1: f sets p twice"},
        Malformed{FormHolding("<property name=\"p\" stdset=\"false\"><bool>true</bool></property>"),
                  "3:1: stdset is 0 or 1, not 'false'"},
        Malformed{FormHolding("<property name=\"p\">x<bool>true</bool></property>"),
                  "3:20: text is not allowed in <property>"},
        Malformed{FormHolding("<property name=\"p\"><color><red>1</red></color></property>"),
                  "3:20: unknown kind of value <color>"},
        Malformed{FormHolding("<property name=\"p\"><cstring>x</cstring></property>"),
                  "3:20: unknown kind of value <cstring>"},
        Malformed{FormHolding("<property name=\"p\"><string>a<b/></string></property>"),
                  "3:29: <string> holds text, not <b>"},
        // Numbers: decimal, 64-bit.
        Malformed{FormHolding("<property name=\"p\"><number>12a</number></property>"),
                  "3:20: '12a' is not a number"},
        Malformed{FormHolding("<property name=\"p\"><number>1 2</number></property>"),
                  "3:20: '1 2' is not a number"},
        Malformed{FormHolding("<property name=\"p\"><number>+5</number></property>"),
                  "3:20: '+5' is not a number"},
        Malformed{FormHolding("<property name=\"p\"><number>0x10</number></property>"),
                  "3:20: '0x10' is not a number"},
        Malformed{FormHolding("<property name=\"p\"><number/></property>"),
                  "3:20: <number> is empty"},
        Malformed{
            FormHolding("<property name=\"p\"><number>9223372036854775808</number></property>"),
            "3:20: the number 9223372036854775808 is out of range"},
        Malformed{
            FormHolding("<property name=\"p\"><number>-9223372036854775809</number></property>"),
            "3:20: the number -9223372036854775809 is out of range"},
        // Bools: true or false, nothing else.
        Malformed{FormHolding("<property name=\"p\"><bool>True</bool></property>"),
                  "3:20: 'True' is not a bool: true or false"},
        Malformed{FormHolding("<property name=\"p\"><bool>1</bool></property>"),
                  "3:20: '1' is not a bool: true or false"},
        Malformed{FormHolding("<property name=\"p\"><enum> </enum></property>"),
                  "3:20: <enum> is empty"},
        // Compound values.
        Malformed{FormHolding("<property name=\"p\"><rect><x>0</x><y>0</y><width>1</width></rect>"
                              "</property>"),
                  "3:20: <rect> lacks <height>"},
        Malformed{FormHolding("<property name=\"p\"><rect><x>0</x><x>1</x></rect></property>"),
                  "3:34: <rect> gives <x> twice"},
        Malformed{FormHolding("<property name=\"p\"><rect><z>0</z></rect></property>"),
                  "3:26: <rect> has no field <z>"},
        Malformed{FormHolding("<property name=\"p\"><rect><x>a</x></rect></property>"),
                  "3:26: 'a' is not a number"},
        Malformed{FormHolding("<property name=\"p\"><size><width>1</width></size></property>"),
                  "3:20: <size> lacks <height>"},
        Malformed{
            FormHolding("<property name=\"p\"><font><kerning>true</kerning></font></property>"),
            "3:26: <font> has no field <kerning>"},
        Malformed{FormHolding("<property name=\"p\"><font><bold>yes</bold></font></property>"),
                  "3:26: 'yes' is not a bool: true or false"},
        // Tab stops and connections.
        Malformed{"<ui><class>F</class><widget class=\"F\" name=\"f\"/>\n"
                  "<tabstops><tabstop>a</tabstop><stop>b</stop></tabstops></ui>",
                  "2:31: <tabstops> cannot hold <stop>"},
        Malformed{"<ui><class>F</class><widget class=\"F\" name=\"f\"/>\n"
                  "<tabstops><tabstop/></tabstops></ui>",
                  "2:11: <tabstop> is empty"},
        Malformed{"<ui><class>F</class><widget class=\"F\" name=\"f\"/>\n<connections><connection>"
                  "<sender>b</sender><signal>clicked()</signal><receiver>f</receiver>"
                  "</connection></connections></ui>",
                  "2:14: <connection> lacks <slot>"},
        Malformed{"<ui><class>F</class><widget class=\"F\" name=\"f\"/>\n"
                  "<connections><slot>x</slot></connections></ui>",
                  "2:14: <connections> cannot hold <slot>"}));

// One row of the table of values: the element as it stands inside a property, and what parsing
// must store for it.
struct GoodValue {
  std::string xml;
  PropertyValue value;
};

// Separate from the table of faults because these rows hold only a value's element; the test adds
// the property and the form around it.
class ParseFormDescriptionValue : public testing::TestWithParam<GoodValue> {};

TEST_P(ParseFormDescriptionValue, OfEachKind) {
  const FormDescription description =
      ParseFormDescription(FormHolding("<property name=\"p\">" + GetParam().xml + "</property>"));
  // Stops the test before properties[0] is read if the property was lost.
  ASSERT_EQ(description.form.properties.size(), 1u);
  // The comparison covers the kind of value as well as its content, so an enum stored as a plain
  // string would fail. The XML is added to the failure because EXPECT_TRUE does not print the two
  // sides.
  EXPECT_TRUE(description.form.properties[0].value == GetParam().value) << GetParam().xml;
}

// The ends of the 64-bit range, which must still parse; the table of faults holds the numbers one
// beyond each. The lower end comes from numeric_limits because C++ reads a minus sign and a
// literal separately, and 9223372036854775808 alone does not fit the type.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Blanks count in strings but not around numbers and bools: the first row keeps its leading blank
// and final line break, while " -7\n" gives -7. Leading zeros do not make a number octal, so 007
// is 7. An empty <string> is a valid empty value, although an empty <number> or <enum> is refused
// above. Font fields that are not given stay unset, so <font/> equals a default FontValue, and a
// given false differs from a missing one.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseFormDescriptionValue,
    testing::Values(
        // Strings keep every blank; entities, references and CDATA resolved.
        GoodValue{"<string> Од &amp; &#x434;о\n</string>", std::string(" Од & до\n")},
        GoodValue{"<string><![CDATA[<b>]]></string>", std::string("<b>")},
        GoodValue{"<string notr=\"true\"></string>", std::string()},
        GoodValue{"<string/>", std::string()},
        // Numbers, bools, enums and sets, blanks around them aside.
        GoodValue{"<number>192</number>", std::int64_t{192}},
        GoodValue{"<number> -7\n</number>", std::int64_t{-7}},
        GoodValue{"<number>007</number>", std::int64_t{7}},
        GoodValue{"<number>9223372036854775807</number>", kMax},
        GoodValue{"<number>-9223372036854775808</number>", kMin},
        GoodValue{"<bool>true</bool>", true}, GoodValue{"<bool> false </bool>", false},
        GoodValue{"<enum>TRichEdit::ssBoth</enum>", EnumValue{"TRichEdit::ssBoth"}},
        GoodValue{"<set>Qt::AlignLeft|Qt::AlignTop</set>", SetValue{"Qt::AlignLeft|Qt::AlignTop"}},
        // Compound values, fields in any order.
        GoodValue{"<rect><x>1</x><y>-2</y><width>3</width><height>4</height></rect>",
                  RectValue{1, -2, 3, 4}},
        GoodValue{"<rect>\n <height>4</height><width>3</width><y>2</y><x>1</x>\n</rect>",
                  RectValue{1, 2, 3, 4}},
        GoodValue{"<size><width>5</width><height>6</height></size>", SizeValue{5, 6}},
        GoodValue{"<font><family>MS Sans Serif</family></font>",
                  FontValue{.family = "MS Sans Serif"}},
        GoodValue{"<font><pointsize>8</pointsize><weight>75</weight><bold>true</bold>"
                  "<italic>false</italic><underline>true</underline><strikeout>false</strikeout>"
                  "</font>",
                  FontValue{.pointSize = 8,
                            .weight = 75,
                            .bold = true,
                            .italic = false,
                            .underline = true,
                            .strikeOut = false}},
        GoodValue{"<font/>", FontValue{}}));

// The document mixes what the description keeps with elements it has no use for here, such as
// <author>, <resources> and <hints>, which must be passed over without an error. The positions
// below depend on the line breaks and indents of this literal: adjacent pieces without \n form a
// single line, so count the breaks when changing it.
TEST(ParseFormDescription, KeepsWidgetsPropertiesAndLinksInDocumentOrder) {
  const FormDescription description = ParseFormDescription(
      "<?xml version=\"1.0\"?>\n"
      "<ui version=\"4.0\">\n"
      " <author>someone</author><resources/><layoutdefault spacing=\"6\" margin=\"9\"/>\n"
      " <class>Outer</class>\n"
      " <widget class=\"Outer\" name=\"outer\">\n"
      "  <property name=\"Left\" stdset=\"0\"><number>1</number></property>\n"
      "  <widget class=\"Box\" name=\"box\">\n"
      "   <property name=\"text\" stdset=\"1\"><string>in</string></property>\n"
      "   <widget class=\"Item\" name=\"item\"/>\n"
      "  </widget>\n"
      "  <!-- a second child -->\n"
      "  <widget class=\"Item\" name=\"last\"><property name=\"b\"><bool>true</bool></property>"
      "</widget>\n"
      " </widget>\n"
      " <customwidgets><customwidget><class>Box</class><extends>QFrame</extends>"
      "<anything/></customwidget></customwidgets>\n"
      " <tabstops><tabstop> last </tabstop>\n<tabstop>box</tabstop></tabstops>\n"
      " <connections>\n"
      "  <connection><sender>last</sender><signal>clicked()</signal>"
      "<receiver>outer</receiver><slot>Go()</slot><hints><hint type=\"sourcelabel\"><x>1</x>"
      "<y>2</y></hint></hints></connection>\n"
      " </connections>\n"
      "</ui>\n",
      "t.ui");
  EXPECT_EQ(description.source, "t.ui");
  // The <class> inside <customwidget> names Box, and must be taken neither for the form's class
  // nor for a second one.
  EXPECT_EQ(description.formClass, "Outer");

  const Widget& outer = description.form;
  EXPECT_EQ(outer.className, "Outer");
  EXPECT_EQ(outer.name, "outer");
  EXPECT_EQ(outer.at, (TextPosition{5, 2}));
  ASSERT_EQ(outer.properties.size(), 1u);
  EXPECT_EQ(outer.properties[0].name, "Left");
  // The attribute stdset="0" gives false and "1" gives true; leaving it out, as the property b of
  // the widget last does, also gives true.
  EXPECT_FALSE(outer.properties[0].stdset);
  EXPECT_EQ(outer.properties[0].at, (TextPosition{6, 3}));

  // The comment between the two child widgets must not count as a child or disturb their order.
  // The size is asserted first because the lines below index into the list.
  ASSERT_EQ(outer.children.size(), 2u);
  const Widget& box = outer.children[0];
  EXPECT_EQ(box.className, "Box");
  EXPECT_EQ(box.name, "box");
  ASSERT_EQ(box.properties.size(), 1u);
  EXPECT_TRUE(box.properties[0].stdset);
  ASSERT_EQ(box.children.size(), 1u);
  EXPECT_EQ(box.children[0].name, "item");
  EXPECT_EQ(box.children[0].at, (TextPosition{9, 4}));
  EXPECT_TRUE(box.children[0].children.empty());
  EXPECT_TRUE(box.children[0].properties.empty());

  const Widget& last = outer.children[1];
  EXPECT_EQ(last.name, "last");
  // Asserted rather than expected, since the next lines dereference the result. Find returns null
  // for a name the widget does not set, as the check for "text" shows.
  ASSERT_NE(last.Find("b"), nullptr);
  EXPECT_TRUE(last.Find("b")->stdset);  // no stdset attribute
  EXPECT_TRUE(std::get<bool>(last.Find("b")->value));
  EXPECT_EQ(last.Find("text"), nullptr);

  ASSERT_EQ(description.tabStops.size(), 2u);
  // The blanks around the name are dropped, yet the position is still that of the <tabstop> tag:
  // one blank and the ten characters of <tabstops> put it at column 12.
  EXPECT_EQ(description.tabStops[0].name, "last");
  EXPECT_EQ(description.tabStops[0].at, (TextPosition{15, 12}));
  EXPECT_EQ(description.tabStops[1].name, "box");
  EXPECT_EQ(description.tabStops[1].at, (TextPosition{16, 1}));

  ASSERT_EQ(description.connections.size(), 1u);
  // The four parts are stored as plain text, with the parentheses of the signal and the slot kept.
  // The <hints> element after them leaves no trace in what is checked.
  const Connection& connection = description.connections[0];
  EXPECT_EQ(connection.sender, "last");
  EXPECT_EQ(connection.signal, "clicked()");
  EXPECT_EQ(connection.receiver, "outer");
  EXPECT_EQ(connection.slot, "Go()");
  EXPECT_EQ(connection.at, (TextPosition{18, 3}));
}

// A stored position must still be usable after parsing, when later code finds a fault the parser
// cannot know of. Here a class name that parses well is refused afterwards, and the message has
// the same form as the parser's own: source, line, column, words.
TEST(ParseFormDescription, ItsPlacesNameWhatTheBuilderRefuses) {
  const FormDescription description =
      ParseFormDescription(FormHolding("<widget class=\"TMemo\" name=\"m\"/>"), "t.ui");
  // at() throws when the child is missing, which fails the test instead of reading past the end.
  // The reference points into description, which has to outlive it.
  const Widget& memo = description.form.children.at(0);
  EXPECT_THAT([&] { ThrowReadError(description.source, memo.at, "class TMemo not found"); },
              testing::Throws<EReadError>(testing::AllOf(
                  testing::Property(&EReadError::Message, "t.ui:3:1: class TMemo not found"),
                  testing::Property(&EReadError::ClassName, testing::StrEq("EReadError")))));
  // EXPECT_THROW also accepts derived types, so this shows that a handler for listing::Exception
  // catches the error, even with an empty source name.
  EXPECT_THROW(ThrowReadError({}, memo.at, "x"), listing::Exception);
}

// The program's own form, read as the window is built from it.
class Unit1Form : public testing::Test {
 protected:
  // Runs once before the first test of the suite, so the tests share one parsed form and must not
  // change it. The file is opened in binary mode to hand the parser its bytes without any
  // translation of line ends. A file that cannot be opened ends the setup here, with its path in
  // the failure.
  static void SetUpTestSuite() {
    std::ifstream file(TARVELO_UNIT1_UI, std::ios::binary);
    ASSERT_TRUE(file) << TARVELO_UNIT1_UI;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    // The text is kept beside the description because LineOf searches it for the lines the parser
    // should have reported.
    text_ = new std::string(bytes.str());
    description_ = new FormDescription(ParseFormDescription(*text_, "Unit1.ui"));
  }
  // Runs after the last test of the suite; references obtained from Component are valid until
  // then. Deleting a null pointer does nothing, so this also holds when the setup ended early.
  static void TearDownTestSuite() {
    delete description_;
    delete text_;
  }

  // The line of the file where needle first stands, from 1; 0 when nowhere.
  static std::size_t LineOf(const std::string& needle) {
    // The needle is sought within single lines, so one that contains a line break is never found.
    // If it stands on several lines the first wins, so a needle has to be specific enough to meet
    // the intended element first. Parsed positions count lines from 1, so the 0 for a missing
    // needle makes the comparison fail.
    std::istringstream lines(*text_);
    std::string line;
    for (std::size_t number = 1; std::getline(lines, line); ++number) {
      if (line.find(needle) != std::string::npos) return number;
    }
    return 0;
  }

  // Looks only at the direct children of the form, not at the form itself or at deeper levels. An
  // unknown name throws, which GoogleTest by default reports as a failure of the running test, so
  // callers need no check of their own.
  static const Widget& Component(const std::string& name) {
    for (const Widget& widget : description_->form.children) {
      if (widget.name == name) return widget;
    }
    throw std::logic_error("no component " + name);
  }

  template <typename Value>
  static Value ValueOf(const Widget& widget, const std::string& property) {
    // Two mistakes end the test here: a property that is not set throws with the names of the
    // widget and the property, and one of another kind makes std::get throw. A <number> read as a
    // bool is therefore not converted but refused.
    const Property* found = widget.Find(property);
    if (found == nullptr) throw std::logic_error(widget.name + " sets no " + property);
    return std::get<Value>(found->value);
  }

  // Static because SetUpTestSuite runs without a test object and GoogleTest makes a new one for
  // each test.
  static std::string* text_;
  static FormDescription* description_;
};

// The class only declares its static members, so they are defined here, null until the setup fills
// them.
std::string* Unit1Form::text_ = nullptr;
FormDescription* Unit1Form::description_ = nullptr;

TEST_F(Unit1Form, IsTheMainWindow) {
  EXPECT_EQ(description_->source, "Unit1.ui");
  EXPECT_EQ(description_->formClass, "TForm1");
  EXPECT_EQ(description_->form.className, "TForm1");
  EXPECT_EQ(description_->form.name, "Form1");
  // The expected line is looked up in the file rather than written as a number, so lines added
  // above the widget do not break the test. The column is left unchecked.
  EXPECT_EQ(description_->form.at.line, LineOf("<widget class=\"TForm1\""));
}

TEST_F(Unit1Form, GivesTheWindowItsPlaceCaptionAndFont) {
  const Widget& form = description_->form;
  // The name is part of each failure message, since the loop checks four properties with the same
  // two lines. ValueOf comes first, so a missing property throws there before Find's result is
  // dereferenced.
  for (const auto& [name, value] : {std::pair{"Left", 192}, std::pair{"Top", 107},
                                    std::pair{"Width", 678}, std::pair{"Height", 388}}) {
    EXPECT_EQ(ValueOf<std::int64_t>(form, name), value) << name;
    EXPECT_FALSE(form.Find(name)->stdset) << name;
  }
  EXPECT_EQ(ValueOf<std::string>(form, "windowTitle"), "Тарвело");
  const FontValue font = ValueOf<FontValue>(form, "font");
  EXPECT_EQ(font.family, "MS Sans Serif");
  EXPECT_EQ(font.pointSize, 8);
  // The file gives the font no weight of its own, and this must stay distinct from an explicit
  // false, so the optional is empty.
  EXPECT_FALSE(font.bold.has_value());
}

// Order matters as well as content: the components are compared by index with the table, so moving
// a widget in the file means moving its row here.
TEST_F(Unit1Form, CreatesTheComponentsInOrderWhereTheWindowHasThem) {
  // The geometry is given as x, y, width and height. An empty optional says that the component
  // must set no geometry at all, which differs from a rectangle of zeros.
  const struct {
    const char* name;
    const char* className;
    std::optional<RectValue> geometry;
  } expected[] = {
      {"Label1", "TLabel", RectValue{24, 16, 14, 13}},
      {"Label2", "TLabel", RectValue{112, 16, 15, 13}},
      {"re1", "TRichEdit", RectValue{192, 32, 473, 313}},
      {"Edit1", "TEdit", RectValue{16, 32, 49, 21}},
      {"Edit2", "TEdit", RectValue{104, 32, 57, 21}},
      {"Button1", "TButton", RectValue{16, 64, 145, 25}},
      {"Button2", "TButton", RectValue{16, 104, 145, 25}},
      {"Button3", "TButton", RectValue{16, 136, 145, 25}},
      {"SaveDialog1", "TSaveDialog", std::nullopt},  // no place in the window
  };
  const std::vector<Widget>& components = description_->form.children;
  // Equal sizes are asserted before the loop because it indexes both lists with one counter.
  ASSERT_EQ(components.size(), std::size(expected));
  for (std::size_t i = 0; i < components.size(); ++i) {
    // Adds the component's name to any failure inside this pass of the loop.
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(components[i].name, expected[i].name);
    EXPECT_EQ(components[i].className, expected[i].className);
    EXPECT_TRUE(components[i].children.empty());
    const Property* geometry = components[i].Find("geometry");
    // This check does not end the test when it fails, so the next condition tests both sides again
    // before either is dereferenced.
    EXPECT_EQ(geometry != nullptr, expected[i].geometry.has_value());
    if (geometry != nullptr && expected[i].geometry) {
      EXPECT_TRUE(std::get<RectValue>(geometry->value) == *expected[i].geometry);
    }
    // For Label1 this gives <widget class="TLabel" name="Label1", with the quote that closes the
    // name, so a longer name such as Label10 would not match. The file must keep the two
    // attributes in this order, one blank apart and on one line.
    const std::string tag = "<widget class=\"" + std::string(expected[i].className) + "\" name=\"" +
                            expected[i].name + "\"";
    EXPECT_EQ(components[i].at.line, LineOf(tag));
  }
}

// The captions are compared in UTF-8, as the file's bytes were read. The kind given to ValueOf is
// checked too: MaxLength has to be a number, PlainText and WantReturns bools.
TEST_F(Unit1Form, StoresTheCaptionsAndSettings) {
  EXPECT_EQ(ValueOf<std::string>(Component("Label1"), "text"), "Од");
  EXPECT_EQ(ValueOf<std::string>(Component("Label2"), "text"), "До");
  EXPECT_EQ(ValueOf<std::string>(Component("Button1"), "text"), "Почни");
  EXPECT_EQ(ValueOf<std::string>(Component("Button2"), "text"), "Сними");
  EXPECT_EQ(ValueOf<std::string>(Component("Button3"), "text"), "Излез");
  const Widget& output = Component("re1");
  EXPECT_EQ(ValueOf<std::int64_t>(output, "MaxLength"), 256);
  EXPECT_TRUE(ValueOf<bool>(output, "PlainText"));
  EXPECT_FALSE(ValueOf<bool>(output, "WantReturns"));
  // An enum is kept as the text of its name, qualifier included; the parser does not turn it into
  // a number.
  EXPECT_EQ(ValueOf<EnumValue>(output, "ScrollBars").name, "TRichEdit::ssBoth");
  EXPECT_EQ(ValueOf<std::string>(Component("SaveDialog1"), "Filter"), "Text|*.txt");
}

TEST_F(Unit1Form, BindsTheThreeButtons) {
  // Asserted because the loop below indexes the connections up to 2.
  ASSERT_EQ(description_->connections.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    // The index counts from 0 and the buttons from 1: for i = 0 the sender is Button1 and the slot
    // Button1Click(). The order of the connections in the file thus has to follow the button
    // numbers.
    const std::string button = "Button" + std::to_string(i + 1);
    const Connection& connection = description_->connections[i];
    EXPECT_EQ(connection.sender, button);
    EXPECT_EQ(connection.signal, "clicked()");
    EXPECT_EQ(connection.receiver, "Form1");
    EXPECT_EQ(connection.slot, button + "Click()");
    // A connection's position is that of its <connection> tag, while the needle is the <sender>
    // inside it. They agree only as long as the file keeps both on one line.
    EXPECT_EQ(connection.at.line, LineOf("<sender>" + button + "</sender>"));
  }
}

// The tab order is independent of the order of creation: here the output area comes first,
// although two labels precede it among the components. ElementsAre checks number and order
// together, so an added tab stop fails as surely as a missing one.
TEST_F(Unit1Form, TabsThroughTheOutputAreaFieldsAndButtons) {
  std::vector<std::string> order;
  for (const TabStop& tabStop : description_->tabStops) {
    order.push_back(tabStop.name);
    // The needle holds the name without blanks around it, so the file has to write its tab stops
    // that way.
    EXPECT_EQ(tabStop.at.line, LineOf("<tabstop>" + tabStop.name + "</tabstop>"));
  }
  EXPECT_THAT(order,
              testing::ElementsAre("re1", "Edit1", "Edit2", "Button1", "Button2", "Button3"));
}

}  // namespace
}  // namespace components
