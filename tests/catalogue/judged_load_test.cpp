// The program's start-up load: the bytes of the data file judged as korvalith-cdd judges them,
// the table filled with what the plain load takes, and the bytes that tell at exit whether the
// file in place holds the table.
#include "judged_load.h"

#include <gtest/gtest.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue.h"
#include "catalogue_fixture.h"
#include "data_file.h"
#include "test_support.h"

namespace {

// The table as it stands, in its slots.
std::vector<CdRecord> Table(void) {
  return std::vector<CdRecord>(catalogue.slots, catalogue.slots + MAX_CDS);
}

// Each file is loaded twice, by the plain load and by the judged one: the table must be the
// same byte for byte where the file is a catalogue, and empty where it is none; the kind and
// the counts are korvalith-cdd's.
TEST(CatalogueJudgedLoad, TakesWhatTheLoadTakesAndSaysWhatItFound) {
  const std::vector<CdRecord> two = {MakeRecord(1, 0, TextsFor("one"), 'x'),
                                     MakeRecord(1, 1, TextsFor("two"))};
  std::string countedOne = DataFileBytes(two);
  countedOne.replace(12, 4, Int32Bytes(1));
  std::string cut = DataFileBytes(two);
  cut.resize(cut.size() - 100);
  std::string noise(5000, '\0');
  for (size_t i = 0; i < noise.size(); i++) noise[i] = static_cast<char>(i * 7919 % 251);
  struct Case {
    const char *label;
    const char *bytes;  // NULL: no file
    std::string content;
    bool folder;  // a folder of that name instead
    LoadedFileKind kind;
    int taken, rescued;
  };
  const Case cases[] = {
      {"no file", NULL, "", false, LOADED_SOUND, 0, 0},
      {"two CDs, leftovers after the texts", "", DataFileBytes(two), false, LOADED_SOUND, 2, 0},
      {"a count of one, two CDs", "", countedOne, false, LOADED_DAMAGED, 1, 1},
      {"cut inside the second CD", "", cut, false, LOADED_DAMAGED, 1, 0},
      {"an empty file", "", "", false, LOADED_DAMAGED, 0, 0},
      {"noise", "", noise, false, LOADED_FOREIGN, 0, 0},
      {"a folder", "", "", true, LOADED_UNREAD, 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    strcpy(dataFileName, "QZT.cdd");
    if (c.folder) {
      ASSERT_TRUE(std::filesystem::create_directory("QZT.cdd"));
    } else if (c.bytes != NULL) {
      ASSERT_TRUE(WriteFileBytes("QZT.cdd", c.content));
    }
    FillWithJunk();
    LoadCatalogue();
    std::vector<CdRecord> plain = Table();
    int plainCount = recordCount;
    FillWithJunk();
    JudgedLoad load = LoadJudgedCatalogue();
    EXPECT_EQ(load.kind, c.kind);
    EXPECT_EQ(load.taken, c.taken);
    EXPECT_EQ(load.rescued, c.rescued);
    EXPECT_EQ(recordCount, c.taken);
    if (c.kind == LOADED_SOUND || c.kind == LOADED_DAMAGED) {
      ASSERT_EQ(recordCount, plainCount);
      for (int i = 0; i < MAX_CDS; i++) {
        ASSERT_EQ(RecordDifference(catalogue.slots[i], plain[i]), "") << "slot " << i;
      }
    } else {
      for (int i = 0; i < MAX_CDS; i++) ASSERT_EQ(FreeSlotProblem(i), "") << "slot " << i;
    }
    EXPECT_EQ(load.loadedImage, CatalogueImage());
  }
}

// The file in place holds the table only when its bytes are those that a save of the table
// writes: not a damaged file, nor one with leftovers after its texts, nor one changed since.
TEST(CatalogueJudgedLoad, AFileHoldsTheTableOnlyAsASaveWritesIt) {
  const std::vector<CdRecord> records = {MakeRecord(1, 0, TextsFor("one")),
                                         MakeRecord(1, 1, TextsFor("two"))};
  std::string leftovers = DataFileBytes({MakeRecord(1, 0, TextsFor("one"), 'x')});
  std::string countedOne = DataFileBytes(records);
  countedOne.replace(12, 4, Int32Bytes(1));
  struct Case {
    const char *label;
    std::string bytes;
    bool holds;
  };
  const Case cases[] = {
      {"as saved", DataFileBytes(records), true},
      {"leftovers after the texts", leftovers, false},
      {"a count of one: the table holds less", countedOne, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    strcpy(dataFileName, "QZT.cdd");
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", c.bytes));
    LoadJudgedCatalogue();
    EXPECT_EQ(FileHoldsCatalogue("QZT.cdd"), c.holds ? 1 : 0);
    EXPECT_EQ(DataFileImage(catalogue.slots, recordCount) == c.bytes, c.holds);
  }
  ScratchFolder folder;
  EXPECT_EQ(FileHoldsCatalogue("missing.cdd"), 0) << "no file holds nothing";
}

}  // namespace
