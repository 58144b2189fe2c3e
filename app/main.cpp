/*
 * Passes argv[0] and the program's identity to RunProgram, whose result is the exit code.
 */
#include "app/start_up.h"

int main(int /*argc*/, char* argv[]) {
  return app::RunProgram(argv[0], {TARVELO_ICON, TARVELO_VERSION, TARVELO_DESKTOP_ID});
}
