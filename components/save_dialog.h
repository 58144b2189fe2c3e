#pragma once

#include <QObject>
#include <QString>

#include "components/component.h"

namespace components {

// The save-file dialog: a component with no place in the window. It keeps
// the name the user confirmed last.
class TSaveDialog : public QObject, public TComponent {
  Q_OBJECT
  // File types as alternating descriptions and patterns: "Text|*.txt".
  Q_PROPERTY(QString Filter READ Filter WRITE SetFilter)

 public:
  explicit TSaveDialog(QObject* parent = nullptr);

  QString Filter() const { return filter_; }
  void SetFilter(const QString& filter) { filter_ = filter; }

 private:
  QString filter_;
};

}  // namespace components
