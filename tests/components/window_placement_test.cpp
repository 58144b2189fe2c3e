/*
 * Checks PlaceInWorkArea against a table of screens and windows. Each row goes through one
 * parameterized test, which compares the whole returned rectangle with the expected one, so a
 * changed size fails as much as a wrong position. The rows share no state and can run in any
 * order.
 */
#include "components/window_placement.h"

#include <gtest/gtest.h>

#include <ostream>

namespace components {

// GoogleTest finds this by argument-dependent lookup to print a failed comparison, so it has to
// stay in ScreenRect's own namespace, outside the unnamed one below.
void PrintTo(const ScreenRect& rect, std::ostream* out) {
  *out << rect.width << "x" << rect.height << " at " << rect.left << "," << rect.top;
}

namespace {

struct PlacementCase {
  // Streamed into the failure message; the suite has no name generator, so the test names carry
  // only an index.
  const char* what;
  // The rows fill rectangles by position: left, top, width, height.
  ScreenRect workArea;
  ScreenRect wanted;
  // On an overrun the far edge decides: 1600 - 1356 gives left 244, while top stays 214, being
  // under 1000 - 776 = 224. The work area's origin counts too: 1280 + 1024 - 678 = 1626.
  ScreenRect placed;
};

class WindowPlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacementTest, KeepsTheWindowInTheWorkArea) {
  EXPECT_EQ(PlaceInWorkArea(GetParam().workArea, GetParam().wanted), GetParam().placed)
      << GetParam().what;
}

// In the oversized row 1024 - 1356 is negative, so the near edge has to win over the far one.
INSTANTIATE_TEST_SUITE_P(
    Screens, WindowPlacementTest,
    testing::Values(PlacementCase{"96 dpi on 1280x1024: as designed",
                                  {0, 0, 1280, 1024},
                                  {192, 107, 678, 388},
                                  {192, 107, 678, 388}},
                    PlacementCase{"exactly to the work area's edges: unmoved",
                                  {0, 0, 870, 495},
                                  {192, 107, 678, 388},
                                  {192, 107, 678, 388}},
                    PlacementCase{"twice the size on 1600x1000: moved left",
                                  {0, 0, 1600, 1000},
                                  {384, 214, 1356, 776},
                                  {244, 214, 1356, 776}},
                    PlacementCase{"144 dpi on 1366x768 with a taskbar below: moved up",
                                  {0, 0, 1366, 728},
                                  {288, 161, 1017, 582},
                                  {288, 146, 1017, 582}},
                    PlacementCase{"past both far edges: moved up and left",
                                  {0, 0, 800, 600},
                                  {500, 400, 400, 300},
                                  {400, 300, 400, 300}},
                    PlacementCase{"a panel at the top and left: moved down and right",
                                  {60, 30, 1220, 994},
                                  {10, 5, 678, 388},
                                  {60, 30, 678, 388}},
                    PlacementCase{"a second screen's work area, right of the first",
                                  {1280, 0, 1024, 768},
                                  {1900, 500, 678, 388},
                                  {1626, 380, 678, 388}},
                    PlacementCase{
                        "larger than the work area: its top-left corner at the work area's, "
                        "its size kept",
                        {0, 0, 1024, 600},
                        {100, 50, 1356, 776},
                        {0, 0, 1356, 776}},
                    PlacementCase{"no work area known: where it wants to be",
                                  {0, 0, 0, 0},
                                  {384, 214, 1356, 776},
                                  {384, 214, 1356, 776}}));

}  // namespace
}  // namespace components
