/*
 * Ties the main window's life to the application object's, and lets static code reach the error
 * display through the current instance.
 */
#include "components/application_core.h"

#include <utility>

#include "components/error_text.h"
#include "components/form.h"

namespace components {

ApplicationCore* ApplicationCore::core_ = nullptr;

const char* EPlatformError::ClassName() const noexcept { return "EPlatformError"; }

ApplicationCore::ApplicationCore() noexcept { core_ = this; }

ApplicationCore::~ApplicationCore() {
  ReleaseMainForm();
  core_ = nullptr;
}

void ApplicationCore::ReleaseMainForm() noexcept {
  mainForm_.reset();
  // Emptied before the call, so the destructor's release after a back end's own does nothing.
  if (std::function<void()> forget = std::exchange(forgetMainForm_, nullptr)) forget();
}

void ApplicationCore::Adopt(std::unique_ptr<TForm> form, std::function<void()> forget) {
  mainForm_ = std::move(form);
  forgetMainForm_ = std::move(forget);
}

void ApplicationCore::HandleException(std::exception_ptr error) noexcept {
  // Before construction or after destruction core_ is null, and ShowError gets no display.
  ShowError(core_ != nullptr ? &core_->display_ : nullptr, std::move(error));
}

}  // namespace components
