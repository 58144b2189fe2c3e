// The Windows test programs' main, in place of GoogleTest's own.
#include <gtest/gtest.h>

#include "tests/win32/googletest_under_wine.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  win32_test::StartGoogleTestCleanupThread();
  return RUN_ALL_TESTS();
}
