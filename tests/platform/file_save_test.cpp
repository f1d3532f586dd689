// The one "write beside, check, take the name" of the program and of korvalith-cdd, on its own:
// the names it takes and refuses, and the links it follows.
#include "file_save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file_ops.h"
#include "small_disk.h"
#include "test_support.h"
#include "unix_side.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// A whole save of `bytes` into `path`: its outcome, or SAVE_FAILED when it could not begin.
SaveOutcome SaveBytes(const char *path, SaveForm form, const std::string &bytes,
                      const char *model = NULL) {
  FileSave save;
  if (!BeginFileSave(&save, path, form, SAVE_BINARY, model)) return SAVE_FAILED;
  bool written = FileWrite(bytes.data(), bytes.size(), save.stream) == bytes.size() &&
                 FileFlushToDisk(save.stream);
  if (!FileClose(save.stream) || !written) {
    AbandonFileSave(&save);
    return SAVE_FAILED;
  }
  return FinishFileSave(&save);
}

TEST(FileSave, TakesTheNextFreeNameBesideAndGivesUpAfterTheLast) {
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

TEST(FileSave, ANewNameIsTakenOnlyWhereNothingIs) {
  ScratchFolder folder;
  EXPECT_EQ(SaveBytes("copy.cdd", SAVE_NEW_NAME, "first"), SAVE_DONE);
  EXPECT_EQ(SaveBytes("copy.cdd", SAVE_NEW_NAME, "second"), SAVE_NAME_TAKEN);
  EXPECT_EQ(ReadFileBytes("copy.cdd"), "first");
  EXPECT_EQ(ListCurrentFolder(), "copy.cdd");
}

TEST(FileSave, SomethingOtherThanAPlainFileIsNeverReplaced) {
  ScratchFolder folder;
  fs::create_directory("folder.cdd");
  EXPECT_EQ(SaveBytes("folder.cdd", SAVE_REPLACING, "new"), SAVE_FAILED);
  EXPECT_TRUE(fs::is_directory("folder.cdd"));
  EXPECT_EQ(ListCurrentFolder(), "folder.cdd");
}

// Links are made and read on the Unix side: under Wine too, where links are followed as
// natively.
TEST(FileSave, FollowsAChainOfRelativeLinksToTheFileItNames) {
  ScratchFolder folder;
  for (const char *name : {"sub", "mid", "real"}) fs::create_directory(name);
  ASSERT_TRUE(WriteFileBytes("real/QZT.cdd", "old"));
  ASSERT_TRUE(MakeUnixLink("../real/QZT.cdd", "mid/link"));
  ASSERT_TRUE(MakeUnixLink("../mid/link", "sub/QZT.cdd"));
  EXPECT_EQ(SaveBytes("sub/QZT.cdd", SAVE_REPLACING, "new"), SAVE_DONE);
  EXPECT_EQ(ReadFileBytes("real/QZT.cdd"), "new");
  EXPECT_EQ(UnixLinkTarget("sub/QZT.cdd"), "../mid/link");
  EXPECT_EQ(UnixLinkTarget("mid/link"), "../real/QZT.cdd");
  EXPECT_EQ(FolderNames("real").size(), 1u);
}

TEST(FileSave, ADanglingLinkGetsTheFileItNamesAndALoopNothing) {
  ScratchFolder folder;
  ASSERT_TRUE(MakeUnixLink("target.cdd", "QZT.cdd"));
  EXPECT_EQ(SaveBytes("QZT.cdd", SAVE_REPLACING, "new"), SAVE_DONE);
  EXPECT_EQ(ReadFileBytes("target.cdd"), "new");
  EXPECT_EQ(UnixLinkTarget("QZT.cdd"), "target.cdd");

  ASSERT_TRUE(MakeUnixLink("b", "a"));
  ASSERT_TRUE(MakeUnixLink("a", "b"));
  EXPECT_EQ(SaveBytes("a", SAVE_REPLACING, "new"), SAVE_FAILED);
  EXPECT_EQ(ListCurrentFolderUnixSide(), "QZT.cdd a b target.cdd");
}

TEST(FileSave, ANewNameHeldByADanglingLinkIsTaken) {
  ScratchFolder folder;
  ASSERT_TRUE(MakeUnixLink("absent", "copy.cdd"));
  EXPECT_EQ(SaveBytes("copy.cdd", SAVE_NEW_NAME, "copy"), SAVE_NAME_TAKEN);
  EXPECT_EQ(UnixLinkTarget("copy.cdd"), "absent");
  EXPECT_EQ(ListCurrentFolderUnixSide(), "copy.cdd");
}

TEST(FileSave, AFifoIsNeverReplaced) {
  ScratchFolder folder;
  ASSERT_TRUE(MakeUnixFifo("pipe.cdd"));
  EXPECT_EQ(SaveBytes("pipe.cdd", SAVE_REPLACING, "new"), SAVE_FAILED);
  EXPECT_EQ(UnixSideOf("pipe.cdd").type, kUnixFifo);
  EXPECT_EQ(ListCurrentFolderUnixSide(), "pipe.cdd");
}

#ifndef _WIN32

// A copy to a file system that keeps no extended attribute (ramfs, which root mounts): the
// user's attributes cannot follow and do not stop it, but an ACL that cannot follow refuses it,
// as the permission bits alone would give other rights.
TEST(FileSave, ACopyWhereNoAttributeIsKeptRefusesOnlyToLoseAnAcl) {
  ScratchFolder folder;
  SmallDisk disk("elsewhere", 0, "ramfs");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a ramfs here (needs root): " << disk.why();
  ASSERT_TRUE(WriteFileBytes("noted.cdd", "noted"));
  ASSERT_TRUE(SetUnixAttribute("noted.cdd", "user.korvalith.note", "lent"));
  ASSERT_TRUE(WriteFileBytes("shared.cdd", "shared"));
  ASSERT_TRUE(SetUnixAttribute("shared.cdd", kAclAttribute, AclGivingAnotherUser()));

  EXPECT_EQ(SaveBytes("elsewhere/noted.cdd", SAVE_NEW_NAME, "noted", "noted.cdd"), SAVE_DONE);
  EXPECT_EQ(ReadFileBytes("elsewhere/noted.cdd"), "noted");
  EXPECT_EQ(SaveBytes("elsewhere/shared.cdd", SAVE_NEW_NAME, "shared", "shared.cdd"), SAVE_FAILED);
  EXPECT_EQ(FolderNames("elsewhere"), std::vector<std::string>{"noted.cdd"});
}

TEST(FileSave, AFirstFileGetsTheUsualModeUnderTheUmask) {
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
