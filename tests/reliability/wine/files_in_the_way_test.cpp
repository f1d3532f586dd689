// Files in the way of the real program: held open without sharing by another program at
// start, at exit or both. Nothing may be lost: a data file that could not be read is never
// replaced, a save that cannot be made leaves the old file as it was, and the user is told.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "scenario.h"
#include "test_support.h"
#include "wine_support.h"

namespace {

const char kUnreadText[] = "Le fichier du catalogue \xab QZT.cdd \xbb existe mais n'a pas pu";
const char kRecoveredText[] = "Le fichier du catalogue \xab QZT.cdd \xbb n'avait pas pu";
const char kNotSavedText[] = "Le catalogue n'a pas pu \xeatre enregistr\xe9";

std::string Told(const std::vector<MessageBoxSeen> &messages) {
  std::string told;
  for (const MessageBoxSeen &seen : messages) told += "[" + seen.text + "]";
  return told;
}

bool Mentions(const std::vector<MessageBoxSeen> &messages, const char *start) {
  for (const MessageBoxSeen &seen : messages) {
    if (seen.text.compare(0, strlen(start), start) == 0) return true;
  }
  return false;
}

enum Held { NOT_HELD = 0, AT_START = 1, AT_EXIT = 2, THROUGHOUT = 3 };

struct HeldCase {
  const char *label;
  const char *file;  // QZT.cdd or QZT.ini
  Held when;
  bool reading;  // held for reading and shared for reading, else held without sharing
  bool toldUnread, toldNotSaved;
  bool catalogueKept;  // else it holds the CD added during the run
  bool settingsKept;   // else they hold this run's window position
};

TEST(ReliabilityFilesInTheWay, FileHeldByAnotherProgramLosesNothing) {
  const HeldCase cases[] = {
      {"data file held at start", "QZT.cdd", AT_START, false, true, false, true, false},
      {"data file held at exit", "QZT.cdd", AT_EXIT, false, false, true, true, false},
      {"data file held throughout", "QZT.cdd", THROUGHOUT, false, true, false, true, false},
      // Settings that cannot be read are a first start (centred window, the default data file
      // read), and are left as they are at exit: they may name another data file.
      {"settings held at start", "QZT.ini", AT_START, false, false, false, false, true},
      {"settings held at exit", "QZT.ini", AT_EXIT, false, false, false, false, true},
      {"settings held throughout", "QZT.ini", THROUGHOUT, false, false, false, false, true},
      // Settings that another program only reads are read as they are.
      {"settings held for reading at start", "QZT.ini", AT_START, true, false, false, false, false},
      {"settings held for reading throughout", "QZT.ini", THROUGHOUT, true, false, false, false,
       true},
  };
  for (const HeldCase &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    std::vector<Cd> cds = NumberedCds(3);
    WriteSettings(40, 30, "QZT.cdd");
    WriteCatalogue(cds);
    const std::string catalogueBefore = ReadFileBytes("QZT.cdd");
    const std::string settingsBefore = ReadFileBytes("QZT.ini");

    ProgramRun run;
    StartOptions options;
    options.messageBoxes = MessageBoxes::Dismiss;
    HeldByAnotherProgram atStart(c.when & AT_START ? c.file : "absent-file", c.reading);
    ASSERT_EQ(atStart.held(), (c.when & AT_START) != 0);
    ASSERT_TRUE(run.Start(options));
    ASSERT_TRUE(run.DismissOpenMessageBoxes());
    if (c.when == AT_START) atStart.Release();
    bool read = !(c.when & AT_START && std::string(c.file) == "QZT.cdd");
    EXPECT_EQ(run.ListCount(), read ? 3 : 0);
    bool settingsRead = !(c.when & AT_START && std::string(c.file) == "QZT.ini" && !c.reading);
    POINT expectedStart = settingsRead ? POINT{40, 30} : CentredPosition();
    EXPECT_EQ(WindowRect(run.window()).left, expectedStart.x);
    EXPECT_EQ(WindowRect(run.window()).top, expectedStart.y);

    ASSERT_TRUE(run.Click(SLOT_ADD));
    ScreenTexts typed = ScreenTextsOf(FullCd("Pendant", 1));
    TypeScreenTexts(run, typed);
    ASSERT_TRUE(run.WaitForTick());
    bool ticked = run.Checked();
    ASSERT_TRUE(run.Click(SLOT_SAVE));
    SetWindowPos(run.window(), NULL, 90, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitUntil([&] { return WindowRect(run.window()).left == 90; }, STATE_TIMEOUT_MS));
    HeldByAnotherProgram atExit(c.when == AT_EXIT ? c.file : "absent-file", c.reading);
    ASSERT_EQ(atExit.held(), c.when == AT_EXIT);
    ASSERT_TRUE(run.Close(MessageBoxes::Dismiss));
    atExit.Release();
    atStart.Release();

    EXPECT_EQ(Mentions(run.messages(), kUnreadText), c.toldUnread) << Told(run.messages());
    EXPECT_EQ(Mentions(run.messages(), kNotSavedText), c.toldNotSaved) << Told(run.messages());
    if (c.catalogueKept) {
      EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), catalogueBefore));
    } else {
      cds.push_back(CdSavedFrom(typed, ticked));
      EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", cds));
    }
    if (c.settingsKept) {
      EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.ini"), settingsBefore));
    } else {
      EXPECT_TRUE(SettingsFileHolds(90, 70, "QZT.cdd"));
    }
    // A data file that could not be read keeps the run's CD in a file of its own beside it.
    if (c.toldUnread) {
      EXPECT_TRUE(CatalogueFileHolds("QZT-recupere.cdd", {CdSavedFrom(typed, ticked)}));
      EXPECT_TRUE(Mentions(run.messages(), kRecoveredText)) << Told(run.messages());
      EXPECT_EQ("QZT-recupere.cdd QZT.cdd QZT.ini", ListCurrentFolder());
    } else if (c.catalogueKept) {
      EXPECT_EQ("QZT.cdd QZT.ini", ListCurrentFolder());
    } else {
      // The catalogue replaced is its first version.
      EXPECT_EQ("QZT.cdd QZT.cdd versions QZT.ini", ListCurrentFolder());
      std::vector<std::string> versions = FolderNames("QZT.cdd versions");
      ASSERT_EQ(versions.size(), 1u);
      EXPECT_EQ("",
                BytesMismatch(ReadFileBytes("QZT.cdd versions\\" + versions[0]), catalogueBefore));
    }
  }
}

}  // namespace
