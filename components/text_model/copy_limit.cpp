#include "components/text_model/copy_limit.h"

#include "components/text_model/program_texts.h"

namespace text_model {

listing::EOutOfResources TooMuchToCopy(std::string_view selected, std::string_view limit) {
  return listing::EOutOfResources(
      TextOf(ProgramText::kTooMuchToCopy, Language::kMacedonian, {selected, limit}));
}

std::string NoRoomMessage(std::string_view limit) {
  return TextOf(ProgramText::kNoRoom, Language::kMacedonian, {limit});
}

}  // namespace text_model
