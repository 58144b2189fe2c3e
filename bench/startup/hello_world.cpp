// A Qt Widgets hello world: what start-up costs a window of Qt's own with
// one label, beside which the program's start-up is timed.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QLabel label(QStringLiteral("Hello, world"));
  label.show();
  return QApplication::exec();
}
