/*
 * Builds a form from its description: ReadForm loads the text, ParseFormDescription turns it into
 * a tree of widgets, and Builder applies that tree to the live form through Qt's property system.
 * A value passes a range check, is scaled to the screen's resolution and is then converted to a
 * QVariant. The form's own properties come first, then the components, and after them the tab
 * order and the handlers, which refer to components by name. Errors found while building go
 * through Fail, which passes on the position in the description.
 */
#include "components/form_reader.h"

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QMetaProperty>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "components/button.h"
#include "components/component.h"
#include "components/edit.h"
#include "components/form.h"
#include "components/form_description/form_description.h"
#include "components/form_description/resolution.h"
#include "components/label.h"
#include "components/rich_edit.h"
#include "components/save_dialog.h"

namespace components {

namespace {

// The component classes a description may use.
using Factory = std::function<QObject*(TForm& form)>;

// The client area becomes the parent, so Qt deletes the control with the form, and the form's
// findChild, which searches all levels, can reach it.
template <typename Control>
Factory ControlFactory() {
  return [](TForm& form) -> QObject* { return new Control(form.ClientArea()); };
}

const std::map<std::string, Factory, std::less<>>& Factories() {
  static const std::map<std::string, Factory, std::less<>> factories = {
      {"TLabel", ControlFactory<TLabel>()},
      {"TEdit", ControlFactory<TEdit>()},
      {"TRichEdit", ControlFactory<TRichEdit>()},
      {"TButton", ControlFactory<TButton>()},
      // Non-visual: owned by the form, with no place in the window.
      {"TSaveDialog", [](TForm& form) -> QObject* { return new TSaveDialog(&form); }},
  };
  return factories;
}

// Checked before conversion: every number the description gives must fit.
int Int(std::int64_t number) { return static_cast<int>(number); }

// A number outside int's range is refused here, since the cast in Int would otherwise change its
// value silently.
bool FitsInt(const PropertyValue& value) {
  const auto* number = std::get_if<std::int64_t>(&value);
  return number == nullptr ||
         (*number >= std::numeric_limits<int>::min() && *number <= std::numeric_limits<int>::max());
}

// "TRichEdit::ssBoth": the key without its scope.
QString WithoutScope(const std::string& key) {
  // The last colon of "TRichEdit::ssBoth" is at index 10, so the key starts at 11. Without a colon
  // rfind gives npos, and npos + 1 wraps to 0, which keeps the whole string.
  return QString::fromStdString(key.substr(key.rfind(':') + 1));
}

// A description's value as Qt's property system takes it.
QVariant ToVariant(const PropertyValue& value) {
  return std::visit(
      [](const auto& v) -> QVariant {
        using Kind = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<Kind, std::string>) {
          return QString::fromStdString(v);
        } else if constexpr (std::is_same_v<Kind, std::int64_t>) {
          return Int(v);
        } else if constexpr (std::is_same_v<Kind, bool>) {
          return v;
        } else if constexpr (std::is_same_v<Kind, EnumValue>) {
          // Qt looks the key up in the property's enum when the string is written; an unknown key
          // makes the write fail.
          return WithoutScope(v.name);
        } else if constexpr (std::is_same_v<Kind, SetValue>) {
          return WithoutScope(v.members);
        } else if constexpr (std::is_same_v<Kind, RectValue>) {
          return QRect(Int(v.x), Int(v.y), Int(v.width), Int(v.height));
        } else if constexpr (std::is_same_v<Kind, SizeValue>) {
          return QSize(Int(v.width), Int(v.height));
        } else {
          static_assert(std::is_same_v<Kind, FontValue>);
          QFont font;
          font.setStyleHint(QFont::SansSerif);  // where the family is missing
          if (v.family) font.setFamilies({QString::fromStdString(*v.family)});
          // Fields the description leaves out stay unset, so the widget goes on inheriting them
          // from its parent's font.
          if (v.pointSize) font.setPointSize(Int(*v.pointSize));
          if (v.bold) font.setBold(*v.bold);
          if (v.italic) font.setItalic(*v.italic);
          if (v.underline) font.setUnderline(*v.underline);
          if (v.strikeOut) font.setStrikeOut(*v.strikeOut);
          return font;
        }
      },
      value);
}

// Lengths in pixels: the places and sizes of the controls and the window.
bool IsWindowBound(const std::string& name) {
  return name == "Left" || name == "Top" || name == "Width" || name == "Height";
}

// The value at the screen's resolution: every length in pixels scaled, for
// a description made for 96 pixels per inch. Run after FitsInt.
PropertyValue AtResolution(PropertyValue value, bool isWindowBound, int pixelsPerInch) {
  const auto scale = [pixelsPerInch](std::int64_t& length) {
    length = ScaleToResolution(Int(length), pixelsPerInch);
  };
  if (auto* rect = std::get_if<RectValue>(&value)) {
    for (std::int64_t* length : {&rect->x, &rect->y, &rect->width, &rect->height}) scale(*length);
  } else if (auto* size = std::get_if<SizeValue>(&value)) {
    scale(size->width);
    scale(size->height);
  } else if (auto* number = std::get_if<std::int64_t>(&value); number != nullptr && isWindowBound) {
    // A plain integer is a length only as a bound of the window; other integers stay as given. At
    // 144 pixels per inch a window Width of 200 becomes 300.
    scale(*number);
  }
  return value;
}

class Builder {
 public:
  // The form's font has as many points at any resolution, so its places
  // and sizes follow the screen's (logical) pixels per inch: more than 96
  // where Qt scales fonts but not the window (QT_FONT_DPI), 96 where Qt
  // scales the whole window.
  Builder(TForm& form, FormDescription description)
      : form_(form), description_(std::move(description)), pixelsPerInch_(form.logicalDpiY()) {}

