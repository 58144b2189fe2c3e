/*
 * Fills an existing form from a text description, which comes from a file or from the program's
 * resources. The parsed description is applied through tables that map class and property names to
 * functions; converters check each value and throw WrongValue, which Reader turns into an error
 * naming the property and its position. Reader works in a fixed order: form properties,
 * components, tab order, label placement, click handlers, then the Loaded calls. The later steps
 * look components up by name, so these must exist by then. An error leaves the form as far built
 * as it got.
 */
#include "components/win32/form_reader.h"

#include <windows.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <variant>

#include "components/form_description/form_description.h"
#include "components/win32/button.h"
#include "components/win32/edit.h"
#include "components/win32/form.h"
#include "components/win32/label.h"
#include "components/win32/rich_edit.h"
#include "components/win32/save_dialog.h"
#include "components/win32/wide_text.h"

namespace components {
namespace {

[[noreturn]] void CannotRead(const std::string& description) {
  throw EReadError("Cannot read the form description " + description);
}

// Anything with a slash or backslash counts as a path, even if no such file exists, so a mistyped
// path is reported and not looked up as a resource. A bare name is a file only if one is found
// under it; a directory of that name does not count.
bool NamesAFile(const std::string& description, const std::wstring& wide) {
  if (description.find_first_of("/\\") != std::string::npos) return true;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string ReadFileText(const std::string& description, const std::wstring& path) {
  // Others may read the file meanwhile but not write to it; opening fails while another program
  // has it open for writing.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) CannotRead(description);
  std::string text;
  char buffer[16384];
  DWORD got = 0;
  BOOL ok = TRUE;
  // A successful read of 0 bytes is the end of the file, while FALSE is an error; ok keeps the two
  // apart after the loop. An empty file thus gives an empty text, not an exception.
  while ((ok = ReadFile(file, buffer, sizeof(buffer), &got, nullptr)) != FALSE && got > 0) {
    text.append(buffer, got);
  }
  // Closed before the check below, which may throw.
  CloseHandle(file);
  if (ok == FALSE) CannotRead(description);
  return text;
}

// The description's text: from the file it names, else from the resource.
std::string LoadDescription(const std::string& description) {
  const std::wstring wide = Utf8ToWide(description);
  if (NamesAFile(description, wide)) return ReadFileText(description, wide);
  const HMODULE module = GetModuleHandleW(nullptr);
  const HRSRC found = FindResourceW(module, wide.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
  // Each step runs only if the one before succeeded, so the single null test below covers all
  // three.
  const HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) CannotRead(description);
  // Resource data has no terminating zero, so the length has to come from SizeofResource.
  return std::string(static_cast<const char*>(data), SizeofResource(module, found));
}

// A value of the wrong kind for its property.
struct WrongValue {};

// The range is checked while the value still has 64 bits: 3000000000 is refused instead of
// wrapping to a negative int.
int Number(const PropertyValue& value) {
  const auto* number = std::get_if<std::int64_t>(&value);
  if (number == nullptr || *number < INT_MIN || *number > INT_MAX) throw WrongValue{};
  return static_cast<int>(*number);
}

// Accepts only a real bool; the number 1 is a different alternative of the variant and is refused.
bool Flag(const PropertyValue& value) {
  const auto* flag = std::get_if<bool>(&value);
  if (flag == nullptr) throw WrongValue{};
  return *flag;
}

// The reference points into the value and is good only as long as the parsed description lives.
const std::string& Text(const PropertyValue& value) {
  const auto* text = std::get_if<std::string>(&value);
  if (text == nullptr) throw WrongValue{};
  return *text;
}

// Checks all four fields against the range of int, so the casts in the geometry setters lose
// nothing. Negative sizes pass.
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
  // In "TRichEdit::ssBoth" the last colon is at index 10, so the key starts at 11. A name without
  // a colon is taken whole. The view points into the value's own string.
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

TRichEdit::TScrollStyle ScrollStyle(const PropertyValue& value) {
  static const std::map<std::string_view, TRichEdit::TScrollStyle> styles = {
      {"ssNone", TRichEdit::ssNone},
      {"ssHorizontal", TRichEdit::ssHorizontal},
      {"ssVertical", TRichEdit::ssVertical},
      {"ssBoth", TRichEdit::ssBoth},
  };
  const auto found = styles.find(EnumKey(value));
  // A key outside the table is reported like a value of the wrong kind, as an invalid value for
  // the property.
  if (found == styles.end()) throw WrongValue{};
  return found->second;
}

void SetFont(TForm& form, const PropertyValue& value) {
  const auto* font = std::get_if<FontValue>(&value);
  if (font == nullptr) throw WrongValue{};
  const int points = font->pointSize ? static_cast<int>(*font->pointSize) : 8;
  // A font without a size gets 8 points; given sizes must come out between 1 and 1000.
  if (points <= 0 || points > 1000) throw WrongValue{};
  // Either one is enough: a weight of 700 makes the font bold even when the bold flag is false.
  const bool bold = font->bold.value_or(false) || font->weight.value_or(0) >= 700;
  form.SetFont(Utf8ToWide(font->family.value_or("MS Sans Serif")), points, bold,
               font->italic.value_or(false));
}

// The properties a class takes, each with what sets it.
template <typename Target>
using Setters =
    std::map<std::string, std::function<void(Target&, const PropertyValue&)>, std::less<>>;

// What every control takes.
template <typename Control>
Setters<Control> ControlSetters(Setters<Control> own) {
  // emplace keeps an entry that is already there, so a class that brings its own "geometry" or
  // "accessibleName" setter overrides the common one.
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

// Serves the classes whose "text" property is their caption; Control needs a SetText that takes
// the UTF-8 string.
template <typename Control>
void SetCaption(Control& control, const PropertyValue& value) {
  control.SetText(Text(value));
}

// Returns the same map on each call, which lets callers compare an iterator from one call with
// end() from another. The size setters only store values, so the order of "geometry", "Width" and
// "Height" in a description does not matter.
const Setters<TForm>& FormSetters() {
  static const Setters<TForm> setters = {
      // The client size; the place is Left and Top's.
      {"geometry",
       [](TForm& form, const PropertyValue& value) {
         const RectValue rect = Rect(value);
         form.SetClientSize(static_cast<int>(rect.width), static_cast<int>(rect.height));
       }},
      {"Left", [](TForm& form, const PropertyValue& value) { form.SetLeft(Number(value)); }},
      {"Top", [](TForm& form, const PropertyValue& value) { form.SetTop(Number(value)); }},
      {"Width", [](TForm& form, const PropertyValue& value) { form.SetWidth(Number(value)); }},
      {"Height", [](TForm& form, const PropertyValue& value) { form.SetHeight(Number(value)); }},
      {"windowTitle",
       [](TForm& form, const PropertyValue& value) { form.SetCaption(Text(value)); }},
      {"font", &SetFont},
  };
  return setters;
}

// A class a description may use: how to make one, and its properties.
struct ComponentClass {
  // The form owns the new component as soon as this returns; the pointer is only borrowed.
  std::function<TObject*(TForm& form)> create;
  // False when the class has no such property.
  std::function<bool(TObject& component, const Property& property)> set;
};

// Hides the concrete type behind two functions, so that classes with different setters fit into
// one table.
template <typename Component>
ComponentClass Describe(std::function<std::unique_ptr<Component>(TForm&)> make,
                        Setters<Component> setters) {
  return {[make](TForm& form) -> TObject* { return form.Own(make(form)); },
          [setters = std::move(setters)](TObject& component, const Property& property) {
            const auto setter = setters.find(property.name);
            if (setter == setters.end()) return false;
            // The cast is unchecked: it holds because ReadComponent passes an object made by
            // create of the same table entry.
            setter->second(static_cast<Component&>(component), property.value);
            return true;
          }};
}

template <typename Control>
std::function<std::unique_ptr<Control>(TForm&)> MakeControl() {
  return [](TForm& form) { return std::make_unique<Control>(form); };
}

// A class can be used in a description only if it is listed here, and takes only the properties
// listed with it. The controls get the common ones through ControlSetters; TSaveDialog does not,
// so a "geometry" on it is reported as not existing.
const std::map<std::string, ComponentClass, std::less<>>& Classes() {
  static const std::map<std::string, ComponentClass, std::less<>> classes = {
      {"TLabel",
       Describe<TLabel>(MakeControl<TLabel>(), ControlSetters<TLabel>({
                                                   {"text", &SetCaption<TLabel>},
                                                   {"AutoSize",
                                                    [](TLabel& label, const PropertyValue& value) {
                                                      label.SetAutoSize(Flag(value));
                                                    }},
                                               }))},
      {"TEdit",
       Describe<TEdit>(
           MakeControl<TEdit>(),
           ControlSetters<TEdit>({
               {"text", &SetCaption<TEdit>},
               {"AutoSelect",
                [](TEdit& edit, const PropertyValue& value) { edit.SetAutoSelect(Flag(value)); }},
               {"AutoSize",
                [](TEdit& edit, const PropertyValue& value) { edit.SetAutoSize(Flag(value)); }},
           }))},
      {"TButton", Describe<TButton>(MakeControl<TButton>(),
                                    ControlSetters<TButton>({{"text", &SetCaption<TButton>}}))},
      {"TRichEdit", Describe<TRichEdit>(MakeControl<TRichEdit>(),
                                        ControlSetters<TRichEdit>({
                                            {"MaxLength",
                                             [](TRichEdit& area, const PropertyValue& value) {
                                               const int length = Number(value);
                                               // Zero is let through to SetMaxLength; only negative
                                               // lengths are refused.
                                               if (length < 0) throw WrongValue{};
                                               area.SetMaxLength(length);
                                             }},
                                            {"PlainText",
                                             [](TRichEdit& area, const PropertyValue& value) {
                                               area.SetPlainText(Flag(value));
                                             }},
                                            {"ScrollBars",
                                             [](TRichEdit& area, const PropertyValue& value) {
                                               area.SetScrollBars(ScrollStyle(value));
                                             }},
                                            {"WantReturns",
                                             [](TRichEdit& area, const PropertyValue& value) {
                                               area.SetWantReturns(Flag(value));
                                             }},
                                            {"WantTabs",
                                             [](TRichEdit& area, const PropertyValue& value) {
                                               area.SetWantTabs(Flag(value));
                                             }},
                                            {"HideSelection",
                                             [](TRichEdit& area, const PropertyValue& value) {
                                               area.SetHideSelection(Flag(value));
                                             }},
                                        }))},
      // Non-visual: owned by the form, with no place in the window.
      {"TSaveDialog",
       Describe<TSaveDialog>(
           [](TForm&) { return std::make_unique<TSaveDialog>(); },
           {
               {"Filter", [](TSaveDialog& dialog,
                             const PropertyValue& value) { dialog.SetFilter(Text(value)); }},
               {"FileName", [](TSaveDialog& dialog,
                               const PropertyValue& value) { dialog.SetFileName(Text(value)); }},
           })},
  };
  return classes;
}

// Applies one description to one form. It keeps references to both, so they must outlive it.
class Reader {
 public:
  Reader(TForm& form, const FormDescription& description)
      : form_(form), description_(description) {}

  void Read() {
    const Widget& widget = description_.form;
    // Checked before anything is applied, so a description of another class leaves the form
    // untouched.
    if (widget.className != form_.ClassName()) {
      Fail(widget.at,
           "the description is of " + widget.className + ", not of " + form_.ClassName());
    }
    // Set first, because the duplicate check, the connections and the error texts all use the
    // form's name.
    form_.SetName(widget.name);
    for (const Property& property : widget.properties) SetFormProperty(property);
    for (const Widget& child : widget.children) ReadComponent(child);
    // The tab order comes before the labels: it lines the controls up directly behind one another,
    // and the labels are then slipped in between. The other way round, moving a control would
    // leave its label behind.
    ReadTabStops();
    PlaceLabelsBeforeTheirControls();
    ReadConnections();
    // The components come before the form, because they may still change size here, as TEdit does
    // when it fits its height to the font; the form then works out its scroll bars from the final
    // bounds.
    for (const auto& component : form_.Components()) {
      if (auto* loaded = dynamic_cast<TComponent*>(component.get())) loaded->Loaded();
    }
    form_.Loaded();
  }

 private:
  [[noreturn]] void Fail(TextPosition at, const std::string& what) const {
    ThrowReadError(description_.source, at, what);
  }

  void SetFormProperty(const Property& property) {
    const auto setter = FormSetters().find(property.name);
    if (setter == FormSetters().end()) NoSuchProperty(form_.Name(), property);
    try {
      // WrongValue carries no details; it is caught here, where the property's name and position
      // are known.
      setter->second(form_, property.value);
    } catch (const WrongValue&) {
      InvalidValue(form_.Name(), property);
    }
  }

  [[noreturn]] void NoSuchProperty(const std::string& owner, const Property& property) const {
    Fail(property.at, "property " + owner + "." + property.name + " does not exist");
  }
  [[noreturn]] void InvalidValue(const std::string& owner, const Property& property) const {
    Fail(property.at, "invalid value for property " + owner + "." + property.name);
  }

  void ReadComponent(const Widget& widget) {
    const auto componentClass = Classes().find(widget.className);
    if (componentClass == Classes().end())
      Fail(widget.at, "class " + widget.className + " not found");
    // Names must differ from each other and from the form's, since tab stops and connections refer
    // to components by name alone. All these checks come before create, so a refused widget adds
    // nothing to the form.
    if (widget.name.empty() || widget.name == form_.Name() ||
        form_.FindComponent(widget.name) != nullptr) {
      Fail(widget.at, "a component needs a name of its own, not '" + widget.name + "'");
    }
    if (!widget.children.empty())
      Fail(widget.children.front().at, widget.name + " cannot hold <widget>");
    TObject* component = componentClass->second.create(form_);
    component->SetName(widget.name);
    for (const Property& property : widget.properties) {
      bool known = false;
      try {
        // An unknown property comes back as false and a bad value as an exception, which gives two
        // different messages.
        known = componentClass->second.set(*component, property);
      } catch (const WrongValue&) {
        InvalidValue(widget.name, property);
      }
      if (!known) NoSuchProperty(widget.name, property);
    }
  }

  TObject& Component(const std::string& name, TextPosition at) {
    // The form can be found under its own name too; callers that need a control or a button reject
    // it by their cast.
    if (name == form_.Name()) return form_;
    TObject* found = form_.FindComponent(name);
    if (found == nullptr) Fail(at, "component " + name + " not found");
    return *found;
  }

  void ReadTabStops() {
    // The first control stays where it is and each later one goes directly behind the one before:
    // for stops a, b, c, first b is put after a, then c after b.
    HWND previous = nullptr;
    for (const TabStop& stop : description_.tabStops) {
      auto* control = dynamic_cast<TControl*>(&Component(stop.name, stop.at));
      if (control == nullptr) Fail(stop.at, stop.name + " cannot take the focus");
      // The tab order is the order of the windows among their siblings.
      if (previous != nullptr) {
        SetWindowPos(control->Handle(), previous, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      previous = control->Handle();
    }
  }

  // Screen readers name a system edit field by the label that comes before
  // it in window order (the MSAA proxies of Windows and Wine do). So a label
  // whose caption is a control's accessible name goes just before that
  // control; labels take no focus, so the tab order stays.
  void PlaceLabelsBeforeTheirControls() {
    for (const auto& component : form_.Components()) {
      const auto* control = dynamic_cast<const TControl*>(component.get());
      if (control == nullptr || control->AccessibleName().empty()) continue;
      for (const auto& other : form_.Components()) {
        const auto* label = dynamic_cast<const TLabel*>(other.get());
        // The caption must match exactly, and the first matching label in the order of creation is
        // used.
        if (label == nullptr || label->Text() != control->AccessibleName()) continue;
        // SetWindowPos inserts behind a given window, so the label goes behind the control's
        // predecessor: edit1, edit2, label becomes edit1, label, edit2. Without a predecessor the
        // control is first, and HWND_TOP puts the label ahead of it.
        const HWND before = GetWindow(control->Handle(), GW_HWNDPREV);
        if (before != label->Handle()) {
          SetWindowPos(label->Handle(), before != nullptr ? before : HWND_TOP, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        break;
      }
    }
  }

  void ReadConnections() {
    for (const Connection& connection : description_.connections) {
      std::string handlerName = connection.slot;
      // A slot "SaveClick()" is looked up as "SaveClick"; a slot without parentheses is used as it
      // stands. The size test keeps the subtraction from going below zero.
      if (handlerName.size() >= 2 && handlerName.compare(handlerName.size() - 2, 2, "()") == 0) {
        handlerName.resize(handlerName.size() - 2);
      }
      if (connection.receiver != form_.Name()) {
        Fail(connection.at,
             "handlers belong to " + form_.Name() + ", not to " + connection.receiver);
      }
      const THandlerTable& handlers = form_.PublishedHandlers();
      const auto handler = handlers.find(handlerName);
      if (handler == handlers.end()) {
        Fail(connection.at, form_.ClassName() + " has no handler " + handlerName + " for " +
                                connection.sender + "." + connection.signal);
      }
      auto* button = dynamic_cast<TButton*>(&Component(connection.sender, connection.at));
      // The only event that can be connected is a TButton's click; a sender of another class, or
      // the form itself, fails the cast.
      if (button == nullptr || connection.signal != "clicked()") {
        Fail(connection.at, connection.sender + " has no event " + connection.signal);
      }
      TForm* form = &form_;
      // Captures the form's address and a copy of the handler, not this Reader or the description,
      // which are gone by the time of a click. The button belongs to the form and so does not
      // outlive it. A second connection for the same button replaces the first.
      button->OnClick = [form, call = handler->second](TObject* from) { call(*form, from); };
    }
  }

  TForm& form_;
  const FormDescription& description_;
};

}  // namespace

// Meant for a form that does not hold these components yet: on a second reading, the first
// widget's name is already taken and the call throws.
void ReadForm(TForm& form, const std::string& description) {
  // Kept in a local variable because Reader stores only a reference to it.
  const FormDescription parsed = ParseFormDescription(LoadDescription(description), description);
  Reader(form, parsed).Read();
}

}  // namespace components
