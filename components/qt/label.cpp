#include "components/qt/label.h"

#include <QEvent>

namespace components {

TLabel::TLabel(QWidget* parent) : TControlOf<QLabel>(parent) {
  setFocusPolicy(Qt::NoFocus);
  // The label's box is its text's box: no margins, no indent.
  setMargin(0);
  setIndent(0);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitToText();
}

void TLabel::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) FitToText();
}

void TLabel::FitToText() {
  if (autoSize_) resize(sizeHint());
}

}  // namespace components
