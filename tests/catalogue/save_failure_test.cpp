// A save that fails at any step must leave the file of the last good save exactly as it was,
// and no temporary file beside it.
#include <gtest/gtest.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "catalogue.h"
#include "catalogue_fixture.h"
#include "data_file.h"
#include "file_ops.h"
#include "small_disk.h"
#include "test_support.h"

namespace {

std::vector<CdRecord> NumberedRecords(int count) {
  std::vector<CdRecord> records;
  for (int i = 0; i < count; i++) {
    records.push_back(MakeRecord(1, i % 2, TextsFor("cd" + std::to_string(i))));
  }
  return records;
}

TEST(CatalogueSave, FailedStepLeavesTheOldFileAndNoTemporary) {
  // Three records: the header is write 0, the images are writes 1 to 3.
  struct Case {
    const char *label;
    FileStep step;
    int successes;
    FileFailure cause;  // the step's usual cause, which an armed fault gives
  } cases[] = {
      {"temporary cannot be created", FILE_STEP_OPEN, 0, FILE_FAILURE_ACCESS_DENIED},
      {"header write short", FILE_STEP_WRITE, 0, FILE_FAILURE_DISK_FULL},
      {"first image write short", FILE_STEP_WRITE, 1, FILE_FAILURE_DISK_FULL},
      {"last image write short", FILE_STEP_WRITE, 3, FILE_FAILURE_DISK_FULL},
      {"flush to disk fails", FILE_STEP_FLUSH, 0, FILE_FAILURE_DISK_FULL},
      {"close fails", FILE_STEP_CLOSE, 0, FILE_FAILURE_DISK_FULL},
      {"replacement fails", FILE_STEP_REPLACE, 0, FILE_FAILURE_IN_USE},
  };
  const std::string oldFile = DataFileBytes(NumberedRecords(2));
  for (const Case &c : cases) {
    for (bool oldFileThere : {true, false}) {
      SCOPED_TRACE(std::string(c.label) + (oldFileThere ? ", old file there" : ", no old file"));
      ScratchFolder folder;
      strcpy(dataFileName, "QZT.cdd");
      if (oldFileThere) {
        ASSERT_TRUE(WriteFileBytes("QZT.cdd", oldFile));
      }
      StoreRecords(NumberedRecords(3));
      FailFileStepAfter(c.step, c.successes);

      int saved = SaveCatalogue();
      ClearFileFaults();

      EXPECT_EQ(saved, 0);
      EXPECT_EQ(LastFileFailure(), c.cause) << "the cleaning up took the cause's place";
      EXPECT_EQ(ListCurrentFolder(), oldFileThere ? "QZT.cdd" : "");
      if (oldFileThere) {
        EXPECT_TRUE(ReadFileBytes("QZT.cdd") == oldFile);
      }
    }
  }
}

// The records given go through the same one write path as the catalogue's, each step of it
// through the file seam.
TEST(CatalogueSaveRecordsTo, FailedStepLeavesTheOldFileAndTheCatalogueAsTheyWere) {
  struct Case {
    const char *label;
    FileStep step;
    int successes;
    FileFailure cause;
  } cases[] = {
      {"temporary cannot be created", FILE_STEP_OPEN, 0, FILE_FAILURE_ACCESS_DENIED},
      {"second image write short", FILE_STEP_WRITE, 2, FILE_FAILURE_DISK_FULL},
      {"close fails", FILE_STEP_CLOSE, 0, FILE_FAILURE_DISK_FULL},
      {"replacement fails", FILE_STEP_REPLACE, 0, FILE_FAILURE_IN_USE},
  };
  const std::string oldFile = DataFileBytes(NumberedRecords(2));
  const std::vector<CdRecord> given = NumberedRecords(3);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    strcpy(dataFileName, "QZT.cdd");
    ASSERT_TRUE(WriteFileBytes("cdd.cdd", oldFile));
    StoreRecords(NumberedRecords(1));
    FailFileStepAfter(c.step, c.successes);

    int saved = SaveRecordsTo("cdd.cdd", given.data(), static_cast<int>(given.size()));
    ClearFileFaults();

    EXPECT_EQ(saved, 0);
    EXPECT_EQ(LastFileFailure(), c.cause);
    EXPECT_EQ(ListCurrentFolder(), "cdd.cdd");
    EXPECT_TRUE(ReadFileBytes("cdd.cdd") == oldFile);
    EXPECT_STREQ(dataFileName, "QZT.cdd");
    EXPECT_EQ(recordCount, 1);
  }
}

