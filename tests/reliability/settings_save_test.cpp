// The exit save of the settings when a step fails part-way: the old QZT.ini stays byte for
// byte and no temporary file is left; when nothing fails, the file is the program's eleven
// lines and replaces the old one. A file at the temporary name, which may be the user's own or
// one left by an interrupted save, stays as it was.
// And the start-up load when another program takes the file from it: settings that were not
// read are never replaced.
#include <gtest/gtest.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "data_file.h"
#include "file_ops.h"
#include "program_files.h"
#include "settings.h"
#include "test_support.h"

namespace {

const char kOldSettings[] = "[POSITION]\r\nPosX=7\r\nPosY=8\r\n[CONFIG]\r\nDataCD=old.cdd\r\n";
const char kStaleTemporary[] = "left by an interrupted save";

struct SaveCase {
  const char *label;
  bool oldFile, staleTemporary;
  FileStep failingStep;  // FILE_STEP_COUNT: nothing fails
};

TEST(ReliabilitySettingsSave, FailedStepLeavesTheOldFileWholeAndNoTemporary) {
  const SaveCase cases[] = {
      {"nothing fails", true, false, FILE_STEP_COUNT},
      {"nothing fails, first save", false, false, FILE_STEP_COUNT},
      {"nothing fails, a temporary left by an interrupted save", true, true, FILE_STEP_COUNT},
      {"the new file does not reach the disk", true, false, FILE_STEP_FLUSH},
      {"the new file cannot be put in place", true, false, FILE_STEP_REPLACE},
      {"the new file does not reach the disk, first save", false, false, FILE_STEP_FLUSH},
      {"the new file's close fails", true, false, FILE_STEP_CLOSE},
      {"the new file's close fails, first save", false, false, FILE_STEP_CLOSE},
      {"the new file cannot be put in place, a stale temporary", true, true, FILE_STEP_REPLACE},
  };
  for (const SaveCase &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    if (c.oldFile) {
      ASSERT_TRUE(WriteFileBytes("QZT.ini", kOldSettings));
    }
    if (c.staleTemporary) {
      ASSERT_TRUE(WriteFileBytes("QZT.ini.tmp", kStaleTemporary));
    }
    mainWindow = NULL;  // no window: the position written is 0, 0
    strcpy(dataFileName, "cat.cdd");
    if (c.failingStep != FILE_STEP_COUNT) FailFileStepAfter(c.failingStep, 0);

    EXPECT_EQ(SaveSettings(), 1);
    ClearFileFaults();

    bool saved = c.failingStep == FILE_STEP_COUNT;
    if (saved) {
      EXPECT_EQ("", SettingsFileMismatch(ReadFileBytes("QZT.ini"), 0, 0, "cat.cdd"));
    } else if (c.oldFile) {
      EXPECT_EQ(ReadFileBytes("QZT.ini"), kOldSettings);
    }
    std::string expected = saved || c.oldFile ? "QZT.ini" : "";
    if (c.staleTemporary) {
      expected += " QZT.ini.tmp";
      EXPECT_EQ(ReadFileBytes("QZT.ini.tmp"), kStaleTemporary);
    }
    EXPECT_EQ(ListCurrentFolder(), expected);
  }
}

// A synchronisation or antivirus program that takes QZT.ini at the moment the start-up opens
// it: whichever open it makes fail, either the settings are read whole, or they are left
// unread and the exit save keeps them byte for byte. Never the default data file named in
// their place.
TEST(ReliabilitySettingsLoad, SettingsTakenByAnotherProgramAreReadOrKept) {
  struct LoadCase {
    const char *label;
    int opensBeforeTheFault;
    bool read;
  };
  const LoadCase cases[] = {
      {"the first open fails", 0, false},
      {"the first open works, the next one fails", 1, true},
  };
  for (const LoadCase &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.ini", kOldSettings));
    mainWindow = NULL;  // no window: the position written is 0, 0
    posX = posY = 0;
    dataFileName[0] = '\0';
    settingsFileUnread = 0;
    FailFileStepAfter(FILE_STEP_OPEN, c.opensBeforeTheFault);

    EXPECT_EQ(LoadStartupSettings(), 1);
    ClearFileFaults();
    EXPECT_EQ(settingsFileUnread, c.read ? 0 : 1);
    EXPECT_EQ(std::string(dataFileName), c.read ? "old.cdd" : "QZT.cdd");
    EXPECT_EQ(SaveSettings(), 1);
    if (c.read) {
      EXPECT_EQ("", SettingsFileMismatch(ReadFileBytes("QZT.ini"), 0, 0, "old.cdd"));
    } else {
      EXPECT_EQ(ReadFileBytes("QZT.ini"), kOldSettings);
    }
    EXPECT_EQ(ListCurrentFolder(), "QZT.ini");
  }
  settingsFileUnread = 0;
}

}  // namespace
