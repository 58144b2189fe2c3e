/*
 * Builds two Macedonian messages for the user around counts that come in already formatted; the
 * one about copying is wrapped in an error object that is returned here, not thrown.
 */
#include "components/text_model/copy_limit.h"

#include <string>

namespace text_model {

listing::EOutOfResources TooMuchToCopy(std::string_view selected, std::string_view limit) {
  std::string message = "Избрани се ";
  message.append(selected).append(" знаци, а најмногу ").append(limit);
  message += " може да се копираат одеднаш. Целиот текст се зачувува со «Сними»";
  return listing::EOutOfResources(message);
}

std::string NoRoomMessage(std::string_view limit) {
  std::string message = "Нема место за повеќе: полето има најмногу ";
  message.append(limit).append(" знаци");
  return message;
}

}  // namespace text_model
