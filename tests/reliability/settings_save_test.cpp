// The exit save of the settings when a step fails part-way: the old QZT.ini stays byte for
// byte and no temporary file is left; when nothing fails, the file is the program's eleven
// lines and replaces the old one. A file at the temporary name, which may be the user's own or
// one left by an interrupted save, stays as it was.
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

TEST(SettingsSave, FailedStepLeavesTheOldFileWholeAndNoTemporary) {
  const SaveCase cases[] = {
      {"nothing fails", true, false, FILE_STEP_COUNT},
      {"nothing fails, first save", false, false, FILE_STEP_COUNT},
      {"nothing fails, a temporary left by an interrupted save", true, true, FILE_STEP_COUNT},
      {"the new file does not reach the disk", true, false, FILE_STEP_FLUSH},
      {"the new file cannot be put in place", true, false, FILE_STEP_REPLACE},
      {"the new file does not reach the disk, first save", false, false, FILE_STEP_FLUSH},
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

}  // namespace
