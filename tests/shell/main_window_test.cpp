/*
 * Starts the real program on the test's own thread and checks its main window: how the window and
 * its controls are created, what the start-up takes from the settings and data files, and what is
 * written back at exit. Tests lay down QZT.ini and a data file, start the program through the
 * ProgramTest fixture, look at its globals and window handles, then close it and read the files
 * again. The creation test instead gathers arguments through a thread hook into a shared vector.
 * Table tests run the program once per row, in a separate folder, and reset its globals between
 * rows.
 */
#include "main_window.h"

#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>

#include "catalogue_list.h"
#include "control_table.h"
#include "data_file.h"
#include "file_ops.h"
#include "program_fixture.h"
#include "settings.h"

namespace {

// The arguments of one window creation. The strings are copied because the structure the hook
// receives is only valid during the hook call, while the checks run after the start-up has ended.
struct CreatedWindow {
  HWND parent;
  std::string className;
  std::string text;
  DWORD style;
  DWORD exStyle;
  int x, y, width, height;
  INT_PTR id;
};

// Shared with the test through a global because a hook procedure has no parameter for user data;
// it must be cleared before the hook is set.
std::vector<CreatedWindow> createdWindows;

std::string NameArgument(LPCSTR name) {
  // NULL has to be tested before the atom, since IS_INTRESOURCE is true for it as well. An atom is
  // a small integer carried in the pointer, so reading it as a string would access an invalid
  // address.
  if (name == NULL) return "";
  if (IS_INTRESOURCE(name)) return "#atom";
  return name;
}

LRESULT CALLBACK RecordCreation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    const CREATESTRUCTA *create = reinterpret_cast<CBT_CREATEWNDA *>(lParam)->lpcs;
    // The values follow the field order of CreatedWindow. For a child window hMenu carries the
    // control id rather than a menu, which is why it is kept as a number.
    CreatedWindow created = {create->hwndParent,
                             NameArgument(create->lpszClass),
                             NameArgument(create->lpszName),
                             static_cast<DWORD>(create->style),
                             create->dwExStyle,
                             create->x,
                             create->y,
                             create->cx,
                             create->cy,
                             reinterpret_cast<INT_PTR>(create->hMenu)};
    createdWindows.push_back(created);
  }
  // Passes the call on and returns its result, because a nonzero answer to HCBT_CREATEWND would
  // stop the window from being created.
  return CallNextHookEx(NULL, code, wParam, lParam);
}

using ShellMainWindow = ProgramTest;

// What the start-up passes when it creates the main window and its seventeen controls, in
// creation order, before the system adjusts anything.
TEST_F(ShellMainWindow, CreatesTheWindowAndItsControlsInOrder) {
  // A stored place makes the expected 120 and 80 independent of the screen size; with no settings
  // file the window would be centred.
  WriteFileBytes("QZT.ini", "PosX=120\nPosY=80\n");
  createdWindows.clear();
  // With a NULL module and this thread's id, the hook covers only windows created by the test's
  // thread, with a procedure inside this process.
  HHOOK hook = SetWindowsHookExA(WH_CBT, RecordCreation, NULL, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  // A failed assertion inside this helper returns from the helper only, so the hook is still
  // removed below.
  StartProgramHere();
  UnhookWindowsHookEx(hook);

  // The main window, then its controls as the reference table has them.
  std::vector<ControlRow> expected = {
      {"mainWindow", "QZTC", "Korvalith Version 1.00", 0x100A0000, 0, 120, 80, 505, 425, 0, 0}};
  // The main window is row 0, so the control of slot n is compared at index n + 1.
  for (int slot = 0; slot < CONTROL_COUNT; slot++) expected.push_back(ControlRowOfSlot(slot));
  // Windows the platform makes for itself (input method windows, say) have other parents.
  std::vector<CreatedWindow> program;
  // Filtering waits until the start-up is over because mainWindow has no value yet while the main
  // window itself is being created.
  for (const CreatedWindow &created : createdWindows) {
    if (created.className == "QZTC" || (created.parent != NULL && created.parent == mainWindow)) {
      program.push_back(created);
    }
  }
  // Stops the test on a mismatch, as the loop below uses one index for both vectors.
  ASSERT_EQ(program.size(), expected.size());
  for (size_t i = 0; i < program.size(); i++) {
    const CreatedWindow &got = program[i];
    const ControlRow &want = expected[i];
    SCOPED_TRACE("window #" + std::to_string(i) + " " + want.className + " \"" + want.text + "\"");
    EXPECT_EQ(got.className, want.className);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.style, want.style);
    EXPECT_EQ(got.exStyle, want.exStyle);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.parent, i == 0 ? nullptr : mainWindow);
  }
}

