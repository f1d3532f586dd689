// The lock beside a data file as korvalith-cdd takes it natively, seen from another process as
// a Korvalith under Wine, whose server sets the same host lock, would see it.
#include "data_file_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "test_support.h"

namespace {

// DataFileLocked in a child process: a process never sees its own host locks.
int LockedForAnotherProcess(const char *path) {
  pid_t child = fork();
  if (child == 0) _exit(DataFileLocked(path));
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(CatalogueDataFileLock, TakenHeldAndRemovedWithItsFile) {
  const struct {
    const char *label;
    bool staleLockFile;  // left by a process that was killed
  } cases[] = {{"no lock file yet", false}, {"a lock file left behind", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    if (c.staleLockFile) {
      ASSERT_TRUE(WriteFileBytes(".QZT.CDD.verrou", ""));
    }
    EXPECT_EQ(LockedForAnotherProcess("QZT.cdd"), 0);
    ASSERT_EQ(TakeDataFileLock("QZT.cdd"), 1);
    EXPECT_EQ(ListCurrentFolder(), ".QZT.CDD.verrou");
    EXPECT_EQ(LockedForAnotherProcess("QZT.cdd"), 1);
    EXPECT_EQ(LockedForAnotherProcess("./QZT.cdd"), 1);
    EXPECT_EQ(LockedForAnotherProcess("autre.cdd"), 0);
    ReleaseDataFileLock();
    EXPECT_EQ(ListCurrentFolder(), "");
    EXPECT_EQ(LockedForAnotherProcess("QZT.cdd"), 0);
  }
}

// Any path to one file meets its lock: a link to it, a link to its folder, a chain of links;
// and the lock of a link's file is the one that a path to the file itself meets.
TEST(CatalogueDataFileLock, EveryPathToTheFileMeetsOneLock) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", "catalogue"));
  ASSERT_EQ(mkdir("sous", 0755), 0);
  ASSERT_EQ(symlink("QZT.cdd", "lien.cdd"), 0);
  ASSERT_EQ(symlink("lien.cdd", "lien-de-lien.cdd"), 0);
  ASSERT_EQ(symlink("..", "sous/parent"), 0);
  const char *const paths[] = {"QZT.cdd", "lien.cdd", "lien-de-lien.cdd", "sous/parent/QZT.cdd",
                               "sous/../lien.cdd"};
  for (const char *held : paths) {
    SCOPED_TRACE(held);
    ASSERT_EQ(TakeDataFileLock(held), 1);
    for (const char *other : paths) EXPECT_EQ(LockedForAnotherProcess(other), 1) << other;
    EXPECT_EQ(LockedForAnotherProcess("autre.cdd"), 0);
    ReleaseDataFileLock();
    EXPECT_EQ(LockedForAnotherProcess("QZT.cdd"), 0);
  }
}

}  // namespace
