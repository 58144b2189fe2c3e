#include "components/message_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLayoutItem>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <memory>

#include "components/form_description/resolution.h"
#include "components/qt/work_area.h"

namespace components {
namespace {

// The box's width Qt's own message box wraps its text at: half the screen,
// at most 500 pixels at 96 pixels per inch, as many more as the font has
// at another resolution.
int WrapWidth(const QRect& screen, int pixelsPerInch) {
  return std::min(screen.width() / 2, ScaleToResolution(500, pixelsPerInch));
}

// Qt draws the box's icon no larger than its picture, which is made for 96
// pixels per inch: beside a larger font it stays small. It is drawn as many
// times larger as the font is, from the size it has at 96.
void ScaleIconWithTheFont(QMessageBox& box) {
  const int dpi = box.logicalDpiY();
  auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
  if (icon == nullptr || dpi == kDesignedPixelsPerInch) return;
  const QIcon picture = box.style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &box);
  // The style's size follows the font's resolution; at 96, as Qt shows it.
  const int styleSize = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
  const int at96 = styleSize * kDesignedPixelsPerInch / dpi;
  const int shownAt96 = picture.actualSize(QSize(at96, at96)).width();
  const int side = ScaleToResolution(shownAt96, dpi);
  const qreal ratio = box.devicePixelRatio();
  QPixmap drawn = picture.pixmap(QSize(side, side), ratio);
  if (drawn.deviceIndependentSize().width() < side) {
    drawn = drawn.scaled(QSize(side, side) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    drawn.setDevicePixelRatio(ratio);
  }
  icon->setPixmap(drawn);
}

// Qt's message box shows its text in a label that breaks no word wider than
// the box and never scrolls: a long bound made a box taller than the screen,
// or one with the message cut off. The label's place goes to a read-only
// view of the same plain text that breaks lines anywhere when it must and
// scrolls, sized to the text as far as the screen allows; the label stays,
// hidden, as the box's text.
void ShowTextInAView(QMessageBox& box) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (label == nullptr || grid == nullptr) return;  // Qt's own box, then

  auto* view = new QTextEdit(&box);
  view->setObjectName(QStringLiteral("messageText"));
  view->setReadOnly(true);
  view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  view->setFocusPolicy(Qt::StrongFocus);  // Tab reaches it, to scroll by keys
  view->setFrameShape(QFrame::NoFrame);
  view->setLineWrapMode(QTextEdit::WidgetWidth);
  view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette colours = view->palette();
  colours.setColor(QPalette::Base, colours.color(QPalette::Window));
  view->setPalette(colours);
  view->document()->setDocumentMargin(0);
  view->setPlainText(label->text());
  const std::unique_ptr<QLayoutItem> labelItem(grid->replaceWidget(label, view));
  if (!labelItem) {
    delete view;
    return;
  }
  label->hide();
  // A screen reader reads an alert by its labels, and the one label is
  // hidden now: the message goes to it as the box's description.
  box.setAccessibleDescription(label->text());

  // What the rest of the box takes beside and below the text: measured with
  // the view at a size that surely decides the box's own.
  constexpr int kLarge = 100000;
  view->setFixedSize(kLarge, kLarge);
  grid->invalidate();
  grid->activate();
  const QSize rest = grid->totalMinimumSize() - QSize(kLarge, kLarge);

  const QRect screen = box.screen()->availableGeometry();
  const int scrollBar = box.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
  // A little room for the caret's pixel and rounding, so that a line that
  // fits is not broken.
  constexpr int kSlack = 4;
  const int widest = std::max(1, WrapWidth(screen, box.logicalDpiY()) - rest.width() - scrollBar);
  QTextDocument* text = view->document();
  text->setTextWidth(-1);
  const int width = std::min(static_cast<int>(std::ceil(text->idealWidth())) + kSlack, widest);
  text->setTextWidth(width);
  const int height = static_cast<int>(std::ceil(text->size().height())) + kSlack;
  // The box, its frame too, stays well inside the screen; taller text scrolls.
  const int tallest =
      std::max(view->fontMetrics().lineSpacing() * 3, screen.height() * 2 / 3 - rest.height());
  if (height <= tallest) {
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFixedSize(width, height);
  } else {
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setFixedSize(width + scrollBar, tallest);
  }
  grid->invalidate();
}

}  // namespace

void ShowErrorMessage(const std::string& caption, const std::string& text) {
  // Before the application object there is nothing to show a box on.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), QString(),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(text));
  box.setDefaultButton(QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  ScaleIconWithTheFont(box);
  ShowTextInAView(box);
  KeepInWorkArea(box);
  box.exec();
}

}  // namespace components