void SetReadOnly(const char *name, bool readOnly) {
#ifdef _WIN32
  SetFileAttributesA(name, readOnly ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
#else
  (void)name;
  (void)readOnly;
#endif
}

// The cause of a save that fails is the system's, taken from the call that failed, so that the
// user can be told what to do.
TEST(CatalogueSave, FailedSaveKnowsWhy) {
  struct Case {
    const char *label;
    const char *name;
    bool readOnlyFile;
    FileFailure cause;
  };
  std::vector<Case> cases = {
      {"the folder does not exist", "absent/QZT.cdd", false, FILE_FAILURE_NO_FOLDER},
  };
#ifdef _WIN32
  // Natively a read-only file means nothing to root; the permission tests show it there.
  cases.push_back({"a read-only file", "QZT.cdd", true, FILE_FAILURE_READ_ONLY});
#endif
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    strcpy(dataFileName, c.name);
    if (c.readOnlyFile) {
      ASSERT_TRUE(WriteFileBytes(c.name, "old"));
      SetReadOnly(c.name, true);
    }
    StoreRecords(NumberedRecords(1));
    // Whatever failed before must not be taken for the cause of this save.
    FailFileStepBecause(FILE_STEP_WRITE, 0, FILE_FAILURE_OTHER);
    SaveCatalogue();
    ClearFileFaults();

    EXPECT_EQ(SaveCatalogue(), 0);
    EXPECT_EQ(LastFileFailure(), c.cause);
    if (c.readOnlyFile) {
      SetReadOnly(c.name, false);
      EXPECT_EQ(ReadFileBytes(c.name), "old");
    }
  }
}

TEST(CatalogueSave, UnusableNameWritesNothing) {
  struct Case {
    const char *label;
    const char *name;
    bool folderOfThatName;
    const char *listing;
  } cases[] = {
      {"empty name", "", false, ""},
      {"name of a folder", "QZT.cdd", true, "QZT.cdd"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    strcpy(dataFileName, c.name);
    if (c.folderOfThatName) {
      ASSERT_TRUE(std::filesystem::create_directory(c.name));
    }
    StoreRecords(NumberedRecords(1));

    EXPECT_EQ(SaveCatalogue(), 0);

    EXPECT_EQ(ListCurrentFolder(), c.listing);
    if (c.folderOfThatName) {
      EXPECT_TRUE(std::filesystem::is_directory(c.name));
    }
  }
}

#ifdef _WIN32

// Another program holding the data file open without sharing: it can be neither read nor
// replaced, and neither attempt may cost the file.
TEST(CatalogueDataFile, FileHeldWithoutSharingIsNeitherReadNorReplaced) {
  ScratchFolder folder;
  strcpy(dataFileName, "QZT.cdd");
  const std::string oldFile = DataFileBytes(NumberedRecords(2));
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", oldFile));
  HANDLE holder = CreateFileA("QZT.cdd", GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, NULL);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE) << "error " << GetLastError();

  FillWithJunk();
  int loaded = LoadCatalogue();
  int loadedCount = recordCount;
  StoreRecords(NumberedRecords(3));
  int saved = SaveCatalogue();
  CloseHandle(holder);

  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(loadedCount, 0);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(LastFileFailure(), FILE_FAILURE_IN_USE);
  EXPECT_EQ(ListCurrentFolder(), "QZT.cdd");
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") == oldFile);
}

#endif

#ifdef __linux__

TEST(CatalogueSave, FullDiskLeavesTheOldFileAndNoTemporary) {
  struct Case {
    const char *label;
    int records;
    int expected;
  } cases[] = {
      {"new catalogue fits beside the old one", 10, 1},
      {"new catalogue does not fit", MAX_CDS, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    SmallDisk disk("disk", 64 * 1024);
    if (!disk.mounted()) {
      GTEST_SKIP() << "cannot mount a 64 KB tmpfs here (" << disk.why()
                   << "); a full disk is then shown through the fault seam only";
    }
    const std::string oldFile = DataFileBytes(NumberedRecords(2));
    ASSERT_TRUE(WriteFileBytes("disk/QZT.cdd", oldFile));
    strcpy(dataFileName, "disk/QZT.cdd");
    std::vector<CdRecord> records = NumberedRecords(c.records);
    StoreRecords(records);

    EXPECT_EQ(SaveCatalogue(), c.expected);

    EXPECT_EQ(FolderNames("disk"), std::vector<std::string>{"QZT.cdd"});
    EXPECT_TRUE(ReadFileBytes("disk/QZT.cdd") == (c.expected ? DataFileBytes(records) : oldFile));
  }
}

#endif

}  // namespace
