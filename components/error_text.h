#pragma once

#include <exception>
#include <functional>
#include <string>

namespace components {

// The text of any error, in UTF-8, for display: an Exception's message, "Out of
// memory" for std::bad_alloc, what() for other standard exceptions.
std::string ErrorMessage(std::exception_ptr error);
// The class name of an error, for the start-up failure box.
std::string ErrorClassName(std::exception_ptr error);

// Hands an error to the display, if there is one. Without one, or when the
// display fails itself, the message (of the display's failure, then) goes
// to standard error. Never throws.
void ShowError(const std::function<void(std::exception_ptr)>* display,
               std::exception_ptr error) noexcept;

}  // namespace components
