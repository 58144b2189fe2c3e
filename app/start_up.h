#pragma once

#include <functional>

#include "components/program_identity.h"

namespace components {
class TApplication;
}

namespace app {

// The program: start-up, the message loop, the end. Returns the exit code:
// 0 after a normal end, 1 after a failure during start-up.
int RunProgram(const char* programName, const components::ProgramIdentity& identity) noexcept;

// Start-up from a ready application object: the title, then the forms that
// createForms makes, then the message loop.
int RunApplication(components::TApplication& application, const std::function<void()>& createForms);

}  // namespace app
