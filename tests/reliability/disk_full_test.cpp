// The exit save of the catalogue on a disk that fills part-way: a small tmpfs of the test's own,
// filled to leave each number of free pages in turn. The save either fits and writes the new
// file whole, or fails and leaves the old file byte for byte, and no temporary file stays.
#include <gtest/gtest.h>

#ifdef __linux__

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "catalogue.h"
#include "catalogue_fixture.h"
#include "data_file.h"
#include "file_ops.h"
#include "small_disk.h"
#include "test_support.h"

namespace {

const long kPage = 4096;
const int kDiskPages = 256;

long FreeBytes(const char *place) {
  struct statvfs info;
  if (statvfs(place, &info) != 0) return -1;
  return static_cast<long>(info.f_bavail) * static_cast<long>(info.f_frsize);
}

// Takes all the room there is, then gives back exactly `freePages` pages.
bool FillLeaving(const char *filler, long freePages) {
  int fd = open(filler, O_CREAT | O_WRONLY | O_TRUNC, 0600);
  if (fd < 0) return false;
  std::vector<char> chunk(kPage, 'f');
  long written = 0;
  for (;;) {
    ssize_t n = write(fd, chunk.data(), chunk.size());
    if (n <= 0) break;
    written += n;
  }
  bool full = errno == ENOSPC;
  long kept = written - freePages * kPage;
  bool shrunk = kept >= 0 && ftruncate(fd, kept) == 0;
  close(fd);
  return full && shrunk;
}

std::vector<CdRecord> Records(int count, const std::string &seed) {
  std::vector<CdRecord> records;
  for (int i = 0; i < count; i++)
    records.push_back(MakeRecord(1, i % 2, TextsFor(seed + std::to_string(i))));
  return records;
}

long PagesFor(size_t bytes) { return static_cast<long>((bytes + kPage - 1) / kPage); }

TEST(ReliabilityDiskFull, SaveFitsWholeOrLeavesTheOldFileByteForByte) {
  struct Case {
    const char *label;
    int oldRecords;
    int newRecords;
  } cases[] = {
      {"a catalogue grows", 2, 12},
      {"a catalogue shrinks", 12, 2},
      {"first save, no old file", -1, 12},
      {"empty catalogue over a full one", 12, 0},
  };
  for (const Case &c : cases) {
    std::vector<CdRecord> newRecords = Records(c.newRecords, "new");
    const std::string newFile = DataFileBytes(newRecords);
    const std::string oldFile =
        c.oldRecords >= 0 ? DataFileBytes(Records(c.oldRecords, "old")) : "";
    long needed = PagesFor(newFile.size());
    for (long freePages = 0; freePages <= needed + 1; freePages++) {
      SCOPED_TRACE(std::string(c.label) + ", free pages " + std::to_string(freePages));
      ScratchFolder folder;
      SmallDisk disk("disk", kDiskPages * kPage);
      if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here (" << disk.why()
                     << "): run the tests as root to fill a disk for real";
      }
      if (c.oldRecords >= 0) {
        ASSERT_TRUE(WriteFileBytes("disk/QZT.cdd", oldFile));
      }
      ASSERT_TRUE(FillLeaving("disk/filler", freePages));
      ASSERT_EQ(FreeBytes("disk"), freePages * kPage);
      strcpy(dataFileName, "disk/QZT.cdd");
      StoreRecords(newRecords);

      int saved = SaveCatalogue();

      bool fits = freePages >= needed;
      EXPECT_EQ(saved, fits ? 1 : 0);
      if (!fits) {
        EXPECT_EQ(LastFileFailure(), FILE_FAILURE_DISK_FULL);
      }
      std::vector<std::string> expectedNames = {"filler"};
      if (fits || c.oldRecords >= 0) expectedNames.insert(expectedNames.begin(), "QZT.cdd");
      EXPECT_EQ(FolderNames("disk"), expectedNames);
      if (fits) {
        EXPECT_TRUE(ReadFileBytes("disk/QZT.cdd") == newFile) << "the new file is not whole";
      } else if (c.oldRecords >= 0) {
        EXPECT_TRUE(ReadFileBytes("disk/QZT.cdd") == oldFile) << "the old file changed";
      }
      // Room again: the next save goes through.
      ASSERT_EQ(unlink("disk/filler"), 0);
      EXPECT_EQ(SaveCatalogue(), 1);
      EXPECT_TRUE(ReadFileBytes("disk/QZT.cdd") == newFile);
      EXPECT_EQ(FolderNames("disk"), std::vector<std::string>{"QZT.cdd"});
    }
  }
}

// The version of the file in place is written once the new file is whole on the disk, before
// it takes the place: on a disk with room for the new file and not for the version too, the
// catalogue is saved without it, and nothing of the version stays.
TEST(ReliabilityDiskFull, AVersionThatDoesNotFitNeverCostsTheSave) {
  TestClock clock("2027-01-02T12:00:00");
  std::vector<CdRecord> newRecords = Records(2, "new");
  const std::string newFile = DataFileBytes(newRecords);
  const std::string oldFile = DataFileBytes(Records(12, "old"));
  long newPages = PagesFor(newFile.size());
  long versionPages = PagesFor(oldFile.size());
  for (long freePages = 0; freePages <= newPages + versionPages + 1; freePages++) {
    SCOPED_TRACE("free pages " + std::to_string(freePages));
    ScratchFolder folder;
    SmallDisk disk("disk", kDiskPages * kPage);
    if (!disk.mounted()) {
      GTEST_SKIP() << "cannot mount a tmpfs here (" << disk.why()
                   << "): run the tests as root to fill a disk for real";
    }
    ASSERT_TRUE(WriteFileBytes("disk/QZT.cdd", oldFile));
    ASSERT_TRUE(FillLeaving("disk/filler", freePages));
    strcpy(dataFileName, "disk/QZT.cdd");
    StoreRecords(newRecords);

    int saved = SaveCatalogueKeepingVersion(dataFileName);

    bool newFits = freePages >= newPages;
    bool versionFits = freePages >= newPages + versionPages;
    EXPECT_EQ(saved, newFits ? 1 : 0);
    EXPECT_TRUE(ReadFileBytes("disk/QZT.cdd") == (newFits ? newFile : oldFile));
    std::vector<std::string> versions = FolderNames("disk/QZT.cdd versions");
    EXPECT_EQ(versions.size(), versionFits ? 1u : 0u) << "a part of the version stayed";
    if (versionFits && versions.size() == 1) {
      EXPECT_TRUE(ReadFileBytes("disk/QZT.cdd versions/" + versions[0]) == oldFile);
    }
    // Room again: the next save keeps its version.
    ASSERT_EQ(unlink("disk/filler"), 0);
    StoreRecords(Records(1, "next"));
    EXPECT_EQ(SaveCatalogueKeepingVersion(dataFileName), 1);
    EXPECT_EQ(FolderNames("disk/QZT.cdd versions").size(), versionFits ? 2u : 1u);
  }
}

}  // namespace

#endif
