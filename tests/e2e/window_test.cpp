// The main window and its controls as a running Korvalith shows them, and where it opens.
#include <gtest/gtest.h>
#include <windows.h>

#include "scenario.h"
#include "test_support.h"

namespace {

const DWORD kMainWindowStyle = 0x100A0000;
const char kCaption[] = "Korvalith Version 1.00";

// A window of the driver's own, created exactly as the table says, so that whatever the system
// adds to or takes from a style or a size is the same on both sides of a comparison.
class ReferenceWindow {
 public:
  ReferenceWindow() {
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(NULL);
    windowClass.lpszClassName = "KorvalithReference";
    RegisterClassExA(&windowClass);
    window_ = CreateWindowExA(0, "KorvalithReference", kCaption, kMainWindowStyle, 0, 0, 505, 425,
                              NULL, NULL, GetModuleHandleA(NULL), NULL);
  }
  ~ReferenceWindow() { DestroyWindow(window_); }
  HWND window() const { return window_; }
  HWND AddControl(const ControlRow &row) {
    return CreateWindowExA(row.exStyle, row.className, row.text, row.style, row.x, row.y, row.width,
                           row.height, window_, (HMENU) static_cast<INT_PTR>(row.id),
                           GetModuleHandleA(NULL), NULL);
  }

 private:
  HWND window_;
};

std::string Hex(DWORD value) {
  char text[16];
  snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
  return text;
}

std::string Describe(const RECT &rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
         std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top);
}

TEST(E2eMainWindow, HasItsFixedSizeCaptionAndTheStylesOfAWindowThatCannotBeResized) {
  ScratchFolder folder;
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  RECT outer = WindowRect(run.window());
  RECT client = {};
  GetClientRect(run.window(), &client);
  EXPECT_EQ(505, outer.right - outer.left);
  EXPECT_EQ(425, outer.bottom - outer.top);
  EXPECT_EQ(499, client.right);
  EXPECT_EQ(400, client.bottom);
  EXPECT_EQ(kCaption, WindowText(run.window()));
  EXPECT_EQ("QZTC", ClassNameOf(run.window()));

  ReferenceWindow reference;
  DWORD style = GetWindowLongA(run.window(), GWL_STYLE);
  EXPECT_EQ(Hex(GetWindowLongA(reference.window(), GWL_STYLE)), Hex(style));
  EXPECT_EQ(Hex(GetWindowLongA(reference.window(), GWL_EXSTYLE)),
            Hex(GetWindowLongA(run.window(), GWL_EXSTYLE)));
  EXPECT_EQ(Hex(kMainWindowStyle), Hex(style & kMainWindowStyle));
  EXPECT_EQ(0u, style & (WS_THICKFRAME | WS_MAXIMIZEBOX)) << Hex(style);

  // The frame offers no edge or corner to drag.
  POINT edges[] = {{outer.left, (outer.top + outer.bottom) / 2},
                   {outer.right - 1, outer.bottom - 1},
                   {(outer.left + outer.right) / 2, outer.bottom - 1}};
  for (const POINT &edge : edges) {
    LRESULT hit = SendMessageA(run.window(), WM_NCHITTEST, 0, MAKELPARAM(edge.x, edge.y));
    EXPECT_FALSE(hit >= HTLEFT && hit <= HTBOTTOMRIGHT)
        << "hit test " << hit << " at " << edge.x << "," << edge.y;
  }
  EXPECT_TRUE(run.Close());
}

