#pragma once

#include <string>
#include <vector>

namespace text_model {

// Gives each entry of a menu an access key ("&" before the letter that
// chooses it) where it has none: the first of its letters that no other
// entry of the menu uses, case aside. Entries are UTF-8; what follows a tab
// is a shortcut's name and is left alone; "&&" stands for an "&" shown.
std::vector<std::string> WithAccessKeys(std::vector<std::string> entries);

}  // namespace text_model
