#include "app/start_up.h"

int main(int /*argc*/, char* argv[]) {
  return app::RunProgram(argv[0], {QStringLiteral(":/icons"), QStringLiteral(TARVELO_VERSION),
                                   QStringLiteral(TARVELO_DESKTOP_ID)});
}