  // Components must exist before the tab order and the connections can name them. Loaded comes
  // last, for the components before the form, so that it sees the final properties and handlers.
  void Build() {
    const Widget& top = description_.form;
    if (top.className != form_.ClassName().toStdString()) {
      Fail(top.at, "the description is of " + top.className + ", not of " +
                       form_.ClassName().toStdString());
    }
    form_.setObjectName(QString::fromStdString(top.name));
    for (const Property& property : top.properties) Set(form_, top.name, property);
    for (const Widget& child : top.children) Create(child);
    ApplyTabOrder();
    BindConnections();
    for (QObject* component : components_) {
      if (auto* loaded = dynamic_cast<TComponent*>(component)) loaded->Loaded();
    }
    form_.Loaded();
  }

 private:
  [[noreturn]] void Fail(TextPosition at, const std::string& what) const {
    ThrowReadError(description_.source, at, what);
  }

  void Create(const Widget& widget) {
    const auto factory = Factories().find(widget.className);
    if (factory == Factories().end()) Fail(widget.at, "class " + widget.className + " not found");
    const QString name = QString::fromStdString(widget.name);
    // References find a component by its name alone, so two of the same name could not be told
    // apart.
    if (name.isEmpty() || form_.findChild<QObject*>(name) != nullptr) {
      Fail(widget.at, "a component needs a name of its own, not '" + widget.name + "'");
    }
    if (!widget.children.empty()) {
      Fail(widget.children.front().at, widget.name + " cannot hold <widget>");
    }
    // The parent given by the factory owns the component; components_ only keeps the order of
    // creation for the Loaded calls.
    QObject* component = factory->second(form_);
    component->setObjectName(name);
    components_.push_back(component);
    for (const Property& property : widget.properties) Set(*component, widget.name, property);
  }

  void Set(QObject& target, const std::string& owner, const Property& property) {
    const int index = target.metaObject()->indexOfProperty(property.name.c_str());
    if (index < 0) Fail(property.at, "property " + owner + "." + property.name + " does not exist");
    // A font's weight is read differently by Qt 5's and Qt 6's designers.
    const auto* font = std::get_if<FontValue>(&property.value);
    if (font != nullptr && font->weight) Fail(property.at, "font field weight is not supported");
    // FitsInt has to run before the value is cast. write returns false when Qt cannot convert the
    // value to the property's type or the property is read-only, and both end in the same error.
    if (!FitsInt(property.value) ||
        !target.metaObject()->property(index).write(
            &target, ToVariant(AtResolution(property.value,
                                            &target == &form_ && IsWindowBound(property.name),
                                            pixelsPerInch_)))) {
      Fail(property.at, "invalid value for property " + owner + "." + property.name);
    }
  }

  QObject& Component(const std::string& name, TextPosition at) {
    // findChild looks only below the form, so the form's own name needs this case.
    if (QString::fromStdString(name) == form_.objectName()) return form_;
    QObject* found = form_.findChild<QObject*>(QString::fromStdString(name));
    if (found == nullptr) Fail(at, "component " + name + " not found");
    return *found;
  }

  void ApplyTabOrder() {
    QWidget* previous = nullptr;
    for (const TabStop& stop : description_.tabStops) {
      auto* control = qobject_cast<QWidget*>(&Component(stop.name, stop.at));
      if (control == nullptr) Fail(stop.at, stop.name + " cannot take the focus");
      // Qt takes the order in pairs: stops a, b, c give (a, b) and then (b, c). Each call moves
      // its second widget to just after its first, so the pairs must run from front to back.
      if (previous != nullptr) QWidget::setTabOrder(previous, control);
      previous = control;
    }
  }

  void BindConnections() {
    for (const Connection& connection : description_.connections) {
      std::string handlerName = connection.slot;
      if (handlerName.ends_with("()")) handlerName.resize(handlerName.size() - 2);
      if (connection.receiver != description_.form.name) {
        Fail(connection.at,
             "handlers belong to " + description_.form.name + ", not to " + connection.receiver);
      }
      const THandlerTable& handlers = form_.PublishedHandlers();
      const auto handler = handlers.find(handlerName);
      if (handler == handlers.end()) {
        Fail(connection.at, form_.ClassName().toStdString() + " has no handler " + handlerName +
                                " for " + connection.sender + "." + connection.signal);
      }
      auto* button = qobject_cast<TButton*>(&Component(connection.sender, connection.at));
      if (button == nullptr || connection.signal != "clicked()") {
        Fail(connection.at, connection.sender + " has no event " + connection.signal);
      }
      TForm* form = &form_;
      // The handler outlives this Builder, a temporary in ReadForm, so it captures the form's
      // address and a copy of the table's entry rather than this. A later connection for the same
      // button replaces the earlier one.
      button->OnClick = [form, call = handler->second](TObject* from) { call(*form, from); };
    }
  }

  TForm& form_;
  FormDescription description_;
  int pixelsPerInch_;
  std::vector<QObject*> components_;
};

}  // namespace

// Call this once the derived form is far enough constructed for the virtual PublishedHandlers to
// reach its table. When an error is thrown midway nothing is rolled back: components already
// created stay children of the form.
void ReadForm(TForm& form, const std::string& descriptionPath) {
  QFile file(QString::fromStdString(descriptionPath));
  if (!file.open(QIODevice::ReadOnly)) {
    throw EReadError("Cannot read the form description " + descriptionPath);
  }
  const QByteArray text = file.readAll();
  // The view holds no copy of the bytes, so text has to live until parsing is done.
  Builder(form,
          ParseFormDescription(std::string_view(text.constData(), text.size()), descriptionPath))
      .Build();
}

}  // namespace components
