#pragma once

#include <QString>
#include <functional>

namespace components {
class TApplication;
}

namespace app {

// What the desktop knows the program by; the executable carries these.
struct ProgramIdentity {
  QString iconPath;  // a Qt resource
  QString version;
  QString desktopFileName;  // the desktop entry's name, without ".desktop"
};

// The program: start-up, the message loop, the end. Returns the exit code:
// 0 after a normal end, 1 after a failure during start-up.
int RunProgram(const char* programName, const ProgramIdentity& identity) noexcept;

// Start-up from a ready application object: the title, then the forms that
// createForms makes, then the message loop.
int RunApplication(components::TApplication& application, const std::function<void()>& createForms);

}  // namespace app
