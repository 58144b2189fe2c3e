#pragma once

#include <exception>
#include <string>

namespace app {

// A message as the error box shows it: a "." is added when the message is
// not empty and its last character's code is above that of ".". UTF-8.
std::string WithClosingPeriod(std::string message);

// An error that the display shows nothing for: a command the user stopped.
bool IsSilent(std::exception_ptr error);

// The error display: a modal box captioned with the application's title,
// with the stop icon and one OK button. Returns once the user dismisses it.
// Shows nothing for a silent error.
void ShowErrorBox(const std::exception_ptr& error);

// What a failure before the message loop shows: a box captioned
// "Application Error" naming the error's class and giving its message, and
// the same text on standard error (the only place left without a display).
void ShowStartUpFailure(const std::exception_ptr& error) noexcept;

}  // namespace app
