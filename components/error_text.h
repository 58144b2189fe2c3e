#pragma once

#include <QString>
#include <exception>

namespace components {

// The text of any error, for display: an Exception's message, "Out of
// memory" for std::bad_alloc, what() for other standard exceptions.
QString ErrorMessage(std::exception_ptr error);
// The class name of an error, for the start-up failure box.
QString ErrorClassName(std::exception_ptr error);

}  // namespace components