TEST_F(ShellMainWindow, RegistersTheWindowClass) {
  StartProgramHere();
  WNDCLASSEXA windowClass = {};
  // GetClassInfoExA requires the structure size to be filled in before the call.
  windowClass.cbSize = sizeof(windowClass);
  ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(NULL), "QZTC", &windowClass));
  EXPECT_EQ(windowClass.style, static_cast<UINT>(CS_DBLCLKS));
  EXPECT_EQ(windowClass.lpfnWndProc, MainWndProc);
  EXPECT_EQ(windowClass.cbClsExtra, 0);
  EXPECT_EQ(windowClass.cbWndExtra, 0);
  // Comparing handles works because system cursors are shared: loading the same one again gives
  // the same handle. The icon check below relies on the same rule.
  EXPECT_EQ(windowClass.hCursor, LoadCursorA(NULL, IDC_ARROW));
  EXPECT_EQ(windowClass.hbrBackground, GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(windowClass.lpszMenuName, nullptr);
  EXPECT_EQ(windowClass.hIcon, LoadIconA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(500)));
}

// Fonts and the background picture can only be asked for inside the program's own thread.
TEST_F(ShellMainWindow, GivesTheGuiFontToEditFieldsAndPushButtonsOnly) {
  StartProgramHere();
  HGDIOBJ guiFont = GetStockObject(DEFAULT_GUI_FONT);
  struct Case {
    const char *control;
    HWND window;
    HGDIOBJ font;
  };
  // Built after the start, since the handles are copied here and are NULL until the controls
  // exist. A NULL font means the control was never given one and draws with the system font.
  std::vector<Case> cases = {
      {"background", backgroundStatic, NULL},
      {"list box", cdListBox, NULL},
      {"add", addButton, guiFont},
      {"delete", deleteButton, guiFont},
      {"save", saveButton, guiFont},
      {"check box", myCdCheckBox, NULL},
      {"about", aboutButton, guiFont},
  };
  for (int i = 0; i < EDIT_FIELD_COUNT; i++) {
    cases.push_back({"edit field", editField[i], guiFont});
  }
  for (const Case &c : cases) {
    // Without this check a missing control would pass in the rows expecting no font, because a
    // message sent to a NULL window also yields 0.
    ASSERT_NE(c.window, nullptr) << c.control;
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(c.window, WM_GETFONT, 0, 0)), c.font)
        << c.control;
  }
}

TEST_F(ShellMainWindow, ShowsTheBackgroundBitmap) {
  StartProgramHere();
  EXPECT_EQ(
      reinterpret_cast<HBITMAP>(SendMessageA(backgroundStatic, STM_GETIMAGE, IMAGE_BITMAP, 0)),
      backgroundBitmap);
  // The comparison above would also hold if both handles were NULL, so the bitmap itself is
  // checked too.
  EXPECT_NE(backgroundBitmap, nullptr) << "bitmap 501 is linked in";
}

// The start-up's box for settings that could not be read whole or name no usable data file,
// kept as they were in `kept` ("": left in place).
std::string SettingsKeptBox(const std::string &headline, const std::string &kept) {
  std::string where = kept.empty() ? "Ces r\xe9glages restent tels quels dans \xab QZT.ini \xbb : "
                                     "Korvalith n'y enregistrera "
                                     "rien \xe0 la fermeture."
                                   : "Ces r\xe9glages sont gard\xe9s tels quels dans \xab " + kept +
                                         " \xbb ; \xe0 la fermeture, de nouveaux r\xe9glages "
                                         "prennent la place de \xab QZT.ini "
                                         "\xbb.";
  // The literal is split after \xe9 because a hexadecimal escape takes in every hex digit that
  // follows, and the "c" of "crivez" is one.
  return headline + "\n\n" + where +
         "\n\nPour nommer un autre catalogue, fermez Korvalith et \xe9"
         "crivez son chemin dans \xab QZT.ini \xbb, \xe0 la ligne DataCD, avec des barres obliques "
         "inverses (\\) et sans point-virgule : par exemple DataCD=C:\\Musique\\Musique.cdd";
}
std::string WithoutDataCd(const std::string &kept) {
  return SettingsKeptBox(
      "Le fichier des r\xe9glages \xab QZT.ini \xbb s'arr\xeate avant sa ligne DataCD, qui nomme "
      "le "
      "fichier du catalogue : il a peut-\xeatre \xe9t\xe9 coup\xe9. Korvalith ouvre donc \xab "
      "QZT.cdd "
      "\xbb.",
      kept);
}
// Here `value` is the name as the program took it from the line, which can be shorter than what
// was written: "Z:/musique/Musique.cdd" is reported as "Z:".
std::string UnusableDataCd(const std::string &value, const std::string &kept) {
  return SettingsKeptBox(
      "La ligne DataCD du fichier des r\xe9glages \xab QZT.ini \xbb donne \xab " + value +
          " \xbb, qui ne peut pas \xeatre un fichier de catalogue. Korvalith "
          "ouvre donc \xab QZT.cdd \xbb.",
      kept);
}

