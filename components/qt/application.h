#pragma once

#include <QApplication>
#include <memory>
#include <string>

#include "components/application_core.h"
#include "components/program_identity.h"

namespace components {

class SessionEndWatcher;

// The application object: the title, the main window, the message loop and
// the one place where errors that escape a handler are shown.
class TApplication : public ApplicationCore {
 public:
  // Hands Qt only the program's name: the program takes no command line.
  // Throws EPlatformError when there is no display to show windows on.
  explicit TApplication(const char* programName);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  static TApplication* Instance() noexcept { return static_cast<TApplication*>(core_); }

  // Sets up what the desktop shows of the program (its icon, version and
  // desktop entry) and Qt's own texts in the user's language.
  void Initialize(const ProgramIdentity& identity);

  // The title, in UTF-8: error boxes and the desktop name the program by it.
  void SetTitle(const std::string& title);
  std::string Title() const;

  // Shows the main window and runs the message loop until it closes.
  // Returns the process exit code.
  int Run();

 private:
  int argc_ = 1;
  char* argv_[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> qt_;
  // Close requests by signal, as the end of the desktop session sends them.
  std::unique_ptr<SessionEndWatcher> sessionEnd_;
};

}  // namespace components
