/*
 * Passes the writing of a listing file to the back end's Run.
 */
#include "components/save_with_progress.h"

#include "listing/listing_file.h"

namespace components {

void SaveWithProgress::Save(const std::string& targetName, const listing::AreaText& text) {
  // Both captures are references, so Run must not return before the save ends.
  Run(text.ByteSize(), [&targetName, &text](const listing::SaveProgress& report) {
    listing::SaveListingFile(targetName, text, report);
  });
}

}  // namespace components
