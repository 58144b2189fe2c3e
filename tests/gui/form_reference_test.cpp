// The global reference to the main window names it only while it exists:
// once the application object has gone, and the window with it, the
// reference is reset instead of left dangling.
#include <QtGlobal>
#include <cstdio>
#include <exception>

#include "app/Unit1.h"
#include "components/qt/application.h"

int main(int /*argc*/, char* argv[]) try {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  {
    components::TApplication application(argv[0]);
    application.CreateForm(app::Form1);
    if (app::Form1 == nullptr) {
      std::fputs("FAIL: CreateForm left Form1 unset\n", stderr);
      return 1;
    }
  }
  if (app::Form1 != nullptr) {
    std::fputs("FAIL: Form1 still points at the window destroyed with the application\n", stderr);
    return 1;
  }
  std::puts("PASS: Form1 is reset when the application ends");
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "FAIL: %s\n", error.what());
  return 1;
}
