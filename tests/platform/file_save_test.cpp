// The one "write beside, check, take the name" of the program and of korvalith-cdd, on its own:
// the names it takes and refuses, and the links it follows.
#include "file_save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file_ops.h"
#include "test_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// A whole save of `bytes` into `path`: its outcome, or SAVE_FAILED when it could not begin.
SaveOutcome SaveBytes(const char *path, SaveForm form, const std::string &bytes) {
  FileSave save;
  if (!BeginFileSave(&save, path, form, SAVE_BINARY, NULL)) return SAVE_FAILED;
  bool written = FileWrite(bytes.data(), bytes.size(), save.stream) == bytes.size() &&
                 FileFlushToDisk(save.stream);
  if (!FileClose(save.stream) || !written) {
    AbandonFileSave(&save);
    return SAVE_FAILED;
  }
  return FinishFileSave(&save);
}

TEST(PlatformFileSave, TakesTheNextFreeNameBesideAndGivesUpAfterTheLast) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", "old"));
  ASSERT_TRUE(WriteFileBytes("QZT.cdd.tmp", "the user's"));
  FileSave save;
  ASSERT_EQ(BeginFileSave(&save, "QZT.cdd", SAVE_REPLACING, SAVE_BINARY, NULL), 1);
  EXPECT_STREQ(save.beside, "QZT.cdd.2.tmp");
  ASSERT_TRUE(FileClose(save.stream));
  AbandonFileSave(&save);
  EXPECT_EQ(ListCurrentFolder(), "QZT.cdd QZT.cdd.tmp");

  for (int number = 2; number <= FILE_SAVE_MOST_NAMES; number++) {
    ASSERT_TRUE(WriteFileBytes("QZT.cdd." + std::to_string(number) + ".tmp", "taken"));
  }
  EXPECT_EQ(BeginFileSave(&save, "QZT.cdd", SAVE_REPLACING, SAVE_BINARY, NULL), 0);
  EXPECT_EQ(FolderNames(".").size(), static_cast<size_t>(FILE_SAVE_MOST_NAMES) + 1);
  EXPECT_EQ(ReadFileBytes("QZT.cdd"), "old");
}

TEST(PlatformFileSave, ANewNameIsTakenOnlyWhereNothingIs) {
  ScratchFolder folder;
  EXPECT_EQ(SaveBytes("copy.cdd", SAVE_NEW_NAME, "first"), SAVE_DONE);
  EXPECT_EQ(SaveBytes("copy.cdd", SAVE_NEW_NAME, "second"), SAVE_NAME_TAKEN);
  EXPECT_EQ(ReadFileBytes("copy.cdd"), "first");
  EXPECT_EQ(ListCurrentFolder(), "copy.cdd");
}

TEST(PlatformFileSave, SomethingOtherThanAPlainFileIsNeverReplaced) {
  ScratchFolder folder;
  fs::create_directory("folder.cdd");
  EXPECT_EQ(SaveBytes("folder.cdd", SAVE_REPLACING, "new"), SAVE_FAILED);
  EXPECT_TRUE(fs::is_directory("folder.cdd"));
  EXPECT_EQ(ListCurrentFolder(), "folder.cdd");
}

#ifndef _WIN32

TEST(PlatformFileSave, FollowsAChainOfRelativeLinksToTheFileItNames) {
  ScratchFolder folder;
  for (const char *name : {"sub", "mid", "real"}) fs::create_directory(name);
  ASSERT_TRUE(WriteFileBytes("real/QZT.cdd", "old"));
  ASSERT_EQ(symlink("../real/QZT.cdd", "mid/link"), 0);
  ASSERT_EQ(symlink("../mid/link", "sub/QZT.cdd"), 0);
  EXPECT_EQ(SaveBytes("sub/QZT.cdd", SAVE_REPLACING, "new"), SAVE_DONE);
  EXPECT_EQ(ReadFileBytes("real/QZT.cdd"), "new");
  EXPECT_EQ(fs::read_symlink("sub/QZT.cdd"), "../mid/link");
  EXPECT_EQ(fs::read_symlink("mid/link"), "../real/QZT.cdd");
  EXPECT_EQ(FolderNames("real").size(), 1u);
}

TEST(PlatformFileSave, ADanglingLinkGetsTheFileItNamesAndALoopNothing) {
  ScratchFolder folder;
  ASSERT_EQ(symlink("target.cdd", "QZT.cdd"), 0);
  EXPECT_EQ(SaveBytes("QZT.cdd", SAVE_REPLACING, "new"), SAVE_DONE);
  EXPECT_EQ(ReadFileBytes("target.cdd"), "new");
  EXPECT_EQ(fs::read_symlink("QZT.cdd"), "target.cdd");

  ASSERT_EQ(symlink("b", "a"), 0);
  ASSERT_EQ(symlink("a", "b"), 0);
  EXPECT_EQ(SaveBytes("a", SAVE_REPLACING, "new"), SAVE_FAILED);
  EXPECT_EQ(ListCurrentFolder(), "QZT.cdd a b target.cdd");
}

TEST(PlatformFileSave, ANewNameHeldByADanglingLinkIsTaken) {
  ScratchFolder folder;
  ASSERT_EQ(symlink("absent", "copy.cdd"), 0);
  EXPECT_EQ(SaveBytes("copy.cdd", SAVE_NEW_NAME, "copy"), SAVE_NAME_TAKEN);
  EXPECT_EQ(fs::read_symlink("copy.cdd"), "absent");
  EXPECT_EQ(ListCurrentFolder(), "copy.cdd");
}

TEST(PlatformFileSave, AFifoIsNeverReplaced) {
  ScratchFolder folder;
  ASSERT_EQ(mkfifo("pipe.cdd", 0600), 0);
  EXPECT_EQ(SaveBytes("pipe.cdd", SAVE_REPLACING, "new"), SAVE_FAILED);
  struct stat info;
  ASSERT_EQ(lstat("pipe.cdd", &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(ListCurrentFolder(), "pipe.cdd");
}

TEST(PlatformFileSave, AFirstFileGetsTheUsualModeUnderTheUmask) {
  ScratchFolder folder;
  mode_t previous = umask(027);
  SaveOutcome saved = SaveBytes("QZT.cdd", SAVE_REPLACING, "first");
  umask(previous);
  ASSERT_EQ(saved, SAVE_DONE);
  struct stat info;
  ASSERT_EQ(stat("QZT.cdd", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

#endif

}  // namespace
