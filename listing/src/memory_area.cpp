/*
 * Turns a refusal to grow into an EOutOfResources whose message gives capacity_ in characters.
 */
#include "listing/memory_area.h"

#include <string>

#include "listing/errors.h"

namespace listing {

void MemoryArea::RefuseBeyondCapacity() const {
  throw EOutOfResources("The output area cannot hold more than " + std::to_string(capacity_) +
                        " characters");
}

}  // namespace listing
