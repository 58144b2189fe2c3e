/*
 * Holds the exceptions' text and names. The message is moved into the object, so the pointer from
 * what() lasts no longer than the exception, while ClassName() returns literals that outlive it.
 */
#include "listing/errors.h"

#include <utility>

namespace listing {

Exception::Exception(std::string message) : message_(std::move(message)) {}

const char* Exception::what() const noexcept { return message_.c_str(); }

const char* Exception::ClassName() const noexcept { return "Exception"; }
const char* EConvertError::ClassName() const noexcept { return "EConvertError"; }
const char* EFCreateError::ClassName() const noexcept { return "EFCreateError"; }
const char* EOutOfResources::ClassName() const noexcept { return "EOutOfResources"; }
const char* ECancelled::ClassName() const noexcept { return "ECancelled"; }

}  // namespace listing