// What the start-up takes from the files it finds, and which data file it then uses. Settings
// that do not say which data file to use, or name none that can be one, are kept as they were
// beside the settings file before the exit writes new ones, and the start says where.
TEST_F(ShellMainWindow, StartupReadsSettingsAndDataFile) {
  // The place expected when there is no settings file, for a window of 505 by 425. On a screen
  // 1920 by 1080 this gives 707 and 327, the halves being cut to whole numbers.
  const int centreX = (GetSystemMetrics(SM_CXSCREEN) - 505) / 2;
  const int centreY = (GetSystemMetrics(SM_CYSCREEN) - 425) / 2;
  // The two sides of the length limit: a name of 255 characters is used, one of 256 is refused and
  // QZT.cdd is opened instead.
  const std::string name255(255, 'n');
  const std::string name256(256, 'n');
  struct Case {
    const char *row;
    const char *settings;  // NULL: no settings file
    // Appended to `settings`, so that names built at run time can follow a fixed beginning.
    std::string settingsTail;
    const char *dataFile;  // the file given the records, NULL for none
    int x, y;
    std::string dataFileName;
    int records;
    const char *keptBefore;  // a file of the kept copy's first name there already, or NULL
    const char *kept;        // where the settings are kept as they were, or NULL
    std::string startBox;    // "": none
  };
  // A settings file without position keys gives 0, 0, whereas no file at all gives the centre. An
  // empty DataCD is accepted quietly and means QZT.cdd, while a missing DataCD line brings the
  // warning and a kept copy. If QZT-incomplet.ini is already taken, the copy becomes
  // QZT-incomplet-2.ini.
  const Case cases[] = {
      {"first start", NULL, "", NULL, centreX, centreY, "QZT.cdd", 0, NULL, NULL, ""},
      {"first start, QZT.cdd there", NULL, "", "QZT.cdd", centreX, centreY, "QZT.cdd", 2, NULL,
       NULL, ""},
      {"stored settings", "[POSITION]\nPosX=100\nPosY=50\n[CONFIG]\nDataCD=other.cdd\n", "",
       "other.cdd", 100, 50, "other.cdd", 2, NULL, NULL, ""},
      {"keys in any section, negative", "[CONFIG]\nPosY=-7\nPosX=-20\n", "", NULL, -20, -7,
       "QZT.cdd", 0, NULL, "QZT-incomplet.ini", WithoutDataCd("QZT-incomplet.ini")},
      {"no DataCD key", "PosX=30\nPosY=40\n", "", "QZT.cdd", 30, 40, "QZT.cdd", 2, NULL,
       "QZT-incomplet.ini", WithoutDataCd("QZT-incomplet.ini")},
      {"cut before the DataCD line", "[POSITION]\r\nPosX=30\r\nPosY=40\r\n\r\n[CON", "", "QZT.cdd",
       30, 40, "QZT.cdd", 2, NULL, "QZT-incomplet.ini", WithoutDataCd("QZT-incomplet.ini")},
      {"cut, an earlier copy kept", "PosX=30\nPosY=40\n", "", "QZT.cdd", 30, 40, "QZT.cdd", 2,
       "QZT-incomplet.ini", "QZT-incomplet-2.ini", WithoutDataCd("QZT-incomplet-2.ini")},
      {"empty DataCD", "PosX=30\nPosY=40\nDataCD=\n", "", "QZT.cdd", 30, 40, "QZT.cdd", 2, NULL,
       NULL, ""},
      {"no keys at all", "; nothing here\n", "", "QZT.cdd", 0, 0, "QZT.cdd", 2, NULL,
       "QZT-incomplet.ini", WithoutDataCd("QZT-incomplet.ini")},
      {"key names are case-sensitive", "posx=100\nPOSY=50\nDataCd=other.cdd\n", "", "QZT.cdd", 0, 0,
       "QZT.cdd", 2, NULL, "QZT-incomplet.ini", WithoutDataCd("QZT-incomplet.ini")},
      {"DataCD of 255 characters", "PosX=1\nPosY=2\nDataCD=", name255 + "\n", NULL, 1, 2, name255,
       0, NULL, NULL, ""},
      {"DataCD of 256 characters is refused", "PosX=1\nPosY=2\nDataCD=", name256 + "\n", "QZT.cdd",
       1, 2, "QZT.cdd", 2, NULL, "QZT-inutilisable.ini",
       UnusableDataCd(name256, "QZT-inutilisable.ini")},
      {"DataCD with forward slashes, cut at the first",
       "PosX=1\nPosY=2\nDataCD=", "Z:/musique/Musique.cdd\n", "QZT.cdd", 1, 2, "QZT.cdd", 2, NULL,
       "QZT-inutilisable.ini", UnusableDataCd("Z:", "QZT-inutilisable.ini")},
      {"DataCD naming a folder by its backslash", "PosX=1\nPosY=2\nDataCD=", "musique\\\n",
       "QZT.cdd", 1, 2, "QZT.cdd", 2, NULL, "QZT-inutilisable.ini",
       UnusableDataCd("musique\\", "QZT-inutilisable.ini")},
      {"DataCD with a wildcard", "PosX=1\nPosY=2\nDataCD=", "cd*.cdd\n", "QZT.cdd", 1, 2, "QZT.cdd",
       2, NULL, "QZT-inutilisable.ini", UnusableDataCd("cd*.cdd", "QZT-inutilisable.ini")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    {
      ScratchFolder rowFolder;
      const std::string settings = c.settings != NULL ? c.settings + c.settingsTail : "";
      if (c.settings != NULL) WriteFileBytes("QZT.ini", settings);
      if (c.keptBefore != NULL) WriteFileBytes(c.keptBefore, "earlier");
      if (c.dataFile != NULL) {
        // Two records, so a count of 2 shows that this file was the one loaded, and 0 that no data
        // file was found.
        WriteFileBytes(c.dataFile, DataFileBytes({NamedRecord("A", 0), NamedRecord("B", 1)}));
      }
      StartProgramHere();
      EXPECT_EQ(posX, c.x);
      EXPECT_EQ(posY, c.y);
      EXPECT_EQ(std::string(dataFileName), c.dataFileName);
      EXPECT_EQ(recordCount, c.records);
      EXPECT_EQ(ListLines().size(), static_cast<size_t>(c.records));
      // Holds for the rows without a data file too: a file that does not exist is not counted as
      // unread.
      EXPECT_EQ(dataFileUnread, 0);
      if (c.startBox.empty()) {
        EXPECT_TRUE(startBoxes_.empty());
      } else {
        // Must stop here on failure, since the next lines read element 0.
        ASSERT_EQ(startBoxes_.size(), 1u);
        EXPECT_EQ(startBoxes_[0].text, c.startBox);
        EXPECT_EQ(startBoxes_[0].icon, LoadIconA(NULL, IDI_WARNING));
      }
      if (c.kept != NULL) {
        EXPECT_EQ(ReadFileBytes(c.kept), settings) << "kept at the start";
      }
      RECT rectangle;
      GetWindowRect(mainWindow, &rectangle);
      EXPECT_EQ(rectangle.left, c.x);
      EXPECT_EQ(rectangle.top, c.y);
      EXPECT_TRUE(CloseProgram().empty());
      // The copy is compared again after the exit, which writes a new QZT.ini with the place in
      // use and the fallback QZT.cdd. For the row cut before its DataCD line that is PosX=30,
      // PosY=40 and DataCD=QZT.cdd.
      if (c.kept != NULL) {
        EXPECT_EQ(ReadFileBytes(c.kept), settings) << "kept at the exit";
        EXPECT_EQ(
            ReadFileBytes("QZT.ini"),
            SettingsText("PosX=" + std::to_string(c.x) + "\r\nPosY=" + std::to_string(c.y) + "\r\n",
                         "QZT.cdd"));
      }
      if (c.keptBefore != NULL) {
        EXPECT_EQ(ReadFileBytes(c.keptBefore), "earlier");
      }
    }
    NextRow();
  }
}

// The eleven lines of the settings file, from the window's place at exit, and the data file.
TEST_F(ShellMainWindow, ExitWritesBothFiles) {
  const std::string centre =
      "PosX=" + std::to_string((GetSystemMetrics(SM_CXSCREEN) - 505) / 2) +
      "\r\nPosY=" + std::to_string((GetSystemMetrics(SM_CYSCREEN) - 425) / 2) + "\r\n";
  struct Case {
    const char *row;
    const char *settings;
    // Only moveX is tested against the marker, so a row cannot move the window to a negative x;
    // the negative place comes from the settings instead.
    int moveX, moveY;  // where the window is moved during the run; -1: not moved
    std::string expected;
    const char *dataFile;
  };
  const Case cases[] = {
      {"first start", NULL, -1, -1, SettingsText(centre, "QZT.cdd"), "QZT.cdd"},
      {"stored place", "PosX=100\nPosY=50\nDataCD=cat.cdd\n", -1, -1,
       SettingsText("PosX=100\r\nPosY=50\r\n", "cat.cdd"), "cat.cdd"},
      {"moved", "PosX=100\nPosY=50\nDataCD=cat.cdd\n", 300, 200,
       SettingsText("PosX=300\r\nPosY=200\r\n", "cat.cdd"), "cat.cdd"},
      {"negative place", "PosX=-20\nPosY=-8\n", -1, -1,
       SettingsText("PosX=-20\r\nPosY=-8\r\n", "QZT.cdd"), "QZT.cdd"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    {
      ScratchFolder rowFolder;
      if (c.settings != NULL) WriteFileBytes("QZT.ini", c.settings);
      StartProgramHere();
      if (c.moveX >= 0) {
        SetWindowPos(mainWindow, NULL, c.moveX, c.moveY, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      }
      // Placed in memory after the start, so the data file compared below can only have got this
      // record from the exit save.
      PutRecords({NamedRecord("A", 0)});
      EXPECT_TRUE(CloseProgram().empty());
      EXPECT_EQ(ReadFileBytes("QZT.ini"), c.expected);
      EXPECT_EQ(ReadFileBytes(c.dataFile), DataFileBytes({NamedRecord("A", 0)}));
    }
    NextRow();
  }
}

TEST_F(ShellMainWindow, MinimisedWindowSavesItsRestoredPlace) {
  WriteFileBytes("QZT.ini", "PosX=120\nPosY=80\n");
  StartProgramHere();
  ShowWindow(mainWindow, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(mainWindow));
  RECT parked;
  GetWindowRect(mainWindow, &parked);
  // Guards the test itself: if minimising left the window at 120, the final check could not tell
  // the restored place from the current one.
  EXPECT_NE(parked.left, 120) << "a minimised window is expected to be parked elsewhere";
  CloseProgram();
  EXPECT_EQ(ReadFileBytes("QZT.ini"), SettingsText("PosX=120\r\nPosY=80\r\n", "QZT.cdd"));
}

// A session end saves as a close would, once: the later destruction writes nothing again.
TEST_F(ShellMainWindow, SessionEndSavesOnce) {
  struct Case {
    WPARAM ending;
    bool saved;
  };
  // The wParam of WM_ENDSESSION is TRUE when the session really ends and FALSE when the end was
  // called off, in which case nothing may be saved yet.
  const Case cases[] = {{TRUE, true}, {FALSE, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ending ? "session ends" : "session end cancelled");
    {
      ScratchFolder rowFolder;
      WriteFileBytes("QZT.ini", "PosX=120\nPosY=80\n");
      StartProgramHere();
      PutRecords({NamedRecord("A", 1)});
      BoxWatcher watcher;
      EXPECT_EQ(MainWndProc(mainWindow, WM_ENDSESSION, c.ending, 0), 0);
      // Has to be read before CloseProgram, whose own watcher empties the list of boxes that both
      // share.
      EXPECT_TRUE(watcher.boxes().empty());
      // QZT.cdd shows whether a save took place, since it is absent at the start of the row while
      // QZT.ini is there already.
      EXPECT_EQ(PathExists("QZT.cdd"), c.saved);
      if (c.saved) {
        EXPECT_EQ(ReadFileBytes("QZT.cdd"), DataFileBytes({NamedRecord("A", 1)}));
        EXPECT_EQ(ReadFileBytes("QZT.ini"), SettingsText("PosX=120\r\nPosY=80\r\n", "QZT.cdd"));
        // Both files are removed so that a second save during the close would show by creating
        // them again.
        DeleteFileA("QZT.cdd");
        DeleteFileA("QZT.ini");
      }
      CloseProgram();
      // The expectation is reversed: after a session end the close writes nothing and the files
      // stay deleted, while after a cancelled one the close does the saving.
      EXPECT_EQ(PathExists("QZT.cdd"), !c.saved);
      EXPECT_EQ(PathExists("QZT.ini"), !c.saved);
    }
    NextRow();
  }
}

}  // namespace
