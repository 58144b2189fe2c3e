/*
 * Appends ".txt" without checking for one: "a.txt" becomes "a.txt.txt", an empty name ".txt".
 */
#include <string>
#include <string_view>

#include "listing/listing_file.h"

namespace listing {

std::string ListingFileName(std::string_view keptName) {
  std::string name;
  name.reserve(keptName.size() + 4);
  name.append(keptName).append(".txt");
  return name;
}

}  // namespace listing