TEST(E2eMainWindow, ControlsMatchTheLayoutTableInCreationOrder) {
  ScratchFolder folder;
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  ReferenceWindow reference;
  ASSERT_EQ(static_cast<size_t>(CONTROL_COUNT), run.childrenInZOrder().size());
  for (int slot = 0; slot < CONTROL_COUNT; slot++) {
    ControlRow row = ControlRowOfSlot(slot);
    SCOPED_TRACE(std::string(row.handle) + " (slot " + std::to_string(slot) + ")");
    HWND control = run.control(slot);
    HWND model = reference.AddControl(row);
    ASSERT_NE(static_cast<HWND>(NULL), model);
    EXPECT_EQ(control, run.childrenInZOrder()[slot]) << "created out of order";
    EXPECT_EQ(0, lstrcmpiA(row.className, ClassNameOf(control).c_str())) << ClassNameOf(control);
    EXPECT_EQ(row.text, WindowText(control));
    // Enabled states change with every refresh; they are checked where they matter.
    EXPECT_EQ(Hex(GetWindowLongA(model, GWL_STYLE) & ~WS_DISABLED),
              Hex(GetWindowLongA(control, GWL_STYLE) & ~WS_DISABLED));
    EXPECT_EQ(Hex(GetWindowLongA(model, GWL_EXSTYLE)), Hex(GetWindowLongA(control, GWL_EXSTYLE)));
    EXPECT_EQ(row.id, GetDlgCtrlID(control));
    EXPECT_EQ(Describe(RectInClientOf(model, reference.window())),
              Describe(RectInClientOf(control, run.window())));
    EXPECT_TRUE(IsWindowVisible(control));
  }
  EXPECT_TRUE(run.Close());
}

// The list is not sorted, keeps duplicates and empty names as lines of their own, and scrolls
// when the names do not fit.
TEST(E2eMainWindow, ListShowsEveryNameInSlotOrderAndScrolls) {
  ScratchFolder folder;
  std::vector<Cd> cds = NumberedCds(30);
  const char *names[] = {"Zoe", "", "Alice", "Zoe", "\xc9t\xe9 \xe0 Paris", "beta"};
  for (size_t i = 0; i < sizeof names / sizeof names[0]; i++) cds[i].texts[FIELD_NAME] = names[i];
  WriteCatalogue(cds);
  WriteSettings(40, 30, "QZT.cdd");
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  std::vector<std::string> expected;
  for (const Cd &cd : cds) expected.push_back(cd.texts[FIELD_NAME]);
  EXPECT_EQ(expected, run.ListLines());
  EXPECT_EQ(0, run.ListSelection());
  EXPECT_TRUE(FieldsShow(run, cds[0]));
  EXPECT_NE(0, GetWindowLongA(run.control(SLOT_LIST), GWL_STYLE) & WS_VSCROLL);
  EXPECT_TRUE(run.Close());
  EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", cds));
}

struct StartCase {
  const char *name;
  bool withSettings;
  int posX, posY;  // stored position, used when withSettings
  const char *arguments;
  int showWindow;
};

// Neither a command line nor the show mode that starts the program changes how it opens.
TEST(E2eMainWindow, OpensCentredOnFirstStartElseAtTheStoredPosition) {
  const StartCase cases[] = {
      {"first start", false, 0, 0, "", -1},
      {"first start, minimised, with arguments", false, 0, 0, "/min QZT.cdd", SW_SHOWMINIMIZED},
      {"stored position", true, 40, 30, "", -1},
      {"stored position, maximised", true, 40, 30, "", SW_SHOWMAXIMIZED},
      {"stored position off the screen's left", true, -120, 700, "", -1},
  };
  for (const StartCase &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    if (c.withSettings) WriteSettings(c.posX, c.posY, "QZT.cdd");
    POINT expected = c.withSettings ? POINT{c.posX, c.posY} : CentredPosition();
    ProgramRun run;
    StartOptions options;
    options.arguments = c.arguments;
    options.showWindow = c.showWindow;
    ASSERT_TRUE(run.Start(options));
    RECT outer = WindowRect(run.window());
    EXPECT_EQ(expected.x, outer.left);
    EXPECT_EQ(expected.y, outer.top);
    EXPECT_EQ(505, outer.right - outer.left);
    EXPECT_EQ(425, outer.bottom - outer.top);
    EXPECT_FALSE(IsIconic(run.window()));
    EXPECT_FALSE(IsZoomed(run.window()));
    ASSERT_TRUE(run.Close());
    EXPECT_TRUE(SettingsFileHolds(expected.x, expected.y, "QZT.cdd"));
    EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", {}));
  }
}

