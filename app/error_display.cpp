/*
 * Turns a caught exception into text for the user, by ShowErrorBox while the application runs and
 * by ShowStartUpFailure when it could not start. Both pass the message through WithClosingPeriod,
 * but only ShowErrorBox drops the errors that IsSilent recognises.
 */
#include "app/error_display.h"

#include <cstdio>
#include <string>
#include <utility>

#include "components/application.h"
#include "components/error_text.h"
#include "components/message_box.h"
#include "listing/errors.h"

namespace app {
namespace {

// The code point that ends a UTF-8 text, or 0 when the end is not one.
char32_t LastCodePoint(const std::string& text) {
  // Steps back over continuation bytes (10xxxxxx) to the last character's lead byte.
  std::size_t start = text.size();
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) --start;
  if (start == 0) return 0;
  --start;
  const auto lead = static_cast<unsigned char>(text[start]);
  const std::size_t length = text.size() - start;
  if (lead < 0x80) return length == 1 ? lead : 0;
  const std::size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length != expected) return 0;
  // Keeps the lead byte's payload bits. For C3 A9, expected is 2, 0xC3 & 0x1F gives 3, and the
  // loop makes 3 << 6 | 0x29 = 0xE9.
  char32_t code = lead & (0x7F >> expected);
  for (std::size_t i = start + 1; i < text.size(); ++i) {
    code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  }
  return code;
}

}  // namespace

std::string WithClosingPeriod(std::string message) {
  // Compared by the last character, a multi-byte one taken whole.
  if (!message.empty() && LastCodePoint(message) > U'.') message += '.';
  return message;
}

bool IsSilent(std::exception_ptr error) {
  try {
    // Rethrowing reveals the type behind the pointer, which must not be null.
    std::rethrow_exception(std::move(error));
  } catch (const listing::ECancelled&) {
    return true;
  } catch (...) {
    return false;
  }
}

void ShowErrorBox(const std::exception_ptr& error) {
  // The user stopped the command: there is nothing to tell.
  if (IsSilent(error)) return;
  components::ShowErrorMessage(components::TApplication::Instance()->Title(),
                               WithClosingPeriod(components::ErrorMessage(error)));
}

void ShowStartUpFailure(const std::exception_ptr& error) noexcept {
  try {
    // Composed inside the try, since an exception leaving this noexcept function would end the
    // program.
    const std::string text = components::ErrorClassName(error) + ": " +
                             WithClosingPeriod(components::ErrorMessage(error));
    // Printed before the box, so the text is out even if the box throws.
    std::fprintf(stderr, "Application Error: %s\n", text.c_str());
    components::ShowErrorMessage("Application Error", text);
  } catch (...) {
    std::fputs("Application Error\n", stderr);
  }
}

}  // namespace app
