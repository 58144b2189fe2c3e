/*
 * Sets up the application object, makes the main form and runs the message loop, turning an
 * exception into a shown failure and exit code 1.
 */
#include "app/start_up.h"

#include <exception>

#include "app/Unit1.h"
#include "app/error_display.h"
#include "components/application.h"

namespace app {

int RunApplication(components::TApplication& application,
                   const std::function<void()>& createForms) {
  application.SetTitle("Тарвело");
  application.SetExceptionDisplay(ShowErrorBox);
  try {
    createForms();
  } catch (...) {
    ShowStartUpFailure(std::current_exception());
    return 1;
  }
  return application.Run();
}

int RunProgram(const char* programName, const components::ProgramIdentity& identity) noexcept {
  try {
    components::TApplication application(programName);
    application.Initialize(identity);
    return RunApplication(application, [&application] { application.CreateForm(Form1); });
  } catch (...) {
    // Also reached when Run throws. The application object is already destroyed here, being local
    // to the try block.
    ShowStartUpFailure(std::current_exception());
    return 1;
  }
}

}  // namespace app
