/*
 * Checks by table that ListingFileName appends .txt to the name's exact bytes, so an empty name,
 * spaces, dots, slashes, Cyrillic letters and an earlier .txt all pass through unaltered.
 */
#include <gtest/gtest.h>

#include "listing/listing_file.h"

namespace listing {
namespace {

TEST(ListingFileName, AddsTxtAndChangesNothingElse) {
  const struct {
    const char* kept;
    const char* saved;
  } cases[] = {
      {"numbers", "numbers.txt"},
      {"numbers.txt", "numbers.txt.txt"},
      {"", ".txt"},
      {"my numbers ", "my numbers .txt"},
      {" Тарвело", " Тарвело.txt"},
      {"list.", "list..txt"},
      {"/home/ana/lists/../одговор", "/home/ana/lists/../одговор.txt"},
      {"folder/", "folder/.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListingFileName(c.kept), c.saved) << c.kept;
}

}  // namespace
}  // namespace listing
