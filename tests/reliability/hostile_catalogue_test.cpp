// Damaged data files: every one loads without a crash, takes exactly the records that it holds
// whole (at most the table's 300), and leaves a table that the program can go on using.
#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>

#include <string>
#include <vector>

#include "catalogue.h"
#include "catalogue_fixture.h"
#include "data_file.h"
#include "hostile_catalogues.h"
#include "invariants.h"
#include "test_support.h"

namespace {

const size_t kHeaderSize = 16;
const size_t kImageSize = 2568;

int LoadFile(const std::string &bytes) {
  strcpy(dataFileName, "QZT.cdd");
  if (!WriteFileBytes("QZT.cdd", bytes)) return -1;
  FillWithJunk();
  return LoadCatalogue();
}

std::string HoldsExactly(const std::vector<CdRecord> &expected) {
  if (recordCount != static_cast<int>(expected.size())) {
    return "recordCount " + std::to_string(recordCount) + " instead of " +
           std::to_string(expected.size());
  }
  for (size_t i = 0; i < expected.size(); i++) {
    std::string difference = RecordDifference(catalogue.slots[i], expected[i]);
    if (!difference.empty()) return "slot " + std::to_string(i) + " " + difference;
  }
  return CatalogueProblem();
}

// What the program does next with a loaded table: delete the first CD, save, load again.
std::string UsableAfterwards(void) {
  std::vector<CdRecord> kept;
  for (int i = 1; i < recordCount; i++) kept.push_back(catalogue.slots[i]);
  if (recordCount > 0) {
    catalogue.slots[0].used = 0;
    recordCount--;
    CompactCatalogue(&catalogue);
  }
  std::string problem = CatalogueProblem();
  if (!problem.empty()) return "after a deletion: " + problem;
  if (SaveCatalogue() != 1) return "the table could not be saved";
  ClearCatalogue(&catalogue);
  recordCount = 0;
  if (LoadCatalogue() != 1) return "the saved table could not be read";
  for (size_t i = 0; i < kept.size(); i++) {
    std::string difference = ContentDifference(catalogue.slots[i], kept[i]);
    if (!difference.empty())
      return "after save and load, slot " + std::to_string(i) + ": " + difference;
  }
  return recordCount == static_cast<int>(kept.size()) ? CatalogueProblem()
                                                      : "a record was lost on the way";
}

// Two sound records with every byte after their terminators set, so a cut anywhere shows.
struct SmallFile {
  std::string bytes;
  CdRecord first, second;
};

SmallFile TwoRecordFile(int32_t count) {
  RecordTextValues a = TextsFor("premier");
  RecordTextValues b = SameText(std::string(255, 'b'));
  SmallFile file;
  file.bytes = HeaderBytes(count) + ImageBytes(1, 0, a, '\x5c') + ImageBytes(0, 3, b, '\x7e');
  file.first = AsLoaded(MakeRecord(1, 0, a, '\x5c'));
  file.second = AsLoaded(MakeRecord(0, 3, b, '\x7e'));
  return file;
}

// Records that a file of this length, announcing `count`, holds whole.
std::vector<CdRecord> WholeRecords(const SmallFile &file, int32_t count, size_t length) {
  std::vector<CdRecord> records;
  if (length < kHeaderSize || count <= 0) return records;
  size_t whole = (length - kHeaderSize) / kImageSize;
  if (whole >= 1 && count >= 1) records.push_back(file.first);
  if (whole >= 2 && count >= 2) records.push_back(file.second);
  return records;
}

TEST(ReliabilityHostileCatalogue, EveryTruncationTakesTheRecordsHeldWhole) {
  SmallFile file = TwoRecordFile(2);
  ScratchFolder folder;
  for (size_t length = 0; length <= file.bytes.size(); length++) {
    ASSERT_EQ(LoadFile(file.bytes.substr(0, length)), 1) << "length " << length;
    ASSERT_EQ(HoldsExactly(WholeRecords(file, 2, length)), "") << "length " << length;
  }
}

// Each announced count against every length around the places where a record starts or ends.
TEST(ReliabilityHostileCatalogue, AnnouncedCountsAgainstTruncationsNearEveryBoundary) {
  const int32_t counts[] = {INT_MIN, -1, 0, 1, 2, 3, 300, 301, INT_MAX};
  std::vector<size_t> lengths;
  for (size_t length = 0; length <= kHeaderSize + 1; length++) lengths.push_back(length);
  for (size_t image = 1; image <= 2; image++) {
    size_t end = kHeaderSize + kImageSize * image;
    for (size_t length = end - 2; length <= end + (image == 2 ? 0 : 2); length++) {
      lengths.push_back(length);
    }
  }
  ScratchFolder folder;
  for (int32_t count : counts) {
    SmallFile file = TwoRecordFile(count);
    for (size_t length : lengths) {
      SCOPED_TRACE("count " + std::to_string(count) + ", length " + std::to_string(length));
      ASSERT_EQ(LoadFile(file.bytes.substr(0, length)), 1);
      ASSERT_EQ(HoldsExactly(WholeRecords(file, count, length)), "");
    }
  }
}

// Files the writer never makes, each followed by what the program does next with the table.
TEST(ReliabilityHostileCatalogue, DamagedFilesLeaveAUsableTable) {
  for (const HostileCatalogue &c : HostileCatalogues()) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ASSERT_EQ(LoadFile(c.bytes), 1);
    EXPECT_EQ(recordCount, c.records);
    ASSERT_EQ(CatalogueProblem(), "");
    EXPECT_EQ(UsableAfterwards(), "");
  }
}

}  // namespace
