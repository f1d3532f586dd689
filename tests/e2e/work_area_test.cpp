// A desktop whose work area leaves room for a panel at the top and a taskbar at the bottom, as
// the display that work_area.sh makes gives it: the window opens and is stored where it stood,
// and a stored caption bar must lie in the work area, not under a panel. These cases run only
// through that script, which names the work area it set in KORVALITH_WORK_AREA.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include "scenario.h"
#include "test_support.h"

namespace {

// The work area that the display was given, left top right bottom; false without one.
bool WorkAreaSet(RECT *area) {
  const char *value = getenv("KORVALITH_WORK_AREA");
  return value != NULL && sscanf(value, "%ld %ld %ld %ld", &area->left, &area->top, &area->right,
                                 &area->bottom) == 4;
}

class E2eWorkArea : public testing::Test {
 protected:
  void SetUp() override {
    if (!WorkAreaSet(&set_)) GTEST_SKIP() << "no work area set: run through work_area.sh";
    RECT reported = {};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &reported, 0));
    ASSERT_TRUE(EqualRect(&reported, &set_))
        << "Wine reports the work area " << reported.left << "," << reported.top << ","
        << reported.right << "," << reported.bottom << ", not the one the display was given";
    ASSERT_GT(set_.top, 0) << "the work area leaves no room for a panel at the top";
  }
  RECT set_ = {};
};

// Closed minimised again and again, the window keeps its place: a minimised close stores where
// the window stood, not that place moved by the panel's height.
TEST_F(E2eWorkArea, MinimisedClosesKeepTheStoredPosition) {
  ScratchFolder folder;
  WriteSettings(100, 150, "QZT.cdd");
  for (int round = 1; round <= 3; round++) {
    SCOPED_TRACE(round);
    ProgramRun run;
    ASSERT_TRUE(run.Start());
    RECT outer = WindowRect(run.window());
    EXPECT_EQ(100, outer.left);
    EXPECT_EQ(150, outer.top);
    ASSERT_TRUE(MinimiseWindow(run));
    ASSERT_TRUE(run.Close());
    ASSERT_TRUE(SettingsFileHolds(100, 150, "QZT.cdd"));
  }
}

// Moved, then minimised and closed: the place it was moved to is stored.
TEST_F(E2eWorkArea, MinimisedCloseStoresWhereTheWindowWasMoved) {
  ScratchFolder folder;
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(MoveWindowTo(run, 210, 90));
  ASSERT_TRUE(MinimiseWindow(run));
  ASSERT_TRUE(run.Close());
  EXPECT_TRUE(SettingsFileHolds(210, 90, "QZT.cdd"));
}

// A caption bar under the panel or the taskbar cannot be reached to drag the window: such a
// stored position opens the window centred; one row of the bar in the work area is enough.
TEST_F(E2eWorkArea, StoredCaptionBarUnderAPanelOpensCentred) {
  struct Case {
    const char *name;
    int posY;
    bool reachable;
  };
  const RECT bar = CaptionBarInWindow();
  const Case cases[] = {
      {"the bar's lowest row below the top panel", set_.top - bar.bottom + 1, true},
      {"the bar just under the top panel", set_.top - bar.bottom, false},
      {"the whole window top under the top panel", set_.top / 4, false},
      {"the bar's top row above the bottom taskbar", set_.bottom - bar.top - 1, true},
      {"only the frame above the bottom taskbar", set_.bottom - bar.top, false},
      {"the bar in the bottom taskbar", set_.bottom + 2, false},
  };
  for (const Case &c : cases) {
    POINT expected = c.reachable ? POINT{100, c.posY} : CentredPosition();
    EXPECT_TRUE(StoredPositionOpensAt(100, c.posY, expected)) << c.name;
  }
}

}  // namespace
