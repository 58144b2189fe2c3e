#pragma once

#include <QApplication>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "components/program_identity.h"
#include "listing/errors.h"

namespace components {

class TForm;
class SessionEndWatcher;

// The platform could not be set up, for instance when no display can be
// opened.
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

  // Hands Qt only the program's name: the program takes no command line.
  // Throws EPlatformError when there is no display to show windows on.
  explicit TApplication(const char* programName);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  static TApplication* Instance() noexcept { return instance_; }

  // Sets up what the desktop shows of the program (its icon, version and
  // desktop entry) and Qt's own texts in the user's language.
  void Initialize(const ProgramIdentity& identity);

  // The title, in UTF-8: error boxes and the desktop name the program by it.
  void SetTitle(const std::string& title);
  std::string Title() const;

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

  // Shows the main window and runs the message loop until it closes.
  // Returns the process exit code.
  int Run();

  // Where errors that escape a handler go; the display must not throw.
  void SetExceptionDisplay(ExceptionDisplay display);
  static void HandleException(std::exception_ptr error) noexcept;

 private:
  void Adopt(std::unique_ptr<TForm> form, std::function<void()> forget);

  static TApplication* instance_;

  int argc_ = 1;
  char* argv_[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> qt_;
  std::unique_ptr<TForm> mainForm_;
  std::function<void()> forgetMainForm_;  // resets the caller's reference to it
  ExceptionDisplay display_;
  QString iconFolder_;  // the icon's images, for the sizes that follow the first paint
  // Close requests by signal, as the end of the desktop session sends them.
  std::unique_ptr<SessionEndWatcher> sessionEnd_;
};

}  // namespace components
