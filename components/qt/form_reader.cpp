#include "components/form_reader.h"

#include <QFile>
#include <QFont>
#include <QMetaProperty>
#include <QRect>
#include <QSize>
#include <QVariant>
#include <QXmlStreamReader>
#include <functional>
#include <map>
#include <vector>

#include "components/button.h"
#include "components/component.h"
#include "components/edit.h"
#include "components/form.h"
#include "components/label.h"
#include "components/rich_edit.h"
#include "components/save_dialog.h"

namespace components {

namespace {

[[noreturn]] void Fail(const QString& message) { throw EReadError(message.toStdString()); }

// The component classes a description may use.
using Factory = std::function<QObject*(TForm& form)>;

template <typename Control>
Factory ControlFactory() {
  return [](TForm& form) -> QObject* { return new Control(form.ClientArea()); };
}

const std::map<QString, Factory>& Factories() {
  static const std::map<QString, Factory> factories = {
      {QStringLiteral("TLabel"), ControlFactory<TLabel>()},
      {QStringLiteral("TEdit"), ControlFactory<TEdit>()},
      {QStringLiteral("TRichEdit"), ControlFactory<TRichEdit>()},
      {QStringLiteral("TButton"), ControlFactory<TButton>()},
      // Non-visual: owned by the form, with no place in the window.
      {QStringLiteral("TSaveDialog"),
       [](TForm& form) -> QObject* { return new TSaveDialog(&form); }},
  };
  return factories;
}

class Reader {
 public:
  Reader(TForm& form, const QString& path) : form_(form), path_(path) {}

  void Read() {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
      Fail(QStringLiteral("Cannot read the form description %1").arg(path_));
    xml_.setDevice(&file);
    if (!xml_.readNextStartElement() || xml_.name() != u"ui")
      FailHere(QStringLiteral("not a form description"));
    while (xml_.readNextStartElement()) {
      if (xml_.name() == u"widget") {
        ReadForm();
      } else if (xml_.name() == u"tabstops") {
        ReadTabStops();
      } else if (xml_.name() == u"connections") {
        ReadConnections();
      } else {
        xml_.skipCurrentElement();  // class, customwidgets, resources: for the designer
      }
    }
    if (xml_.hasError()) FailHere(xml_.errorString());
    for (QObject* component : components_) {
      if (auto* loaded = dynamic_cast<TComponent*>(component)) loaded->Loaded();
    }
    form_.Loaded();
  }

 private:
  [[noreturn]] void FailHere(const QString& what) {
    Fail(QStringLiteral("Error reading %1, line %2: %3")
             .arg(path_)
             .arg(xml_.lineNumber())
             .arg(what));
  }

  void ReadForm() {
    const QString className = xml_.attributes().value(QLatin1String("class")).toString();
    if (className != form_.ClassName()) {
      FailHere(
          QStringLiteral("the description is of %1, not of %2").arg(className, form_.ClassName()));
    }
    form_.setObjectName(xml_.attributes().value(QLatin1String("name")).toString());
    while (xml_.readNextStartElement()) {
      if (xml_.name() == u"property") {
        ReadProperty(form_);
      } else if (xml_.name() == u"widget") {
        ReadComponent();
      } else {
        xml_.skipCurrentElement();
      }
    }
  }

  void ReadComponent() {
    const QString className = xml_.attributes().value(QLatin1String("class")).toString();
    const QString name = xml_.attributes().value(QLatin1String("name")).toString();
    const auto factory = Factories().find(className);
    if (factory == Factories().end()) FailHere(QStringLiteral("class %1 not found").arg(className));
    if (name.isEmpty() || form_.findChild<QObject*>(name) != nullptr) {
      FailHere(QStringLiteral("a component needs a name of its own, not '%1'").arg(name));
    }
    QObject* component = factory->second(form_);
    component->setObjectName(name);
    components_.push_back(component);
    while (xml_.readNextStartElement()) {
      if (xml_.name() == u"property") {
        ReadProperty(*component);
      } else {
        FailHere(QStringLiteral("%1 cannot hold <%2>").arg(name, xml_.name()));
      }
    }
  }

  void ReadProperty(QObject& target) {
    const QString name = xml_.attributes().value(QLatin1String("name")).toString();
    const int index = target.metaObject()->indexOfProperty(name.toLatin1().constData());
    if (index < 0) {
      FailHere(QStringLiteral("property %1.%2 does not exist").arg(target.objectName(), name));
    }
    const QMetaProperty property = target.metaObject()->property(index);
    if (!xml_.readNextStartElement())
      FailHere(QStringLiteral("property %1 has no value").arg(name));
    const QVariant value = ReadValue();
    xml_.skipCurrentElement();  // </property>
    if (!property.write(&target, value)) {
      FailHere(QStringLiteral("invalid value for property %1.%2").arg(target.objectName(), name));
    }
  }

