#pragma once

#include <exception>
#include <functional>
#include <memory>

#include "listing/errors.h"

namespace components {

class TForm;

// The system would not do what the program needs of it: open a display,
// register a window class, create a window.
class EPlatformError : public listing::Exception {
 public:
  using listing::Exception::Exception;
  const char* ClassName() const noexcept override;
};

// What every back end's application object does alike: it owns the one
// main window, resets the global that names it when it goes, and hands
// errors that escape a handler to the one error display.
class ApplicationCore {
 public:
  using ExceptionDisplay = std::function<void(std::exception_ptr)>;

  ApplicationCore(const ApplicationCore&) = delete;
  ApplicationCore& operator=(const ApplicationCore&) = delete;

  // Creates a form owned by the application; the first one created becomes
  // the main window. Nothing is shown yet. reference, a global such as
  // Form1 that outlives the application, is reset when the form goes. The
  // program makes one form: a second is an EPlatformError.
  template <typename Form>
  void CreateForm(Form*& reference) {
    if (mainForm_) throw EPlatformError("The program has a main window already");
    auto form = std::make_unique<Form>();
    reference = form.get();
    // The reference names the form only while it exists.
    Adopt(std::move(form), [&reference] { reference = nullptr; });
  }

  TForm* MainForm() const noexcept { return mainForm_.get(); }

  // Where errors that escape a handler go; the display must not throw.
  void SetExceptionDisplay(ExceptionDisplay display) { display_ = std::move(display); }
  static void HandleException(std::exception_ptr error) noexcept;

 protected:
  ApplicationCore() noexcept;
  ~ApplicationCore();
  // The main window goes, and the global that named it is reset: before
  // the back end's own end, since the windows go before the system's
  // application object.
  void ReleaseMainForm() noexcept;

  static ApplicationCore* core_;

 private:
  void Adopt(std::unique_ptr<TForm> form, std::function<void()> forget);

  std::unique_ptr<TForm> mainForm_;
  std::function<void()> forgetMainForm_;
  ExceptionDisplay display_;
};

}  // namespace components
