// Where the main window opens and where it is saved from: the rectangle arithmetic on its own,
// for screen layouts that Wine cannot show.
#include <gtest/gtest.h>

#include <vector>

#include "window_position.h"

namespace {

const int kWidth = 505;
const int kCaption = 22;

bool SameRect(const PixelRect &a, const PixelRect &b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A minimised window's placement starts at the work area of its monitor, which a taskbar at
// the top or left moves away from the monitor's corner.
TEST(WorkspaceToScreen, AddsTheWorkAreasOffsetOnTheWindowsMonitor) {
  struct Case {
    const char *label;
    PixelRect monitor;
    PixelRect workArea;
    PixelRect workspace;
    PixelRect screen;
  };
  // clang-format off
  const Case cases[] = {
      // label                       monitor                 work area               workspace             screen
      {"taskbar at the bottom",      {0, 0, 1024, 768},      {0, 0, 1024, 728},      {259, 171, 764, 596}, {259, 171, 764, 596}},
      {"taskbar at the top",         {0, 0, 1024, 768},      {0, 40, 1024, 768},     {259, 171, 764, 596}, {259, 211, 764, 636}},
      {"taskbar at the left",        {0, 0, 1024, 768},      {60, 0, 1024, 768},     {259, 171, 764, 596}, {319, 171, 824, 596}},
      {"second monitor, top bar",    {1024, 0, 2304, 1024},  {1024, 30, 2304, 1024}, {100, 50, 605, 475},  {100, 80, 605, 505}},
      {"monitor left of primary",    {-1280, 0, 0, 1024},    {-1220, 0, 0, 1024},    {-900, 10, -395, 435}, {-840, 10, -335, 435}},
  };
  // clang-format on
  for (const Case &c : cases) {
    PixelRect screen = WorkspaceToScreen(c.workspace, c.monitor, c.workArea);
    EXPECT_TRUE(SameRect(screen, c.screen))
        << c.label << ": " << screen.left << "," << screen.top << "," << screen.right << ","
        << screen.bottom;
  }
}

// Only a caption that some monitor shows can be dragged back: a window whose caption lies on
// no screen must open elsewhere.
TEST(CaptionReachable, SomePartOfTheCaptionOnSomeMonitor) {
  const std::vector<PixelRect> one = {{0, 0, 1024, 768}};
  const std::vector<PixelRect> two = {{0, 0, 1024, 768}, {1024, -200, 2304, 824}};
  struct Case {
    const char *label;
    const std::vector<PixelRect> *monitors;
    int x;
    int y;
    int reachable;
  };
  // clang-format off
  const Case cases[] = {
      // label                                         monitors  x            y            reachable
      {"centred",                                      &one,     259,         171,         1},
      {"top-left corner",                              &one,     0,           0,           1},
      {"far right",                                    &one,     3000,        100,         0},
      {"just past the right edge",                     &one,     1024,        100,         0},
      {"one pixel of the caption at the right edge",   &one,     1023,        100,         1},
      {"far below",                                    &one,     100,         2000,        0},
      {"caption just below the bottom edge",           &one,     100,         768,         0},
      {"caption's top line at the bottom edge",        &one,     100,         767,         1},
      {"negative beyond the screen",                   &one,     -3000,       -3000,       0},
      {"left of the screen by the whole width",        &one,     -kWidth,     100,         0},
      {"partly off to the left",                       &one,     -400,        100,         1},
      {"caption above the top edge",                   &one,     100,         -kCaption,   0},
      {"caption half above the top edge",              &one,     100,         -10,         1},
      {"on the second monitor",                        &two,     1500,        -150,        1},
      {"second monitor unplugged",                     &one,     1500,        300,         0},
      {"above the taller monitor's top edge",          &two,     1500,        -250,        0},
      {"above both monitors",                          &two,     500,         -300,        0},
      {"extreme values",                               &one,     0x7fffff00,  0x7fffff00,  0},
      {"most negative values",                         &one,     -0x7fffffff, -0x7fffffff, 0},
  };
  // clang-format on
  for (const Case &c : cases) {
    EXPECT_EQ(CaptionReachable(c.x, c.y, kWidth, kCaption, c.monitors->data(),
                               static_cast<int>(c.monitors->size())),
              c.reachable)
        << c.label;
  }
}

}  // namespace
