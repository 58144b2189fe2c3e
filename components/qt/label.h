#pragma once

#include <QLabel>

#include "components/component.h"

namespace components {

// A caption that never takes the focus and sizes itself to its text.
class TLabel : public QLabel, public TComponent {
  Q_OBJECT
  Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)

 public:
  explicit TLabel(QWidget* parent = nullptr);

  bool AutoSize() const noexcept { return autoSize_; }
  void SetAutoSize(bool autoSize);

  void Loaded() override { FitToText(); }

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void FitToText();

  bool autoSize_ = true;
};

}  // namespace components
