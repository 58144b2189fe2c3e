#include "components/error_text.h"

#include <cstdlib>
#include <new>
#include <typeinfo>
#include <utility>

#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

#include "listing/errors.h"

namespace components {

namespace {

QString Demangled(const char* name) {
#if __has_include(<cxxabi.h>)
  int status = 0;
  char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  if (status == 0 && readable != nullptr) {
    QString result = QString::fromUtf8(readable);
    std::free(readable);
    return result;
  }
#endif
  return QString::fromUtf8(name);
}

}  // namespace

QString ErrorMessage(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const listing::Exception& e) {
    return QString::fromStdString(e.Message());
  } catch (const std::bad_alloc&) {
    return QStringLiteral("Out of memory");
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

QString ErrorClassName(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const listing::Exception& e) {
    return QString::fromUtf8(e.ClassName());
  } catch (const std::exception& e) {
    return Demangled(typeid(e).name());
  } catch (...) {
    return QStringLiteral("unknown exception");
  }
}

}  // namespace components
