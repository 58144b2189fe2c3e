#include "components/form.h"

#include <QEvent>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QShowEvent>
#include <QSize>
#include <QWindow>
#include <utility>

#include "components/form_reader.h"
#include "components/qt/form_accessible.h"
#include "components/qt/work_area.h"

namespace components {

TForm::TForm(std::string className) : className_(std::move(className)), client_(new QWidget) {
  InstallFormAccessible();
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setWidgetResizable(true);
  setWidget(client_);
  setAttribute(Qt::WA_DeleteOnClose, false);  // the application owns it
}

void TForm::Loaded() {
  // Until the window manager has framed the window, the client size is the
  // one the description stores; a window's position is that of its frame.
  move(DesignedPlace());
}

QPoint TForm::DesignedPlace() const {
  // Where the scaled place would leave part of the window off the screen's
  // work area, moved in as far as needed; its size stays.
  return FramePlaceInWorkArea(QRect(Scale(left_), Scale(top_), Scale(width_), Scale(height_)));
}

void TForm::MissingComponent(const char* name) const {
  throw EReadError(className_ + " has no component " + name);
}

void TForm::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

void TForm::SetFont(const TFontDescription& described) {
  QFont font;
  font.setStyleHint(QFont::SansSerif);  // where the family is missing
  if (described.family) font.setFamilies({QString::fromStdString(*described.family)});
  font.setPointSize(described.pointSize);
  font.setBold(described.bold);
  font.setItalic(described.italic);
  font.setUnderline(described.underline);
  font.setStrikeOut(described.strikeOut);
  setFont(font);
}

void TForm::Show() { show(); }

void TForm::showEvent(QShowEvent* event) {
  // The controls' extent: below it the window scrolls. Set here, before the
  // window first appears, so that every way of showing the form sets it.
  QRect extent;
  for (const QWidget* child : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    extent |= child->geometry();
  }
  client_->setMinimumSize(extent.right() + 1, extent.bottom() + 1);
  QScrollArea::showEvent(event);
}

void TForm::Close() { close(); }

bool TForm::event(QEvent* event) {
  const bool handled = QScrollArea::event(event);
  // The frame is known only once the window manager has put it around the
  // window; then the client size is set so that the outer size is the
  // designed one. Done once: later the user may resize freely.
  if (!outerSizeFitted_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                            event->type() == QEvent::Expose)) {
    FitOuterSize();
  }
  return handled;
}

void TForm::FitOuterSize() {
  if (!isVisible() || width_ <= 0 || height_ <= 0 || windowHandle() == nullptr) return;
  const QMargins frame = windowHandle()->frameMargins();
  if (frame.isNull()) return;
  outerSizeFitted_ = true;
  const QSize client(Scale(width_) - frame.left() - frame.right(),
                     Scale(height_) - frame.top() - frame.bottom());
  if (client != size()) resize(client);
  const QPoint place = DesignedPlace();
  if (frameGeometry().topLeft() != place) move(place);
}

}  // namespace components
