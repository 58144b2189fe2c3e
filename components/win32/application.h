#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "components/program_identity.h"
#include "listing/errors.h"

namespace components {

class TForm;

// The system would not do what the program needs of it: register a window
// class, create a window.
class EPlatformError : public listing::Exception {
 public:
  using listing::Exception::Exception;
  const char* ClassName() const noexcept override;
};

// The application object: the title, the main window, the message loop and
// the one place where errors that escape a handler are shown.
class TApplication {
 public:
  using ExceptionDisplay = std::function<void(std::exception_ptr)>;

  // The program takes no command line; the name is kept for messages only.
  explicit TApplication(const char* programName);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  static TApplication* Instance() noexcept { return instance_; }

  // The windows' icon: the executable's icon group named identity.icon.
  void Initialize(const ProgramIdentity& identity);
  // Null until Initialize found the icon; the system's default stands then.
  HICON Icon() const noexcept { return icon_; }
  HICON SmallIcon() const noexcept { return smallIcon_; }

  // The title, in UTF-8: error boxes name the program by it.
  void SetTitle(const std::string& title) { title_ = title; }
  std::string Title() const { return title_; }

  // Creates a form owned by the application; the first one created becomes
  // the main window. Nothing is shown yet. reference, a global such as
  // Form1 that outlives the application, is reset when the form goes.
  template <typename Form>
  void CreateForm(Form*& reference) {
    auto form = std::make_unique<Form>();
    reference = form.get();
    // The reference names the form only while it exists.
    Adopt(std::move(form), [&reference] { reference = nullptr; });
  }

  TForm* MainForm() const noexcept { return mainForm_.get(); }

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

  // Where errors that escape a handler go; the display must not throw.
  void SetExceptionDisplay(ExceptionDisplay display);
  static void HandleException(std::exception_ptr error) noexcept;

 private:
  void Adopt(std::unique_ptr<TForm> form, std::function<void()> forget);

  static TApplication* instance_;

  std::string title_;
  HICON icon_ = nullptr;
  HICON smallIcon_ = nullptr;
  std::unique_ptr<TForm> mainForm_;
  std::function<void()> forgetMainForm_;  // resets the caller's reference to it
  ExceptionDisplay display_;
  bool terminated_ = false;
  bool oleStarted_ = false;
};

// The show state the main window first takes: the one whoever started the
// program asked for (STARTUPINFO), narrowed to normal, maximised and
// minimised.
int FirstShowState(const STARTUPINFOW& startup) noexcept;

}  // namespace components
