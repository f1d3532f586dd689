// Where the main window may open: the rectangle arithmetic on its own, for screen layouts that
// Wine cannot show.
#include "window_position.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const int kWidth = 505;
// The classic dialog frame and caption: the bar runs from 3 to 502 across and 3 to 22 down.
const CaptionMetrics kMetrics = {3, 3, 19};

// Only a caption that some monitor shows outside its taskbars can be dragged back: a window
// whose caption bar lies in no work area must open elsewhere. The frame around the bar does
// not count, since the window cannot be resized by it.
TEST(CatalogueCaptionReachable, SomePartOfTheCaptionBarInSomeWorkArea) {
  const std::vector<PixelRect> whole = {{0, 0, 1024, 768}};
  const std::vector<PixelRect> bottomTaskbar = {{0, 0, 1024, 728}};
  const std::vector<PixelRect> topPanel = {{0, 40, 1024, 768}};
  const std::vector<PixelRect> leftTaskbar = {{60, 0, 1024, 768}};
  const std::vector<PixelRect> two = {{0, 0, 1024, 728}, {1024, -200, 2304, 824}};
  struct Case {
    const char *label;
    const std::vector<PixelRect> *workAreas;
    int x;
    int y;
    int reachable;
  };
  // clang-format off
  const Case cases[] = {
      // label                                              work areas      x            y            reachable
      {"centred",                                           &whole,         259,         171,         1},
      {"top-left corner",                                   &whole,         0,           0,           1},
      {"far right",                                         &whole,         3000,        100,         0},
      {"only the left frame at the right edge",             &whole,         1021,        100,         0},
      {"one column of the bar at the right edge",           &whole,         1020,        100,         1},
      {"only the right frame at the left edge",             &whole,         3 - kWidth,  100,         0},
      {"one column of the bar at the left edge",            &whole,         4 - kWidth,  100,         1},
      {"partly off to the left",                            &whole,         -400,        100,         1},
      {"far below",                                         &whole,         100,         2000,        0},
      {"only the top frame at the bottom edge",             &whole,         100,         765,         0},
      {"the bar's top row at the bottom edge",              &whole,         100,         764,         1},
      {"bar above the top edge",                            &whole,         100,         -22,         0},
      {"the bar's lowest row at the top edge",              &whole,         100,         -21,         1},
      {"negative beyond the screen",                        &whole,         -3000,       -3000,       0},
      {"bar under a taskbar at the bottom",                 &bottomTaskbar, 100,         740,         0},
      {"bar's top row above a taskbar at the bottom",       &bottomTaskbar, 100,         724,         1},
      {"only the frame above a taskbar at the bottom",      &bottomTaskbar, 100,         725,         0},
      {"bar under a panel at the top",                      &topPanel,      100,         10,          0},
      {"bar's lowest row just under a panel at the top",    &topPanel,      100,         18,          0},
      {"bar's lowest row below a panel at the top",         &topPanel,      100,         19,          1},
      {"bar's right end under a taskbar at the left",       &leftTaskbar,   63 - kWidth, 100,         0},
      {"bar's last column right of a taskbar at the left",  &leftTaskbar,   64 - kWidth, 100,         1},
      {"on the second monitor",                             &two,           1500,        -150,        1},
      {"second monitor, under the first one's taskbar",     &two,           500,         740,         0},
      {"on the second monitor, beside the first's taskbar", &two,           1100,        740,         1},
      {"above the taller monitor's top edge",               &two,           1500,        -250,        0},
      {"above both monitors",                               &two,           500,         -300,        0},
      {"extreme values",                                    &whole,         0x7fffff00,  0x7fffff00,  0},
      {"most negative values",                              &whole,         -0x7fffffff - 1, -0x7fffffff - 1, 0},
  };
  // clang-format on
  for (const Case &c : cases) {
    EXPECT_EQ(CaptionReachable(CaptionBarAt(c.x, c.y, kWidth, kMetrics), c.workAreas->data(),
                               static_cast<int>(c.workAreas->size())),
              c.reachable)
        << c.label;
  }
}

// Corners at the ends of the coordinates give a bar at their edge, not one wrapped around
// onto the screen.
TEST(CatalogueCaptionBarAt, InsideTheFrameAndClampedAtTheEndsOfTheCoordinates) {
  struct Case {
    const char *label;
    int x;
    int y;
    PixelRect bar;
  };
  // clang-format off
  const Case cases[] = {
      {"centred",           259,             171,             {262, 174, 761, 193}},
      {"largest corner",    0x7fffff00,      0x7ffffff0,      {0x7fffff03, 0x7ffffff3, 0x7fffffff, 0x7fffffff}},
      {"smallest corner",   -0x7fffffff - 1, -0x7fffffff - 1, {-0x7ffffffd, -0x7ffffffd, -0x7fffffff + 501, -0x7fffffff + 21}},
  };
  // clang-format on
  for (const Case &c : cases) {
    PixelRect bar = CaptionBarAt(c.x, c.y, kWidth, kMetrics);
    EXPECT_EQ(bar.left, c.bar.left) << c.label;
    EXPECT_EQ(bar.top, c.bar.top) << c.label;
    EXPECT_EQ(bar.right, c.bar.right) << c.label;
    EXPECT_EQ(bar.bottom, c.bar.bottom) << c.label;
  }
}

}  // namespace
