// The data file: what a save writes byte for byte, what a load makes of sound and damaged
// files, and what LoadCatalogue reports.
#include "data_file.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "catalogue.h"
#include "catalogue_fixture.h"
#include "file_ops.h"
#include "test_support.h"

namespace {

// An 8-byte tag, a 4-byte version and a 4-byte image count.
const size_t kHeaderSize = 16;
// Two 4-byte integers, used and notMine, then ten texts of 256 bytes: 8 + 2560 = 2568.
const size_t kImageSize = 2568;

// Copies without a length check: the name must fit dataFileName with its terminator, so 255
// characters at most. The name outlasts the test, which is why each test sets its own.
void UseDataFile(const char *name) { strcpy(dataFileName, name); }

// Loads as the start-up does: from a cleared table.
int LoadFromClearedTable(void) {
  ClearCatalogue(&catalogue);
  recordCount = 0;
  return LoadCatalogue();
}

// Checks the count, then each expected slot, then that the rest of the table is free. A failed
// ASSERT leaves only this helper, so the calling test goes on after it.
void ExpectCatalogueHolds(const std::vector<CdRecord> &expected) {
  ASSERT_EQ(recordCount, static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); i++) {
    ASSERT_EQ(RecordDifference(catalogue.slots[i], expected[i]), "") << "slot " << i;
  }
  for (int i = static_cast<int>(expected.size()); i < MAX_CDS; i++) {
    ASSERT_EQ(FreeSlotProblem(i), "") << "slot " << i;
  }
}

// Records that exercise the file: notMine 0, 1 and 7, texts of 255 characters, empty texts,
// French text and bytes after the terminators that differ from record to record.
std::vector<CdRecord> VariedRecords(int count) {
  // The texts follow i % 4 and notMine follows i % 3, so twelve records in a row meet every
  // pairing. Record 5, for example, has ten texts of 255 times 'F' and notMine 7.
  const int notMineValues[3] = {0, 1, 7};
  std::vector<CdRecord> records;
  for (int i = 0; i < count; i++) {
    RecordTextValues texts = TextsFor("cd" + std::to_string(i));
    // 255 characters is the longest text that leaves room for the terminator in its 256 bytes.
    if (i % 4 == 1) texts = SameText(std::string(255, static_cast<char>('A' + i % 26)));
    if (i % 4 == 2) texts[1] = "";
    if (i % 4 == 3) texts[0] = "\xc9t\xe9 \xe0 No\xebl";
    CdRecord record = MakeRecord(1, notMineValues[i % 3], texts, static_cast<char>(0x41 + i % 50));
    // Kept in the form a save writes, so that one vector serves both as the table to store and as
    // what a load must give back.
    records.push_back(AsSaved(record));
  }
  return records;
}

TEST(CatalogueSave, SavedRecordsLoadBackWholeInTheirSlots) {
  // The empty table, a few records and the full table. Three records must give a file of 16 + 3 *
  // 2568 = 7720 bytes.
  const int counts[] = {0, 1, 3, 4, MAX_CDS};
  for (int count : counts) {
    SCOPED_TRACE("records: " + std::to_string(count));
    ScratchFolder folder;
    UseDataFile("QZT.cdd");
    std::vector<CdRecord> records = VariedRecords(count);
    StoreRecords(records);

    ASSERT_EQ(SaveCatalogue(), 1);
    // The data file alone: the save has left no working file behind.
    EXPECT_EQ(ListCurrentFolder(), "QZT.cdd");
    EXPECT_EQ(ReadFileBytes("QZT.cdd").size(), kHeaderSize + kImageSize * count);

    // The records just saved are overwritten in memory, so that those found afterwards can only
    // have come from the file.
    FillWithJunk();
    ASSERT_EQ(LoadFromClearedTable(), 1);
    ExpectCatalogueHolds(records);
  }
}

