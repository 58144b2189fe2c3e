// The program with its GUI thread stuck in a system call, for
// session_end_test: the real start-up and window and, once the message loop
// runs, an open() of the FIFO named on the command line, which nothing ever
// opens for writing. Without a FIFO it runs as the program does. Says on
// standard output when the loop runs and when it has ended.
#include <fcntl.h>

#include <QTimer>
#include <cstdio>

#include "app/Unit1.h"
#include "app/start_up.h"
#include "components/qt/application.h"

int main(int argc, char* argv[]) {
  components::TApplication application(argv[0]);
  const char* fifo = argc > 1 ? argv[1] : nullptr;
  QTimer::singleShot(0, [fifo] {
    std::puts("running");
    std::fflush(stdout);
    if (fifo != nullptr) ::open(fifo, O_RDONLY | O_CLOEXEC);  // returns only for a writer
  });
  const int code =
      app::RunApplication(application, [&application] { application.CreateForm(app::Form1); });
  std::printf("loop ended: %d\n", code);
  return code;
}
