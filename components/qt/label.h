#pragma once

#include <QLabel>
#include <string>

#include "components/qt/control.h"

namespace components {

// A caption that never takes the focus and sizes itself to its text.
class TLabel : public TControlOf<QLabel> {
  Q_OBJECT

 public:
  explicit TLabel(QWidget* parent = nullptr);

  std::string Text() const { return text().toStdString(); }
  void SetText(const std::string& text) { setText(QString::fromStdString(text)); }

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
