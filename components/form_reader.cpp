/*
 * Builds a live form from a parsed description, in one pass that ends at the first error. Two
 * tables decide what is accepted: one for the form itself, one for the classes it may hold, and
 * both map a property name to a function that converts the value and calls the setter. The
 * converters know no position, so they throw small marker types, which the reader turns into an
 * error at the property's place. Components are created and named before tab stops and connections
 * look them up by name, and Loaded runs last.
 */
#include "components/form_reader.h"

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "components/button.h"
#include "components/edit.h"
#include "components/font_description.h"
#include "components/form.h"
#include "components/form_description/form_description.h"
#include "components/form_reader_parts.h"
#include "components/label.h"
#include "components/rich_edit.h"
#include "components/save_dialog.h"

// One reader for every back end: what a description may hold, class by
// class and property by property, and what each property sets, written
// once against the components' own interface. What only a back end knows
// (where a description is read from, how a component is made, owned, found
// and put in tab order) is in form_reader_parts.h.
namespace components {
namespace {

// A value of the wrong kind for its property.
struct WrongValue {};

// The range is checked before the cast, so narrowing from 64 bits never changes a value: with a
// 32-bit int, 2147483647 passes and 2147483648 is refused. Nothing is converted from another kind,
// so the text "5" is refused too.
int Number(const PropertyValue& value) {
  const auto* number = std::get_if<std::int64_t>(&value);
  if (number == nullptr || *number < INT_MIN || *number > INT_MAX) throw WrongValue{};
  return static_cast<int>(*number);
}

// Zero passes, -1 does not.
int Count(const PropertyValue& value) {
  const int count = Number(value);
  if (count < 0) throw WrongValue{};
  return count;
}

bool Flag(const PropertyValue& value) {
  const auto* flag = std::get_if<bool>(&value);
  if (flag == nullptr) throw WrongValue{};
  return *flag;
}

// Returns a reference into value, so it lasts only as long as the value does; the setters use it
// at once.
const std::string& Text(const PropertyValue& value) {
  const auto* text = std::get_if<std::string>(&value);
  if (text == nullptr) throw WrongValue{};
  return *text;
}

// Checks all four fields, so callers may cast each to int without loss. The sign of width and
// height is not checked here.
RectValue Rect(const PropertyValue& value) {
  const auto* rect = std::get_if<RectValue>(&value);
  if (rect == nullptr) throw WrongValue{};
  for (const std::int64_t field : {rect->x, rect->y, rect->width, rect->height}) {
    if (field < INT_MIN || field > INT_MAX) throw WrongValue{};
  }
  return *rect;
}

// "TRichEdit::ssBoth": the key without its scope.
std::string_view EnumKey(const PropertyValue& value) {
  const auto* key = std::get_if<EnumValue>(&value);
  if (key == nullptr) throw WrongValue{};
  const std::string_view name = key->name;
  // In "TRichEdit::ssBoth" the last colon is at index 10, so the key starts at 11: "ssBoth". A
  // name without a scope is used whole. The result is a view into value and must not outlive it.
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The scope is dropped before the lookup, so "ssBoth" and "TRichEdit::ssBoth" give the same style.
// An unknown key counts as a wrong value.
TRichEdit::TScrollStyle ScrollStyle(const PropertyValue& value) {
  static const std::map<std::string_view, TRichEdit::TScrollStyle> styles = {
      {"ssNone", TRichEdit::ssNone},
      {"ssHorizontal", TRichEdit::ssHorizontal},
      {"ssVertical", TRichEdit::ssVertical},
      {"ssBoth", TRichEdit::ssBoth},
  };
  const auto found = styles.find(EnumKey(value));
  if (found == styles.end()) throw WrongValue{};
  return found->second;
}

// A description's font. A weight is refused: Qt 5's and Qt 6's designers
// write it on different scales, and bold says what the program needs.
struct UnsupportedWeight {};

TFontDescription Font(const PropertyValue& value) {
  const auto* font = std::get_if<FontValue>(&value);
  if (font == nullptr) throw WrongValue{};
  // A type of its own, not WrongValue, lets Apply name the field that is refused.
  if (font->weight) throw UnsupportedWeight{};
  TFontDescription described;
  described.family = font->family;
  if (font->pointSize) {
    // Sizes from 1 to 1000 pass. The check comes before the cast to int; a font without a size
    // keeps the default of TFontDescription.
    if (*font->pointSize <= 0 || *font->pointSize > 1000) throw WrongValue{};
    described.pointSize = static_cast<int>(*font->pointSize);
  }
  described.bold = font->bold.value_or(false);
  described.italic = font->italic.value_or(false);
  described.underline = font->underline.value_or(false);
  described.strikeOut = font->strikeOut.value_or(false);
  return described;
}

// The properties a class takes, each with what sets it.
template <typename Target>
using Setters =
    std::map<std::string, std::function<void(Target&, const PropertyValue&)>, std::less<>>;

// What every control takes besides its own.
template <typename Control>
Setters<Control> ControlSetters(Setters<Control> own) {
  // emplace leaves an existing entry alone, so a class that lists its own "geometry" or
  // "accessibleName" keeps it over the shared one.
  own.emplace("geometry", [](Control& control, const PropertyValue& value) {
    const RectValue rect = Rect(value);
    control.SetBounds(static_cast<int>(rect.x), static_cast<int>(rect.y),
                      static_cast<int>(rect.width), static_cast<int>(rect.height));
  });
  own.emplace("accessibleName", [](Control& control, const PropertyValue& value) {
    control.SetAccessibleName(Text(value));
  });
  return own;
}

// Has the signature that Setters expects, so one template serves the "text" property of labels,
// edits and buttons.
template <typename Control>
void SetCaption(Control& control, const PropertyValue& value) {
  control.SetText(Text(value));
}

const Setters<TForm>& FormSetters() {
  static const Setters<TForm> setters = {
      // The client size; the place is Left and Top's.
      {"geometry",
       [](TForm& form, const PropertyValue& value) {
         // A geometry of 10, 20, 300, 200 sets a client size of 300 by 200. The 10 and 20 must
         // still fit an int, but are otherwise ignored.
         const RectValue rect = Rect(value);
         form.SetClientSize(static_cast<int>(rect.width), static_cast<int>(rect.height));
       }},
      {"Left", [](TForm& form, const PropertyValue& value) { form.SetLeft(Number(value)); }},
      {"Top", [](TForm& form, const PropertyValue& value) { form.SetTop(Number(value)); }},
      {"Width", [](TForm& form, const PropertyValue& value) { form.SetWidth(Number(value)); }},
      {"Height", [](TForm& form, const PropertyValue& value) { form.SetHeight(Number(value)); }},
      {"windowTitle",
       [](TForm& form, const PropertyValue& value) { form.SetCaption(Text(value)); }},
      {"font", [](TForm& form, const PropertyValue& value) { form.SetFont(Font(value)); }},
  };
  return setters;
}

// A class a description may use: how to make one, and its properties.
struct ComponentClass {
  std::function<TObject*(TForm& form)> create;
  // False when the class has no such property.
  std::function<bool(TObject& component, const Property& property)> set;
};

// Wraps a class's typed setters behind TObject, so that classes of different types fit in one map.
// The static_cast is unchecked: set must only be given a component that create of the same entry
// made, as ReadComponent does.
template <typename Component>
ComponentClass Describe(Setters<Component> setters) {
  return {[](TForm& form) -> TObject* { return CreateComponent<Component>(form); },
          [setters = std::move(setters)](TObject& component, const Property& property) {
            const auto setter = setters.find(property.name);
            if (setter == setters.end()) return false;
            setter->second(static_cast<Component&>(component), property.value);
            return true;
          }};
}

// Built on the first call and not changed afterwards, so iterators into it stay valid. A new class
// or property needs only an entry here; without ControlSetters, as for TSaveDialog, "geometry" is
// an unknown property.
const std::map<std::string, ComponentClass, std::less<>>& Classes() {
  static const std::map<std::string, ComponentClass, std::less<>> classes = {
      {"TLabel",
       Describe<TLabel>(ControlSetters<TLabel>({
           {"text", &SetCaption<TLabel>},
           {"AutoSize",
            [](TLabel& label, const PropertyValue& value) { label.SetAutoSize(Flag(value)); }},
       }))},
      {"TEdit",
       Describe<TEdit>(ControlSetters<TEdit>({
           {"text", &SetCaption<TEdit>},
           {"AutoSelect",
            [](TEdit& edit, const PropertyValue& value) { edit.SetAutoSelect(Flag(value)); }},
           {"AutoSize",
            [](TEdit& edit, const PropertyValue& value) { edit.SetAutoSize(Flag(value)); }},
       }))},
      {"TButton", Describe<TButton>(ControlSetters<TButton>({{"text", &SetCaption<TButton>}}))},
      {"TRichEdit",
       Describe<TRichEdit>(ControlSetters<TRichEdit>({
           {"MaxLength",
            [](TRichEdit& area, const PropertyValue& value) { area.SetMaxLength(Count(value)); }},
           {"PlainText",
            [](TRichEdit& area, const PropertyValue& value) { area.SetPlainText(Flag(value)); }},
           {"ScrollBars",
            [](TRichEdit& area,
               const PropertyValue& value) { area.SetScrollBars(ScrollStyle(value)); }},
           {"WantReturns",
            [](TRichEdit& area, const PropertyValue& value) { area.SetWantReturns(Flag(value)); }},
           {"WantTabs",
            [](TRichEdit& area, const PropertyValue& value) { area.SetWantTabs(Flag(value)); }},
           {"HideSelection",
            [](TRichEdit& area,
               const PropertyValue& value) { area.SetHideSelection(Flag(value)); }},
       }))},
      // Non-visual: owned by the form, with no place in the window.
      {"TSaveDialog",
       Describe<TSaveDialog>({
           {"Filter",
            [](TSaveDialog& dialog, const PropertyValue& value) { dialog.SetFilter(Text(value)); }},
           {"FileName", [](TSaveDialog& dialog,
                           const PropertyValue& value) { dialog.SetFileName(Text(value)); }},
       })},
  };
  return classes;
}

// Serves one reading: components_ fills up as Read runs. The form and the description are held by
// reference and must outlive the reader.
class Reader {
 public:
  Reader(TForm& form, const FormDescription& description)
      : form_(form), description_(description) {}

  void Read() {
    const Widget& widget = description_.form;
    // Checked before the form is touched, so a description of another class changes nothing.
    if (widget.className != form_.ClassName()) {
      Fail(widget.at,
           "the description is of " + widget.className + ", not of " + form_.ClassName());
    }
    NameComponent(form_, widget.name);
    for (const Property& property : widget.properties) SetFormProperty(property);
    for (const Widget& child : widget.children) ReadComponent(child);
    ReadTabStops();
    ReadConnections();
    // Loaded comes after all properties, tab stops and connections are in place, so a component
    // can rely on the finished form. Components are told in creation order, the form last.
    for (TObject* component : components_) {
      if (auto* loaded = dynamic_cast<TComponent*>(component)) loaded->Loaded();
    }
    form_.Loaded();
  }

 private:
  // Being noreturn, it lets callers use a pointer or iterator straight after the check that calls
  // it.
  [[noreturn]] void Fail(TextPosition at, const std::string& what) const {
    ThrowReadError(description_.source, at, what);
  }
  [[noreturn]] void NoSuchProperty(const std::string& owner, const Property& property) const {
    Fail(property.at, "property " + owner + "." + property.name + " does not exist");
  }
  [[noreturn]] void InvalidValue(const std::string& owner, const Property& property) const {
    Fail(property.at, "invalid value for property " + owner + "." + property.name);
  }

  // Sets a property, telling a value that does not fit it.
  template <typename Set>
  void Apply(const std::string& owner, const Property& property, Set&& set) {
    // Three outcomes: set returns true, returns false for an unknown name, or throws a marker for
    // a bad value. The error that NoSuchProperty raises matches neither catch clause and passes
    // through.
    try {
      if (!set()) NoSuchProperty(owner, property);
    } catch (const WrongValue&) {
      InvalidValue(owner, property);
    } catch (const UnsupportedWeight&) {
      Fail(property.at, "font field weight is not supported");
    }
  }

  void SetFormProperty(const Property& property) {
    Apply(description_.form.name, property, [&] {
      const auto setter = FormSetters().find(property.name);
      if (setter == FormSetters().end()) return false;
      setter->second(form_, property.value);
      return true;
    });
  }

  // All checks on the widget come before create, so a refused one leaves no component behind. Its
  // properties are set afterwards, in the description's order.
  void ReadComponent(const Widget& widget) {
    const auto componentClass = Classes().find(widget.className);
    if (componentClass == Classes().end()) {
      Fail(widget.at, "class " + widget.className + " not found");
    }
    // The form's own name counts as taken, because Component resolves it to the form first and a
    // component so named could not be reached.
    if (widget.name.empty() || widget.name == description_.form.name ||
        FindComponent(form_, widget.name) != nullptr) {
      Fail(widget.at, "a component needs a name of its own, not '" + widget.name + "'");
    }
    if (!widget.children.empty()) {
      Fail(widget.children.front().at, widget.name + " cannot hold <widget>");
    }
    TObject* component = componentClass->second.create(form_);
    NameComponent(*component, widget.name);
    components_.push_back(component);
    for (const Property& property : widget.properties) {
      Apply(widget.name, property,
            [&] { return componentClass->second.set(*component, property); });
    }
  }

  // Resolves a name used by a tab stop or connection; at is the place of that use, for the error.
  TObject& Component(const std::string& name, TextPosition at) {
    if (name == description_.form.name) return form_;
    TObject* found = FindComponent(form_, name);
    if (found == nullptr) Fail(at, "component " + name + " not found");
    return *found;
  }

  // The whole list is checked before SetTabOrder is called, so a bad entry leaves the tab order as
  // it was.
  void ReadTabStops() {
    std::vector<TObject*> order;
    for (const TabStop& stop : description_.tabStops) {
      TObject& component = Component(stop.name, stop.at);
      if (!TakesFocus(component)) Fail(stop.at, stop.name + " cannot take the focus");
      order.push_back(&component);
    }
    SetTabOrder(form_, order);
  }

  void ReadConnections() {
    for (const Connection& connection : description_.connections) {
      std::string handlerName = connection.slot;
      // "SaveClick()" becomes "SaveClick", the form in which handlers are published. A slot with
      // parameters keeps its parentheses and is looked up as written.
      if (handlerName.ends_with("()")) handlerName.resize(handlerName.size() - 2);
      if (connection.receiver != description_.form.name) {
        Fail(connection.at,
             "handlers belong to " + description_.form.name + ", not to " + connection.receiver);
      }
      const THandlerTable& handlers = form_.PublishedHandlers();
      const auto handler = handlers.find(handlerName);
      if (handler == handlers.end()) {
        Fail(connection.at, form_.ClassName() + " has no handler " + handlerName + " for " +
                                connection.sender + "." + connection.signal);
      }
      // A sender that does not exist fails inside Component; one that is no button, the form
      // included, gives nullptr here.
      auto* button = dynamic_cast<TButton*>(&Component(connection.sender, connection.at));
      if (button == nullptr || connection.signal != "clicked()") {
        Fail(connection.at, connection.sender + " has no event " + connection.signal);
      }
      // The closure takes the form's address and a copy of the handler, not this: the reader is
      // gone once ReadForm returns, while clicks come later.
      TForm* form = &form_;
      button->OnClick = [form, call = handler->second](TObject* from) { call(*form, from); };
    }
  }

  TForm& form_;
  const FormDescription& description_;
  std::vector<TObject*> components_;
};

}  // namespace

// The text is loaded and parsed in full before the form is touched. The name is passed twice: to
// find the text, and to name the source in errors.
void ReadForm(TForm& form, const std::string& description) {
  const FormDescription parsed =
      ParseFormDescription(LoadFormDescription(description), description);
  Reader(form, parsed).Read();
}

}  // namespace components
