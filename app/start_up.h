#pragma once

#include <QString>
#include <functional>

namespace components {
class TApplication;
}

namespace app {

// What the desktop knows the program by; the executable carries these.
struct ProgramIdentity {
  QString iconFolder;  // a Qt resource folder: the icon at each size, as PNGs
  QString version;
  QString desktopFileName;  // the desktop entry's name, without ".desktop"
};

// The program: start-up, the message loop, the end. Returns the exit code:
// 0 after a normal end, 1 after a failure during start-up.
int RunProgram(const char* programName, const ProgramIdentity& identity) noexcept;

// Start-up from a ready application object: the title, then the forms that
// createForms makes, then the message loop.
int RunApplication(components::TApplication& application, const std::function<void()>& createForms);

// Makes what Qt itself draws (dialogs, buttons, context menus) speak the
// user's language: Qt's own catalog from the system where it has one, else
// the program's, which holds the languages Qt has none for. The program's
// own texts are Macedonian whatever the language. Needs the application
// object; the translators live as long as it does.
void InstallQtTranslations();

}  // namespace app