  QVariant ReadValue() {
    const QString type = xml_.name().toString();
    if (type == u"string") return xml_.readElementText();
    if (type == u"number") return ReadNumber(xml_.readElementText());
    if (type == u"bool") return xml_.readElementText() == u"true";
    if (type == u"enum" || type == u"set") {
      // "TRichEdit::ssBoth": the key without its scope.
      const QString key = xml_.readElementText();
      return key.mid(key.lastIndexOf(u':') + 1);
    }
    if (type == u"rect") {
      const auto fields = ReadFields();
      return QRect(Field(fields, u"x"), Field(fields, u"y"), Field(fields, u"width"),
                   Field(fields, u"height"));
    }
    if (type == u"size") {
      const auto fields = ReadFields();
      return QSize(Field(fields, u"width"), Field(fields, u"height"));
    }
    if (type == u"font") return ReadFont();
    FailHere(QStringLiteral("values of type %1 are not supported").arg(type));
  }

  int ReadNumber(const QString& text) {
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok) FailHere(QStringLiteral("'%1' is not a number").arg(text));
    return number;
  }

  std::map<QString, QString> ReadFields() {
    std::map<QString, QString> fields;
    while (xml_.readNextStartElement()) {
      const QString field = xml_.name().toString();
      fields[field] = xml_.readElementText();
    }
    return fields;
  }

  int Field(const std::map<QString, QString>& fields, QStringView name) {
    const auto found = fields.find(name.toString());
    if (found == fields.end()) FailHere(QStringLiteral("%1 is missing").arg(name));
    return ReadNumber(found->second);
  }

  QFont ReadFont() {
    QFont font;
    font.setStyleHint(QFont::SansSerif);  // where the family is missing
    for (const auto& [field, text] : ReadFields()) {
      if (field == u"family") {
        font.setFamilies({text});
      } else if (field == u"pointsize") {
        font.setPointSize(ReadNumber(text));
      } else if (field == u"bold") {
        font.setBold(text == u"true");
      } else if (field == u"italic") {
        font.setItalic(text == u"true");
      } else {
        FailHere(QStringLiteral("font field %1 is not supported").arg(field));
      }
    }
    return font;
  }

  QObject& Component(const QString& name) {
    if (name == form_.objectName()) return form_;
    QObject* found = form_.findChild<QObject*>(name);
    if (found == nullptr) FailHere(QStringLiteral("component %1 not found").arg(name));
    return *found;
  }

  void ReadTabStops() {
    QWidget* previous = nullptr;
    while (xml_.readNextStartElement()) {
      const QString name = xml_.readElementText();
      auto* control = qobject_cast<QWidget*>(&Component(name));
      if (control == nullptr) FailHere(QStringLiteral("%1 cannot take the focus").arg(name));
      if (previous != nullptr) QWidget::setTabOrder(previous, control);
      previous = control;
    }
  }

  void ReadConnections() {
    while (xml_.readNextStartElement()) {
      std::map<QString, QString> connection = ReadFields();
      const QString sender = connection[QStringLiteral("sender")];
      const QString signal = connection[QStringLiteral("signal")];
      const QString receiver = connection[QStringLiteral("receiver")];
      QString handlerName = connection[QStringLiteral("slot")];
      if (handlerName.endsWith(u"()")) handlerName.chop(2);

      if (receiver != form_.objectName()) {
        FailHere(
            QStringLiteral("handlers belong to %1, not to %2").arg(form_.objectName(), receiver));
      }
      const THandlerTable& handlers = form_.PublishedHandlers();
      const auto handler = handlers.find(handlerName.toStdString());
      if (handler == handlers.end()) {
        FailHere(QStringLiteral("%1 has no handler %2 for %3.%4")
                     .arg(form_.ClassName(), handlerName, sender, signal));
      }
      auto* button = qobject_cast<TButton*>(&Component(sender));
      if (button == nullptr || signal != u"clicked()") {
        FailHere(QStringLiteral("%1 has no event %2").arg(sender, signal));
      }
      TForm* form = &form_;
      button->OnClick = [form, call = handler->second](TObject* from) { call(*form, from); };
    }
  }

  TForm& form_;
  QString path_;
  QXmlStreamReader xml_;
  std::vector<QObject*> components_;
};

}  // namespace

void ReadForm(TForm& form, const std::string& descriptionPath) {
  Reader(form, QString::fromStdString(descriptionPath)).Read();
}

}  // namespace components
