/*
 * Turns an exception held in an exception_ptr into words by rethrowing it and letting the order of
 * the catch clauses choose, which ShowError uses when no display takes the error.
 */
#include "components/error_text.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <typeinfo>
#include <utility>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

#include "listing/errors.h"

namespace components {

namespace {

std::string Demangled(const char* name) {
#if __has_include(<cxxabi.h>)
  int status = 0;
  // With no buffer passed in, the demangler allocates the result with malloc, so it is copied and
  // then released with free. When demangling fails, the raw name is returned.
  char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  if (status == 0 && readable != nullptr) {
    std::string result(readable);
    std::free(readable);
    return result;
  }
#endif
  return name;
}

}  // namespace

std::string ErrorMessage(std::exception_ptr error) {
  try {
    // Precondition: error holds an exception, as rethrowing a null pointer is undefined.
    std::rethrow_exception(std::move(error));
  } catch (const listing::Exception& e) {
    return e.Message();
  } catch (const std::bad_alloc&) {
    return "Out of memory";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown error";
  }
}

std::string ErrorClassName(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const listing::Exception& e) {
    return e.ClassName();
  } catch (const std::exception& e) {
    return Demangled(typeid(e).name());
  } catch (...) {
    return "unknown exception";
  }
}

void ShowError(const std::function<void(std::exception_ptr)>* display,
               std::exception_ptr error) noexcept {
  try {
    // Covers both a null pointer and an empty std::function.
    if (display != nullptr && *display) {
      (*display)(error);
      return;
    }
  } catch (...) {
    error = std::current_exception();  // the display itself failed: say that instead
  }
  try {
    std::fprintf(stderr, "%s\n", ErrorMessage(error).c_str());
  } catch (...) {
    // A literal needs no allocation, so this works even when building the message threw.
    std::fputs("Unknown error\n", stderr);
  }
}

}  // namespace components
