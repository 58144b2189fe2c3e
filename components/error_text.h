#pragma once

#include <exception>
#include <string>

namespace components {

// The text of any error, in UTF-8, for display: an Exception's message, "Out of
// memory" for std::bad_alloc, what() for other standard exceptions.
std::string ErrorMessage(std::exception_ptr error);
// The class name of an error, for the start-up failure box.
std::string ErrorClassName(std::exception_ptr error);

}  // namespace components
