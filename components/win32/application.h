#pragma once

#include <windows.h>

#include <string>

#include "components/application_core.h"
#include "components/program_identity.h"

namespace components {

// The application object: the title, the main window, the message loop and
// the one place where errors that escape a handler are shown.
class TApplication : public ApplicationCore {
 public:
  // The program takes no command line; the name is kept for messages only.
  explicit TApplication(const char* programName);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  static TApplication* Instance() noexcept { return static_cast<TApplication*>(core_); }

  // The windows' icon: the executable's icon group named identity.icon.
  void Initialize(const ProgramIdentity& identity);
  // Null until Initialize found the icon; the system's default stands then.
  HICON Icon() const noexcept { return icon_; }
  HICON SmallIcon() const noexcept { return smallIcon_; }

  // The title, in UTF-8: error boxes name the program by it.
  void SetTitle(const std::string& title) { title_ = title; }
  std::string Title() const { return title_; }

  // Shows the main window as whoever started the program asked (normal,
  // maximised or minimised) and runs the message loop until it closes.
  // Returns the process exit code: 0.
  int Run();

  // The end of the loop: a quit request behind the messages already queued.
  void Terminate() noexcept;
  bool Terminated() const noexcept { return terminated_; }

  // One message as the loop handles it: the dialog keys, then dispatch.
  static void HandleMessage(MSG& message);
  // Handles the messages waiting now, and returns. False when one was the
  // quit request, which is put back for the loop to end on.
  static bool ProcessMessages();

 private:
  std::string title_;
  HICON icon_ = nullptr;
  HICON smallIcon_ = nullptr;
  bool terminated_ = false;
  bool oleStarted_ = false;
};

// The show state the main window first takes: the one whoever started the
// program asked for (STARTUPINFO), narrowed to normal, maximised and
// minimised.
int FirstShowState(const STARTUPINFOW& startup) noexcept;

}  // namespace components
