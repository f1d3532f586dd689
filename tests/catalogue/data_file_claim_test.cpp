// The claim on a data file, as other copies of Korvalith and korvalith-cdd meet it: a name
// that every spelling of the path shares, a claim that holds while it is still being written,
// and a lock that a process of any Wine prefix or session sees.
#include "data_file_claim.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "data_file_lock.h"
#include "test_support.h"

namespace {

std::string ClaimNameOf(const std::string &path) {
  char name[64];
  ClaimName(path.c_str(), name, sizeof name);
  return name;
}

std::string CurrentFolder() {
  char folder[MAX_PATH];
  DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
  return length > 0 && length < sizeof folder ? folder : "";
}

std::string ShortPathOf(const std::string &path) {
  char shortPath[MAX_PATH];
  DWORD length = GetShortPathNameA(path.c_str(), shortPath, sizeof shortPath);
  return length > 0 && length < sizeof shortPath ? shortPath : "";
}

// A second start may reach the folder by its short (8.3) name; the data file itself may not
// exist yet, nor even a folder on its way.
TEST(CatalogueDataFileClaim, AShortFolderNameGivesTheClaimOfItsLongName) {
  ScratchFolder folder;
  const std::string longFolder = CurrentFolder() + "\\Catalogue de la famille";
  ASSERT_TRUE(CreateDirectoryA(longFolder.c_str(), NULL));
  const std::string shortFolder = ShortPathOf(longFolder);
  ASSERT_NE(shortFolder, "");
  ASSERT_EQ(shortFolder.find(' '), std::string::npos) << shortFolder << " is no short name";
  const struct {
    const char *label;
    const char *rest;
    bool dataFileExists;
  } cases[] = {
      {"no data file yet", "\\QZT.cdd", false},
      {"neither the data file nor its folder yet", "\\Nouveau\\QZT.cdd", false},
      {"an existing data file", "\\QZT.cdd", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    if (c.dataFileExists) {
      ASSERT_TRUE(WriteFileBytes(longFolder + c.rest, ""));
    }
    EXPECT_EQ(ClaimNameOf(shortFolder + c.rest), ClaimNameOf(longFolder + c.rest));
    EXPECT_NE(ClaimNameOf(shortFolder + c.rest), ClaimNameOf(longFolder + "\\autre.cdd"));
  }
}

// A stand-in for another copy's named claim, laid out as the copies share it.
class StandInClaim {
 public:
  explicit StandInClaim(const std::string &path) {
    char name[64];
    ClaimName(path.c_str(), name, sizeof name);
    mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0,
                                  sizeof(ClaimRecord), name);
    if (mapping_ != NULL) {
      record_ = static_cast<ClaimRecord *>(MapViewOfFile(mapping_, FILE_MAP_WRITE, 0, 0, 0));
    }
  }
  ~StandInClaim() {
    if (record_ != NULL) UnmapViewOfFile(record_);
    if (mapping_ != NULL) CloseHandle(mapping_);
  }
  ClaimRecord *record() { return record_; }

 private:
  HANDLE mapping_ = NULL;
  ClaimRecord *record_ = NULL;
};

// The path as the claims compare it: full, long, upper case.
std::string ComparedPath(const std::string &name) {
  std::string path = CurrentFolder() + "\\" + name;
  CharUpperBuffA(&path[0], static_cast<DWORD>(path.size()));
  return path;
}

TEST(CatalogueDataFileClaim, AClaimHoldsUntilItIsWhollyWrittenForAnotherPath) {
  const DWORD otherProcess = GetCurrentProcessId() + 4;
  const struct {
    const char *label;
    DWORD processId;
    const char *pathWritten;  // "" for this data file's path
    size_t charactersWritten;
    bool complete;
    bool holds;
  } cases[] = {
      {"its path partly written, no process yet", 0, "", 5, false, true},
      {"all written but the mark", otherProcess, "", 1000, false, true},
      {"whole, for this data file", otherProcess, "", 1000, true, true},
      {"whole, for another path under the same name", otherProcess, "AUTRE.CDD", 1000, true, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    StandInClaim other("QZT.cdd");
    ASSERT_NE(other.record(), nullptr);
    std::string written = ComparedPath(*c.pathWritten ? c.pathWritten : "QZT.CDD");
    written.resize(std::min(written.size(), c.charactersWritten));
    strcpy(other.record()->path, written.c_str());
    other.record()->processId = c.processId;
    other.record()->complete = c.complete ? CLAIM_COMPLETE : 0;

    EXPECT_EQ(DataFileInUse("QZT.cdd"), c.holds ? 1 : 0);
    EXPECT_EQ(ClaimDataFile("QZT.cdd"), c.holds ? 0 : 1);
    ReleaseDataFileClaim();
  }
}

// What another Korvalith holds from another Wine prefix or session, where no named claim
// reaches: the lock, here taken through a handle of this process's own.
class OtherHolder {
 public:
  OtherHolder() {
    char lockPath[MAX_PATH];
    if (!DataFileLockPath("QZT.cdd", lockPath, sizeof lockPath)) return;
    file_ = CreateFileA(lockPath, GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, NULL);
    OVERLAPPED range = {};
    range.Offset = DATA_FILE_LOCK_OFFSET;
    locked_ =
        file_ != INVALID_HANDLE_VALUE &&
        LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range);
  }
  ~OtherHolder() { Close(); }
  bool locked() const { return locked_; }
  void Close() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    locked_ = false;
  }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  bool locked_ = false;
};

TEST(CatalogueDataFileClaim, TheLockBesideTheDataFileHoldsItAndGoesWithTheClaim) {
  ScratchFolder folder;
  {
    OtherHolder other;
    ASSERT_TRUE(other.locked());
    EXPECT_EQ(DataFileInUse("qzt.cdd"), 1);
    EXPECT_EQ(ClaimDataFile("QZT.cdd"), 0);
    // A lock file left behind by a copy that was killed holds nothing.
    other.Close();
    EXPECT_EQ(DataFileInUse("QZT.cdd"), 0);
  }
  ASSERT_EQ(ClaimDataFile("QZT.cdd"), 1);
  EXPECT_EQ(ListCurrentFolder(), ".QZT.CDD.verrou");
  {
    OtherHolder second;
    EXPECT_FALSE(second.locked()) << "a second lock was granted while claimed";
  }
  ReleaseDataFileClaim();
  EXPECT_EQ(ListCurrentFolder(), "");
  EXPECT_EQ(DataFileInUse("QZT.cdd"), 0);
}

TEST(CatalogueDataFileLock, TheLockFileIsNamedAfterTheDataFileInItsFolder) {
  const struct {
    const char *path;
    const char *lockPath;  // "" when no name fits
  } cases[] = {
      {"QZT.cdd", ".QZT.CDD.verrou"},
      {"C:\\Mes CD\\qzt.Cdd", "C:\\Mes CD\\.QZT.CDD.verrou"},
      {"sous/Catalogu\xe9.cdd", "sous/.CATALOGU\xe9.CDD.verrou"},
      {"C:\\Mes CD\\", ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.path);
    char lockPath[MAX_PATH] = "";
    int fits = DataFileLockPath(c.path, lockPath, sizeof lockPath);
    EXPECT_EQ(fits, *c.lockPath ? 1 : 0);
    if (fits) {
      EXPECT_STREQ(lockPath, c.lockPath);
    }
  }
}

}  // namespace