TEST(E2eMainWindow, OnAScreenOf1024x768TheFirstStartIsAt259And171) {
  if (GetSystemMetrics(SM_CXSCREEN) != 1024 || GetSystemMetrics(SM_CYSCREEN) != 768) {
    GTEST_SKIP() << "the screen is not 1024 x 768";
  }
  POINT centre = CentredPosition();
  ScratchFolder folder;
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  RECT outer = WindowRect(run.window());
  EXPECT_EQ(259, outer.left);
  EXPECT_EQ(171, outer.top);
  ASSERT_TRUE(run.Close());
  EXPECT_TRUE(SettingsFileHolds(centre.x, centre.y, "QZT.cdd"));
}

// A CD typed, the window moved and the program closed: the next start opens where the window
// was left, lists the CD and shows it, and writes both files again unchanged.
TEST(E2eMainWindow, RestartsWhereItWasLeftWithTheStoredCatalogue) {
  ScratchFolder folder;
  ScreenTexts typed = {"Concert",    "Live 1998", "Maxell", "CD-R", "700",
                       "Enregistre", "Marie",     "",       "",     "12/05/2024"};
  Cd saved = CdSavedFrom(typed, true);
  {
    ProgramRun first;
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(first.Click(SLOT_ADD));
    TypeScreenTexts(first, typed);
    ASSERT_TRUE(first.Click(SLOT_SAVE));
    ASSERT_TRUE(SetWindowPos(first.window(), NULL, 123, 45, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_TRUE(
        WaitUntil([&] { return WindowRect(first.window()).left == 123; }, STATE_TIMEOUT_MS));
    ASSERT_TRUE(first.Close());
  }
  ASSERT_TRUE(SettingsFileHolds(123, 45, "QZT.cdd"));
  ASSERT_TRUE(CatalogueFileHolds("QZT.cdd", {saved}));
  std::string settings = ReadFileBytes("QZT.ini");
  std::string data = ReadFileBytes("QZT.cdd");

  ProgramRun second;
  ASSERT_TRUE(second.Start());
  EXPECT_EQ(123, WindowRect(second.window()).left);
  EXPECT_EQ(45, WindowRect(second.window()).top);
  EXPECT_EQ(std::vector<std::string>{"Concert"}, second.ListLines());
  EXPECT_TRUE(FieldsShow(second, saved));
  EXPECT_TRUE(LoanFieldsFollow(second, true));
  ASSERT_TRUE(second.Close());
  EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.ini"), settings));
  EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), data));
}

// A stored position at which no part of the caption bar would be on a screen (a screen
// unplugged, settings brought from a larger one) opens the window centred, and that is what the
// exit saves; a window partly off the screen but with its caption bar in reach opens where it
// was. The frame around the bar cannot be dragged: only the frame on the screen is not enough.
TEST(E2eMainWindow, StoredPositionOnNoScreenOpensCentred) {
  struct Case {
    const char *name;
    int posX, posY;
    bool reachable;
  };
  const RECT bar = CaptionBarInWindow();
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const Case cases[] = {
      {"on the screen", 40, 30, true},
      {"partly off to the left", -400, 100, true},
      {"partly below, caption on the screen", 100, 700, true},
      {"far right", 3000, 100, false},
      {"far below", 100, 2000, false},
      {"negative beyond the screen", -3000, -3000, false},
      {"just left of the screen", -505, 100, false},
      {"only the right-hand frame on the screen", -bar.right, 100, false},
      {"the bar's last column on the screen", 1 - bar.right, 100, true},
      {"only the left-hand frame on the screen", screenWidth - bar.left, 100, false},
      {"the bar's first column on the screen", screenWidth - bar.left - 1, 100, true},
      {"only the top frame on the screen", 100, screenHeight - bar.top, false},
      {"the bar's top row on the screen", 100, screenHeight - bar.top - 1, true},
      {"the bar's lowest rows below the screen's top", 100, 4 - bar.bottom, true},
      {"the bar above the screen's top", 100, -bar.bottom, false},
  };
  for (const Case &c : cases) {
    POINT expected = c.reachable ? POINT{c.posX, c.posY} : CentredPosition();
    EXPECT_TRUE(StoredPositionOpensAt(c.posX, c.posY, expected)) << c.name;
  }
}

}  // namespace
