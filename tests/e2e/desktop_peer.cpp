// The other program of a drag: a small Qt window titled "Peer" that is a
// drag source or a drop target, and says on standard output what happened,
// a line each, as a source or a target learns it.
//   desktop_peer source-text N  drags N characters 'y' as plain text
//   desktop_peer source-uri     drags a file's link alone (text/uri-list)
//   desktop_peer target         takes drops of plain text, as their source
//                               proposes (a plain drag moves)
//   desktop_peer field          a Qt text field (QLineEdit) filling the
//                               window, which says its text as it changes
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>
#include <string>

namespace {

void Say(const QString& line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

QString ActionName(Qt::DropAction action) {
  switch (action) {
    case Qt::CopyAction:
      return QStringLiteral("copy");
    case Qt::MoveAction:
    case Qt::TargetMoveAction:
      return QStringLiteral("move");
    default:
      return QStringLiteral("none");
  }
}

class Peer final : public QWidget {
 public:
  Peer(QString mode, int count) : mode_(std::move(mode)), count_(count) {
    setWindowTitle(QStringLiteral("Peer"));
    setAcceptDrops(mode_ == u"target");
    resize(300, 200);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override { pressed_ = event->position().toPoint(); }

  void mouseMoveEvent(QMouseEvent* event) override {
    if (mode_ == u"target" || !(event->buttons() & Qt::LeftButton)) return;
    if ((event->position().toPoint() - pressed_).manhattanLength() <
        QApplication::startDragDistance()) {
      return;
    }
    auto* data = new QMimeData;
    if (mode_ == u"source-uri") {
      data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/peer item.txt"))});
    } else {
      data->setText(QString(count_, u'y'));
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    Say(QStringLiteral("dragging"));
    // As a text view does: a plain drag moves, and a move removes the item.
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    Say(QStringLiteral("result: ") + ActionName(done));
  }

  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasFormat(QStringLiteral("text/plain"))) event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    if (event->mimeData()->hasFormat(QStringLiteral("text/plain"))) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    event->acceptProposedAction();
    Say(QStringLiteral("dropped: ") + ActionName(event->dropAction()) + u' ' +
        event->mimeData()->text());
  }

 private:
  QString mode_;
  int count_;
  QPoint pressed_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("target");
  const int count = argc > 2 ? std::stoi(argv[2]) : 100;
  if (mode == u"field") {
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("Peer"));
    field.resize(300, 40);
    QObject::connect(&field, &QLineEdit::textChanged,
                     [](const QString& text) { Say(QStringLiteral("text: ") + text); });
    field.show();
    Say(QStringLiteral("shown"));
    return QApplication::exec();
  }
  Peer peer(mode, count);
  peer.show();
  Say(QStringLiteral("shown"));
  return QApplication::exec();
}