// Whatever a slot holds after a text's terminator (here 0x5a bytes, as a slot that once held
// a longer text would), the file holds zeros there.
TEST(CatalogueSave, WritesTheHeaderAndEachImageFieldByField) {
  ScratchFolder folder;
  UseDataFile("QZT.cdd");
  RecordTextValues own = TextsFor("own");
  RecordTextValues lent = TextsFor("lent");
  // A text that fills its field up to the terminator, so that a shifted or shortened field would
  // show in the bytes after it.
  lent[2] = std::string(255, 'c');
  StoreRecords({MakeRecord(1, 0, own, '\x5a'), MakeRecord(1, 1, lent, '\x00')});

  ASSERT_EQ(SaveCatalogue(), 1);

  // The lengths are given because the literals hold zero bytes, at which std::string would
  // otherwise stop. The version is 1.0 as a little-endian float and the count is 2.
  std::string expected = std::string("[QZT]\0\0\0", 8) + std::string("\x00\x00\x80\x3f", 4) +
                         std::string("\x02\x00\x00\x00", 4) + ImageBytes(1, 0, own, '\x00') +
                         ImageBytes(1, 1, lent, '\x00');
  std::string actual = ReadFileBytes("QZT.cdd");
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t offset = 0; offset < expected.size(); offset++) {
    // Compared one by one so that a failure names the offset; the casts make a byte such as 0xff
    // print as 255 and not as a negative number.
    ASSERT_EQ(static_cast<int>(static_cast<unsigned char>(actual[offset])),
              static_cast<int>(static_cast<unsigned char>(expected[offset])))
        << "file offset " << offset;
  }
  // Counted within the image: this text is at 16 + 8 = 24 in the file. The nine characters include
  // the terminator.
  EXPECT_EQ(actual.substr(kHeaderSize + 8, 9), std::string("own name\0", 9))
      << "first image's name at offset 8";
  // The tenth text starts after the two integers and nine texts: 8 + 9 * 256 = 2312.
  EXPECT_EQ(actual.substr(kHeaderSize + kImageSize + 2312, 14), std::string("lent dateLent\0", 14))
      << "second image's dateLent at offset 2312";
}

TEST(CatalogueSave, EmptyCatalogueIsTheSixteenByteHeaderAlone) {
  ScratchFolder folder;
  UseDataFile("QZT.cdd");
  StoreRecords({});
  ASSERT_EQ(SaveCatalogue(), 1);
  EXPECT_EQ(ReadFileBytes("QZT.cdd"), std::string("[QZT]\0\0\0\0\0\x80\x3f\0\0\0\0", 16));
}

