/*
 * Runs FileTypes over filter strings of description and pattern pairs split by '|', and compares
 * the resulting list, labels and patterns alike, with the types written out by hand.
 */
#include "components/file_types.h"

#include <gtest/gtest.h>

namespace components {
namespace {

struct FilterCase {
  const char* filter;
  std::vector<FileType> types;
};

class FileTypesTest : public testing::TestWithParam<FilterCase> {};

TEST_P(FileTypesTest, ShowEachTypeWithItsPatterns) {
  EXPECT_EQ(FileTypes(GetParam().filter), GetParam().types);
}

// Patterns split at ';' are joined by blanks in the label. A description that already ends in
// exactly that list is kept: "Text (*.txt)" gains nothing for "*.txt", but gains "(*.txt *.log)"
// for two patterns.
INSTANTIATE_TEST_SUITE_P(
    Filters, FileTypesTest,
    testing::Values(FilterCase{"Text|*.txt", {{"Text (*.txt)", {"*.txt"}}}},
                    FilterCase{"Text|*.txt|All|*.*",
                               {{"Text (*.txt)", {"*.txt"}}, {"All (*.*)", {"*.*"}}}},
                    FilterCase{"Text (*.txt)|*.txt", {{"Text (*.txt)", {"*.txt"}}}},
                    FilterCase{"Text|*.txt;*.log", {{"Text (*.txt *.log)", {"*.txt", "*.log"}}}},
                    FilterCase{"Text (*.txt)|*.txt;*.log",
                               {{"Text (*.txt) (*.txt *.log)", {"*.txt", "*.log"}}}},
                    FilterCase{"|*.txt", {{"(*.txt)", {"*.txt"}}}},
                    // A description without patterns, or none at all, gives no type.
                    FilterCase{"Text", {}}, FilterCase{"Text||All|*.*", {{"All (*.*)", {"*.*"}}}},
                    FilterCase{"", {}}));

}  // namespace
}  // namespace components
