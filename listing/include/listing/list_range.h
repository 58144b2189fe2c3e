#pragma once

#include <string_view>

#include "listing/number_run.h"
#include "listing/output_area.h"

namespace listing {

// Fills the area with the listing of lower..upper, in this order: clears the
// area; parses the lower text, then the upper text (EConvertError ends the
// command there); when upper < lower, stops with the area empty; otherwise,
// for each number, reads the area's text, appends the number and the
// separator, and stores the result back. Catches nothing: an error from the
// area or from memory ends the command, and what was stored stays stored.
void ListRange(std::string_view lowerText, std::string_view upperText, OutputArea& area);

}  // namespace listing