// The records in use should fill the front of the table; if they ever do not, the file must
// still say exactly how many images it holds, and hold no slot beyond the table.
TEST(CatalogueSave, HeaderCountAlwaysAgreesWithTheImagesWritten) {
  // An image is written for a slot only if it lies below recordCount and its used is exactly 1,
  // and the header counts what was written. With a, freed, b and recordCount 3, the file holds a
  // and b under a count of 2.
  CdRecord a = MakeRecord(1, 0, TextsFor("a"));
  CdRecord b = MakeRecord(1, 1, TextsFor("b"));
  CdRecord freed = MakeRecord(0, 0, TextsFor("freed"));
  CdRecord odd = MakeRecord(7, 0, TextsFor("odd"));
  struct Case {
    const char *label;
    std::vector<CdRecord> slots;
    int recordCount;
    std::vector<CdRecord> written;
  } cases[] = {
      {"sound table", {a, b}, 2, {a, b}},
      {"gap inside the counted slots", {a, freed, b}, 3, {a, b}},
      {"used other than 1 is not a record", {a, odd, b}, 3, {a, b}},
      {"record beyond recordCount", {a, b}, 1, {a}},
      {"negative recordCount", {a, b}, -1, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    UseDataFile("QZT.cdd");
    StoreRecords(c.slots);
    // Set after StoreRecords, which sets recordCount itself to match the slots it fills.
    recordCount = c.recordCount;

    ASSERT_EQ(SaveCatalogue(), 1);

    std::string expected = HeaderBytes(static_cast<int32_t>(c.written.size()));
    for (const CdRecord &record : c.written) expected += RawBytes(record);
    // A plain true or false: EXPECT_EQ would print thousands of binary bytes on a failure.
    EXPECT_TRUE(ReadFileBytes("QZT.cdd") == expected);
  }
}

TEST(CatalogueSave, RecordCountAboveTheTableSavesTheTableOnly) {
  ScratchFolder folder;
  UseDataFile("QZT.cdd");
  std::vector<CdRecord> records = VariedRecords(MAX_CDS);
  StoreRecords(records);
  // Five more than the table has slots: a save that trusted this number would read beyond the end
  // of the array.
  recordCount = MAX_CDS + 5;
  ASSERT_EQ(SaveCatalogue(), 1);
  std::string bytes = ReadFileBytes("QZT.cdd");
  ASSERT_EQ(bytes.size(), kHeaderSize + kImageSize * MAX_CDS);
  // The count is the last four bytes of the header, at offset 12, and must give the images
  // written, not recordCount.
  EXPECT_EQ(bytes.substr(12, 4), Int32Bytes(MAX_CDS));
}

// Nothing tells a file left by an interrupted save from the user's own file of that name.
TEST(CatalogueSave, ReplacesTheOldFileAndLeavesAFileAtTheTemporaryNameAlone) {
  ScratchFolder folder;
  UseDataFile("QZT.cdd");
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", "old catalogue"));
  // A save that used this fixed name for its own working file would overwrite or remove it.
  ASSERT_TRUE(WriteFileBytes("QZT.cdd.tmp", "left by an interrupted save"));
  CdRecord record = MakeRecord(1, 0, TextsFor("new"));
  StoreRecords({record});

  ASSERT_EQ(SaveCatalogue(), 1);

  EXPECT_EQ(ListCurrentFolder(), "QZT.cdd QZT.cdd.tmp");
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") == HeaderBytes(1) + RawBytes(record));
  EXPECT_EQ(ReadFileBytes("QZT.cdd.tmp"), "left by an interrupted save");
}

// The number of CDs loaded is the smallest of the header's count, the whole images present and
// MAX_CDS, with a negative count taken as 0. A count of INT_MAX before two images gives 2; a count
// of 2 with the second image cut at 1000 bytes gives 1. The tag and the version do not stop the
// load.
TEST(CatalogueLoad, TakesDamagedFilesAsFarAsTheyAreSound) {
  RecordTextValues textsA = TextsFor("a");
  RecordTextValues textsB = TextsFor("b");
  // The images carry filler after their terminators, and AsLoaded gives the record that a load is
  // expected to make of them.
  std::string imageA = ImageBytes(1, 0, textsA, '\x11');
  std::string imageB = ImageBytes(1, 1, textsB, '\x22');
  CdRecord a = AsLoaded(MakeRecord(1, 0, textsA, '\x11'));
  CdRecord b = AsLoaded(MakeRecord(1, 1, textsB, '\x22'));
  std::string header2 = HeaderBytes(2);
  std::string allFf(kImageSize, '\xff');
  // An image of 0xff bytes reads as -1 in both integers, with ten texts that have no terminator.
  CdRecord ffRecord = AsLoaded(MakeRecord(-1, -1, SameText(std::string(256, '\xff')), '\xff'));
  // What 256 bytes without a terminator must become: the last one gives way to the terminator,
  // leaving 255 characters.
  CdRecord noNul = MakeRecord(1, 5, SameText(std::string(255, 'T')));

  std::string images301;
  std::vector<CdRecord> first300;
  // Runs to MAX_CDS inclusive, so one image more than the table holds; the expected records stop
  // at the table's size.
  for (int i = 0; i <= MAX_CDS; i++) {
    RecordTextValues texts = TextsFor("n" + std::to_string(i));
    images301 += ImageBytes(1, i % 2, texts);
    if (i < MAX_CDS) first300.push_back(AsLoaded(MakeRecord(1, i % 2, texts)));
  }

  // The used field of an image does not decide whether it is loaded: 0 and 7 give the same record
  // as 1. The notMine field is kept as it stands, even at 7.
  struct Case {
    const char *label;
    std::string bytes;
    std::vector<CdRecord> expected;
  } cases[] = {
      {"empty file", "", {}},
      {"ends inside the tag", header2.substr(0, 5), {}},
      {"ends inside the count", header2.substr(0, 15), {}},
      {"count 0", HeaderBytes(0), {}},
      {"count 1, no image", HeaderBytes(1), {}},
      {"count 1, image of 1 byte", HeaderBytes(1) + imageA.substr(0, 1), {}},
      {"count 1, image one byte short", HeaderBytes(1) + imageA.substr(0, kImageSize - 1), {}},
      {"count 2, second image cut", header2 + imageA + imageB.substr(0, 1000), {a}},
      {"count 2, both images", header2 + imageA + imageB, {a, b}},
      {"bytes after the last image", HeaderBytes(1) + imageA + "trailing", {a}},
      {"image after the last one", HeaderBytes(1) + imageA + imageB, {a}},
      {"count 0 before images", HeaderBytes(0) + imageA + imageB, {}},
      {"count -1", HeaderBytes(-1) + imageA + imageB, {}},
      {"count INT_MIN", HeaderBytes(INT_MIN) + imageA, {}},
      {"count INT_MAX, two images", HeaderBytes(INT_MAX) + imageA + imageB, {a, b}},
      {"count 300, 300 images", HeaderBytes(MAX_CDS) + images301.substr(0, kImageSize * MAX_CDS),
       first300},
      {"count 301, 301 images", HeaderBytes(MAX_CDS + 1) + images301, first300},
      {"count 301, two images", HeaderBytes(MAX_CDS + 1) + imageA + imageB, {a, b}},
      {"other tag", HeaderBytes(2, "NOT QZT!") + imageA + imageB, {a, b}},
      {"other version",
       HeaderBytes(1, std::string("[QZT]\0\0\0", 8), std::string("\x00\x00\x00\x40", 4)) + imageA,
       {a}},
      {"version not a number",
       HeaderBytes(1, std::string("[QZT]\0\0\0", 8), "\xff\xff\xff\xff") + imageA,
       {a}},
      {"used 0 in the image", HeaderBytes(1) + ImageBytes(0, 0, textsA, '\x11'), {a}},
      {"used 7 in the image", HeaderBytes(1) + ImageBytes(7, 1, textsB, '\x22'), {b}},
      {"notMine 7 taken unchanged",
       HeaderBytes(1) + ImageBytes(1, 7, textsA),
       {AsLoaded(MakeRecord(1, 7, textsA))}},
      {"texts without terminator",
       HeaderBytes(1) + ImageBytes(1, 5, SameText(std::string(256, 'T'))),
       {noNul}},
      {"0xff everywhere", std::string(kHeaderSize + 2 * kImageSize, '\xff'), {}},
      {"0xff images", header2 + allFf + allFf, {ffRecord, ffRecord}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    UseDataFile("QZT.cdd");
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", c.bytes));
    // 1 even where no CD could be taken: the file was read, whatever it held.
    EXPECT_EQ(LoadFromClearedTable(), 1);
    ExpectCatalogueHolds(c.expected);
  }
}

TEST(CatalogueLoad, StartsFromAnEmptyTableWhateverItHeld) {
  ScratchFolder folder;
  UseDataFile("QZT.cdd");
  RecordTextValues texts = TextsFor("only");
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", HeaderBytes(1) + ImageBytes(1, 1, texts)));
  FillWithJunk();
  // Called directly, without the clearing that LoadFromClearedTable does first: the load itself
  // must empty the table.
  EXPECT_EQ(LoadCatalogue(), 1);
  ExpectCatalogueHolds({AsLoaded(MakeRecord(1, 1, texts))});
}

// 0 means a file is there that was not read, which the exit save must then not replace.
TEST(CatalogueLoad, ReportsWhetherAFileOfThatNameWasLeftUnread) {
  // A missing file and an empty name count as success, since there is no file to protect. A folder
  // of that name gives 0, like a file that will not open.
  struct Case {
    const char *label;
    const char *name;
    bool makeFile;
    bool makeFolder;
    bool refuseOpen;
    int expected;
  } cases[] = {
      {"no such file", "QZT.cdd", false, false, false, 1},
      {"empty name", "", false, false, false, 1},
      {"sound file", "QZT.cdd", true, false, false, 1},
      {"a folder of that name", "QZT.cdd", false, true, false, 0},
      {"a file that cannot be opened", "QZT.cdd", true, false, true, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    UseDataFile(c.name);
    if (c.makeFile) {
      ASSERT_TRUE(WriteFileBytes(c.name, HeaderBytes(1) + ImageBytes(1, 0, TextsFor("x"))));
    }
    if (c.makeFolder) {
      ASSERT_TRUE(std::filesystem::create_directory(c.name));
    }
    // Armed after the file is made, so that the fault meets the load and not the preparation of
    // the case.
    if (c.refuseOpen) FailFileStepAfter(FILE_STEP_OPEN, 0);
    FillWithJunk();

    EXPECT_EQ(LoadCatalogue(), c.expected);
    // Cleared at once, before a failed check or the next case can meet the fault.
    ClearFileFaults();

    // Only the sound file gives a record. In the other cases the count must be 0 and the junk
    // gone, also when the load reports 0.
    EXPECT_EQ(recordCount, c.makeFile && c.expected == 1 ? 1 : 0);
    for (int i = recordCount; i < MAX_CDS; i++) ASSERT_EQ(FreeSlotProblem(i), "") << "slot " << i;
  }
}

// The names of the recovery files beside a data file: numbered up to 99, then dated; always
// those of a catalogue, whatever the data file's name ends with.
TEST(CatalogueRecoveryFileName, NumberedThenDatedBesideTheDataFile) {
  // Above 99 the name takes the date, and number - 99 follows it unless that is 1: 100 gives the
  // date alone, 101 adds -2, 100000 adds -99901. Only the part after the last dot of the file name
  // itself is replaced by .cdd.
  struct Case {
    const char *label;
    const char *dataFile;
    int number;
    const char *expected;  // NULL: no name
  } cases[] = {
      {"the first", "QZT.cdd", 1, "QZT-recupere.cdd"},
      {"the second", "QZT.cdd", 2, "QZT-recupere-2.cdd"},
      {"the last numbered", "QZT.cdd", 99, "QZT-recupere-99.cdd"},
      {"the first dated", "QZT.cdd", 100, "QZT-recupere-2026-01-02-030405.cdd"},
      {"the second dated", "QZT.cdd", 101, "QZT-recupere-2026-01-02-030405-2.cdd"},
      {"far on", "QZT.cdd", 100000, "QZT-recupere-2026-01-02-030405-99901.cdd"},
      {"no extension", "catalogue", 1, "catalogue-recupere.cdd"},
      {"another extension", "catalogue.dat", 1, "catalogue-recupere.cdd"},
      {"dot in a folder name only", "d.dir/cat", 2, "d.dir/cat-recupere-2.cdd"},
      {"in a folder", "d.dir/autre.cdd", 100, "d.dir/autre-recupere-2026-01-02-030405.cdd"},
      {"two dots", "mes.cd.cdd", 1, "mes.cd-recupere.cdd"},
      {"empty name", "", 1, NULL},
      {"no number 0", "QZT.cdd", 0, NULL},
  };
  // A fixed time makes the dated names predictable. tm_year counts from 1900 and tm_mon from 0, so
  // month 0 is written 01.
  struct tm when = {};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 0;
  when.tm_mday = 2;
  when.tm_hour = 3;
  when.tm_min = 4;
  when.tm_sec = 5;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    UseDataFile(c.dataFile);
    char name[DATA_FILE_NAME_MAX] = "unchanged";
    int made = MakeRecoveryFileName(c.number, &when, name);
    if (c.expected == NULL) {
      EXPECT_EQ(made, 0);
      continue;
    }
    ASSERT_EQ(made, 1);
    EXPECT_STREQ(name, c.expected);
  }
  // 255 characters less 4 for ".cdd" and 9 for "-recupere" leaves 242. Number 1 then gives exactly
  // 255; number 2 adds "-2" and would need 257.
  std::string longest(DATA_FILE_NAME_MAX - 1 - 4 - 9, 'n');
  UseDataFile((longest + ".cdd").c_str());
  char name[DATA_FILE_NAME_MAX];
  EXPECT_EQ(MakeRecoveryFileName(1, &when, name), 1) << "the suffix just fits";
  EXPECT_EQ(MakeRecoveryFileName(2, &when, name), 0) << "255 characters at most";
}

// The first name carries no number, so the second file is the one that ends in -2.
std::string NumberedRecoveryName(int number) {
  return number == 1 ? "QZT-recupere.cdd" : "QZT-recupere-" + std::to_string(number) + ".cdd";
}

// The CDs of a run whose data file could not be read go to a new file beside it, under the
// first free name, whatever the files already there; none of them is touched.
TEST(CatalogueSaveRecovery, TakesTheFirstFreeNameAndTouchesNothing) {
  // With 98 names taken, number 99 is still free; with 99 taken, the search must go on to the
  // dated names.
  struct Case {
    const char *label;
    int numberedTaken;     // QZT-recupere.cdd to QZT-recupere-N.cdd exist
    const char *expected;  // NULL: a dated name
  } cases[] = {
      {"none taken", 0, "QZT-recupere.cdd"},
      {"the first taken", 1, "QZT-recupere-2.cdd"},
      {"all but the last numbered taken", 98, "QZT-recupere-99.cdd"},
      {"every numbered name taken", 99, NULL},
  };
  // The save reads the clock itself, so only the shape of the dated name can be checked. The match
  // covers the whole name and so refuses a second-file suffix, which a fresh folder never needs.
  const std::regex dated("QZT-recupere-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\\.cdd");
  const std::vector<CdRecord> records = {MakeRecord(1, 0, TextsFor("typed")),
                                         MakeRecord(1, 1, TextsFor("other"))};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    UseDataFile("QZT.cdd");
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", "unreadable before"));
    for (int n = 1; n <= c.numberedTaken; n++) {
      ASSERT_TRUE(WriteFileBytes(NumberedRecoveryName(n), "earlier " + std::to_string(n)));
    }
    StoreRecords(records);
    char name[DATA_FILE_NAME_MAX] = "";

    ASSERT_EQ(SaveRecoveryCatalogue(name), 1);

    if (c.expected != NULL) {
      EXPECT_STREQ(name, c.expected);
    } else {
      EXPECT_TRUE(std::regex_match(name, dated)) << name;
    }
    EXPECT_TRUE(ReadFileBytes(name) == DataFileBytes(records));
    EXPECT_EQ(ReadFileBytes("QZT.cdd"), "unreadable before");
    for (int n = 1; n <= c.numberedTaken; n++) {
      EXPECT_EQ(ReadFileBytes(NumberedRecoveryName(n)), "earlier " + std::to_string(n));
    }
    std::string listing = ListCurrentFolder();
    // The listing parts names with one space, and none of these names holds a space. There are
    // numberedTaken + 2 files, so one space fewer: 98 taken gives 100 files and 99 spaces.
    EXPECT_EQ(std::count(listing.begin(), listing.end(), ' '), c.numberedTaken + 1)
        << "nothing but the data file, the files there before and the new one: " << listing;
  }
}

// A recovery save that fails leaves nothing of itself and says why; the next one takes the
// first free name again.
TEST(CatalogueSaveRecovery, FailedSaveLeavesNothingAndSaysWhy) {
  ScratchFolder folder;
  UseDataFile("QZT.cdd");
  StoreRecords({MakeRecord(1, 0, TextsFor("typed"))});
  char name[DATA_FILE_NAME_MAX] = "";
  FailFileStepAfter(FILE_STEP_WRITE, 0);
  EXPECT_EQ(SaveRecoveryCatalogue(name), 0);
  ClearFileFaults();
  // The cause must still be readable after the faults are cleared, since the caller asks for it
  // once the save is over.
  EXPECT_EQ(LastFileFailure(), FILE_FAILURE_DISK_FULL);
  // Not even a partly written file remains, which is why the next save gets the unnumbered name.
  EXPECT_EQ(ListCurrentFolder(), "");
  EXPECT_EQ(SaveRecoveryCatalogue(name), 1);
  EXPECT_STREQ(name, "QZT-recupere.cdd");
  EXPECT_EQ(ListCurrentFolder(), "QZT-recupere.cdd");

  // No recovery name fits beside a data file whose name takes 255 characters.
  ScratchFolder longFolder;
  // 251 characters and ".cdd" make 255, the longest name that dataFileName holds; "-recupere"
  // would bring it to 264.
  UseDataFile((std::string(DATA_FILE_NAME_MAX - 1 - 4, 'n') + ".cdd").c_str());
  // A failed save of another file comes first, so that a disk-full cause is on record. The
  // recovery save must replace it with its own cause, though it fails before writing anything.
  FailFileStepAfter(FILE_STEP_WRITE, 0);
  SaveCatalogueTo("other.cdd");
  ClearFileFaults();
  EXPECT_EQ(SaveRecoveryCatalogue(name), 0);
  // The name still held the file of the save that succeeded above; a failure must empty it, or the
  // user could be told of a file that was not written.
  EXPECT_STREQ(name, "");
  EXPECT_EQ(LastFileFailure(), FILE_FAILURE_NAME_TOO_LONG) << "not the cause of an earlier save";
  EXPECT_EQ(ListCurrentFolder(), "");
}

// The save of a recovery file is the same atomic save, under the name given.
TEST(CatalogueSaveTo, WritesTheNamedFileAndLeavesTheDataFileAlone) {
  ScratchFolder folder;
  UseDataFile("QZT.cdd");
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", "unreadable before"));
  CdRecord record = MakeRecord(1, 0, TextsFor("typed"));
  StoreRecords({record});
  // The target is the argument alone; dataFileName still names the unreadable file, whose bytes
  // must not change.
  ASSERT_EQ(SaveCatalogueTo("QZT-recupere.cdd"), 1);
  EXPECT_EQ(ListCurrentFolder(), "QZT-recupere.cdd QZT.cdd");
  EXPECT_EQ(ReadFileBytes("QZT.cdd"), "unreadable before");
  EXPECT_TRUE(ReadFileBytes("QZT-recupere.cdd") == HeaderBytes(1) + RawBytes(record));
}

// korvalith-cdd's save: records of its own, written as the catalogue's would be, while the
// window program's table and data file name stay as they were.
TEST(CatalogueSaveRecordsTo, WritesTheRecordsGivenAndLeavesTheCatalogueAlone) {
  CdRecord own = MakeRecord(1, 0, TextsFor("own"), '\x5a');
  CdRecord lent = MakeRecord(1, 1, TextsFor("lent"));
  CdRecord freed = MakeRecord(0, 0, TextsFor("freed"));
  std::vector<CdRecord> full = VariedRecords(MAX_CDS);
  std::vector<CdRecord> overfull = full;
  // MAX_CDS records and one more.
  overfull.push_back(own);
  struct Case {
    const char *label;
    std::vector<CdRecord> given;
    bool saved;
    std::vector<CdRecord> written;
  } cases[] = {
      {"none", {}, true, {}},
      {"texts cleaned, a record not in use left out",
       {own, freed, lent},
       true,
       {AsSaved(own), AsSaved(lent)}},
      {"a full table", full, true, full},
      // Saved short, it would lose a CD as a success.
      {"one more than the table holds, refused", overfull, false, {}},
  };
  // Stands in the shared table during each save. It differs from the records given, so a save that
  // wrote or changed the table by mistake would be seen.
  const std::vector<CdRecord> table = {MakeRecord(1, 0, TextsFor("table"))};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    UseDataFile("QZT.cdd");
    StoreRecords(table);

    // No records are passed as NULL with a count of 0, since data() of an empty vector may or may
    // not be null.
    ASSERT_EQ(SaveRecordsTo("cdd.cdd", c.given.empty() ? NULL : c.given.data(),
                            static_cast<int>(c.given.size())),
              c.saved ? 1 : 0);

    // Checked before the saved and refused cases part, so that both must leave the data file name
    // and the table alone.
    EXPECT_STREQ(dataFileName, "QZT.cdd");
    ExpectCatalogueHolds(table);
    if (!c.saved) {
      EXPECT_EQ(ListCurrentFolder(), "");
      continue;
    }
    EXPECT_EQ(ListCurrentFolder(), "cdd.cdd");
    EXPECT_TRUE(ReadFileBytes("cdd.cdd") == DataFileBytes(c.written));
    // The new file is then read back as the data file, from a cleared table, to show that an
    // ordinary load finds exactly the records written.
    UseDataFile("cdd.cdd");
    ASSERT_EQ(LoadFromClearedTable(), 1);
    ExpectCatalogueHolds(c.written);
  }
}

}  // namespace
