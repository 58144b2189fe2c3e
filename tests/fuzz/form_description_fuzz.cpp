// Any byte string: ParseFormDescription either reads a description or
// refuses it with an EReadError placed at a line and column the text has;
// it throws nothing else, and never reads out of bounds or runs too deep.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "components/form_description/form_description.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const components::FormDescription description = components::ParseFormDescription(text);
    if (description.form.name.empty() || description.formClass.empty()) std::abort();
  } catch (const components::EReadError& error) {
    // "<line>:<column>: <what>", the line one that the text has.
    const std::string& message = error.Message();
    std::size_t line = 0;
    std::size_t at = 0;
    while (at < message.size() && message[at] >= '0' && message[at] <= '9') {
      line = std::min<std::size_t>(line * 10 + static_cast<std::size_t>(message[at++] - '0'),
                                   SIZE_MAX / 20);
    }
    if (line == 0 || at == message.size() || message[at] != ':') std::abort();
    const std::size_t lines = 1 +
                              static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
                              static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
    if (line > lines) std::abort();
    if (message.find(": ", at) == std::string::npos) std::abort();
  }
  return 0;
}
