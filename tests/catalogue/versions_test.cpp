// The versions that a save keeps of the data file it replaces: when one is kept and what it
// holds, how the versions are named and listed, which of them stay, and that a version that
// cannot be kept never costs the save.
#include "versions.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "catalogue.h"
#include "catalogue_fixture.h"
#include "data_file.h"
#include "data_file_lock.h"
#include "file_ops.h"
#include "platform.h"
#include "test_support.h"

namespace {

const char kVersions[] = "QZT.cdd versions";
const char kNow[] = "2027-01-02T12:00:00";
const char kNowStamp[] = "20270102-120000";

std::string InVersions(const std::string &name) { return std::string(kVersions) + "/" + name; }

std::vector<CdRecord> Cds(const std::vector<std::string> &names) {
  std::vector<CdRecord> records;
  for (const std::string &name : names) records.push_back(MakeRecord(1, 0, TextsFor(name)));
  return records;
}

std::vector<CdRecord> Saved(const std::vector<CdRecord> &records) {
  std::vector<CdRecord> saved;
  for (const CdRecord &record : records) saved.push_back(AsSaved(record));
  return saved;
}

// The two ways into the save: the bytes in place as a caller read them, or read by the save;
// the exit save of the program is the second, from the catalogue's table.
enum Way { BYTES_GIVEN, READ_BY_THE_SAVE };

int SaveWith(Way way, const std::vector<CdRecord> &records, std::string *kept) {
  char keptPath[4096] = "unchanged";
  if (way == READ_BY_THE_SAVE) {
    StoreRecords(records);
    int saved = SaveCatalogueKeepingVersion("QZT.cdd");
    *kept = "";
    return saved;
  }
  std::string inPlace = ReadFileBytes("QZT.cdd");
  bool exists = PathExists("QZT.cdd");
  BytesInPlace given = {exists ? inPlace.data() : NULL, inPlace.size()};
  int saved = SaveRecordsKeepingVersion("QZT.cdd", records.data(), static_cast<int>(records.size()),
                                        &given, keptPath, sizeof keptPath);
  *kept = keptPath;
  return saved;
}

// A version is kept when, and only when, the save changes the bytes in place; it holds them
// byte for byte, a damaged file's included.
TEST(CatalogueVersions, TheFileInPlaceIsKeptWhenTheSaveChangesIt) {
  const std::vector<CdRecord> three = Cds({"Abbey Road", "Kind of Blue", "Photos"});
  const std::vector<CdRecord> leftovers = {MakeRecord(1, 0, TextsFor("Abbey Road"), 'x')};
  struct Case {
    const char *label;
    bool fileThere;
    std::string inPlace;
    std::vector<CdRecord> saved;
    bool kept;
  };
  const Case cases[] = {
      {"no file in place", false, "", three, false},
      {"a close without a change", true, DataFileBytes(three), three, false},
      {"an empty catalogue unchanged", true, DataFileBytes({}), {}, false},
      {"a CD deleted in the middle", true, DataFileBytes(three), {three[0], three[2]}, true},
      {"a CD added", true, DataFileBytes({three[0]}), three, true},
      {"the same CDs in another order",
       true,
       DataFileBytes(three),
       {three[2], three[0], three[1]},
       true},
      {"a damaged file: bytes after the last record", true, DataFileBytes(three) + "tail", three,
       true},
      {"a damaged file: a count beyond its records", true,
       HeaderBytes(5) + DataFileBytes(three).substr(16), three, true},
      {"an empty file", true, "", {}, true},
      {"texts with bytes after their end, which the save writes as zeros", true,
       DataFileBytes(leftovers), leftovers, true},
  };
  TestClock clock(kNow);
  for (const Case &c : cases) {
    for (Way way : {BYTES_GIVEN, READ_BY_THE_SAVE}) {
      SCOPED_TRACE(std::string(c.label) + (way == BYTES_GIVEN ? ", bytes given" : ", read"));
      ScratchFolder folder;
      if (c.fileThere) {
        ASSERT_TRUE(WriteFileBytes("QZT.cdd", c.inPlace));
      }
      std::string kept;
      ASSERT_EQ(SaveWith(way, c.saved, &kept), 1);
      EXPECT_TRUE(ReadFileBytes("QZT.cdd") == DataFileBytes(Saved(c.saved)));
      if (!c.kept) {
        EXPECT_EQ(ListCurrentFolder(), "QZT.cdd") << "nothing beside the data file";
        if (way == BYTES_GIVEN) {
          EXPECT_EQ(kept, "");
        }
        continue;
      }
      const std::string name = std::string("QZT-") + kNowStamp + ".cdd";
      EXPECT_EQ(ListCurrentFolder(), std::string("QZT.cdd ") + kVersions);
      EXPECT_EQ(FolderNames(kVersions), std::vector<std::string>{name});
      EXPECT_TRUE(ReadFileBytes(InVersions(name)) == c.inPlace) << "not the file in place";
      if (way == BYTES_GIVEN) {
        EXPECT_EQ(kept, std::string(kVersions) + FolderSeparator() + name);
      }
    }
  }
}

// Names as backup gives its copies, a damaged original's marked as one, and only those read
// back as versions.
TEST(CatalogueVersions, NamesOfVersionsAndOfTheirFolder) {
  struct Case {
    const char *dataPath;
    const char *folder;
    const char *leaf;  // stamped 2027-01-02 14:30:05, first of its second
  };
  const std::string separator(1, FolderSeparator());
  const Case cases[] = {
      {"QZT.cdd", "QZT.cdd versions", "QZT-20270102-143005.cdd"},
      {"liste", "liste versions", "liste-20270102-143005.cdd"},
      {"cd.2026.cdd", "cd.2026.cdd versions", "cd.2026-20270102-143005.cdd"},
      {".cdd", ".cdd versions", ".cdd-20270102-143005.cdd"},
      {"mes cd.dat", "mes cd.dat versions", "mes cd-20270102-143005.dat"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.dataPath);
    ScratchFolder folder;
    char made[512];
    ASSERT_EQ(VersionFolderPath(c.dataPath, made, sizeof made), 1);
    EXPECT_STREQ(made, c.folder);
    std::string inFolder = std::string("sous") + separator + c.dataPath;
    ASSERT_EQ(VersionFolderPath(inFolder.c_str(), made, sizeof made), 1);
    EXPECT_EQ(std::string(made), std::string("sous") + separator + c.folder);
    for (VersionKind kind : {VERSION_SAVED, VERSION_DAMAGED_ORIGINAL}) {
      for (int number : {1, 2, 10}) {
        VersionStamp stamp = {{2027, 1, 2, 14, 30, 5}, number, kind};
        ASSERT_EQ(DatedCopyLeaf(c.dataPath, &stamp, made, sizeof made), 1);
        std::string expected = c.leaf;
        std::string numberPart = number > 1 ? "-" + std::to_string(number) : "";
        std::string mark = kind == VERSION_DAMAGED_ORIGINAL ? "-endommage" : "";
        expected.insert(expected.rfind('.'), numberPart + mark);
        EXPECT_EQ(std::string(made), expected);
        VersionStamp read = {};
        ASSERT_EQ(ReadDatedCopyLeaf(inFolder.c_str(), made, &read), 1) << made;
        EXPECT_EQ(read.number, number);
        EXPECT_EQ(read.kind, kind) << made;
        EXPECT_EQ(read.time.year * 10000 + read.time.month * 100 + read.time.day, 20270102);
        EXPECT_EQ(read.time.hour * 10000 + read.time.minute * 100 + read.time.second, 143005);
      }
    }
    char tooSmall[10];
    VersionStamp stamp = {{2027, 1, 2, 14, 30, 5}, 1, VERSION_SAVED};
    EXPECT_EQ(DatedCopyLeaf(c.dataPath, &stamp, tooSmall, sizeof tooSmall), 0);
  }
  const char *const notVersions[] = {
      "QZT-20270102-143005.bak",
      "autre-20270102-143005.cdd",
      "QZT-20270102-143005-1.cdd",
      "QZT-20270102-143005-02.cdd",
      "QZT-20271302-143005.cdd",
      "QZT-20270230-143005.cdd",
      "QZT-20270102-243005.cdd",
      "QZT-20270102-146005.cdd",
      "QZT-2027010-2143005.cdd",
      "QZT-20270102-143005.cdd.tmp",
      "QZT-20270102-14300.cdd",
      "QZT-20270102143005.cdd",
      "QZT-20270102-143005-x.cdd",
      "QZT-20270102-143005-1001.cdd",
      "QZT-20270102-143005-endommage-2.cdd",
      "QZT-20270102-143005-1-endommage.cdd",
      "QZT-20270102-143005-endommagee.cdd",
      "QZT-20270102-143005-endommage.bak",
      "QZT-20270102-143005endommage.cdd",
      "QZT-20270102-143005-endommage",
      "QZT-",
      "QZT",
      "",
  };
  for (const char *name : notVersions) {
    VersionStamp read = {};
    EXPECT_EQ(ReadDatedCopyLeaf("QZT.cdd", name, &read), 0) << name;
  }
  VersionStamp leapDay = {};
  EXPECT_EQ(ReadDatedCopyLeaf("QZT.cdd", "QZT-20280229-000000.cdd", &leapDay), 1);
  EXPECT_EQ(ReadDatedCopyLeaf("QZT.cdd", "QZT-20270229-000000.cdd", &leapDay), 0);
}

// The folder with the versions that were there before a save and those that must stay after it.
struct KeepingCase {
  const char *label;
  std::vector<std::string> before;   // files of the folder before the save
  std::vector<std::string> folders;  // folders in it, never taken for versions
  std::string madeNow;               // the new version's name
  std::vector<std::string> removed;  // of `before`, those that the save removes
};

std::vector<std::string> Stamped(const std::vector<std::string> &stamps) {
  std::vector<std::string> names;
  for (const std::string &stamp : stamps) names.push_back("QZT-" + stamp + ".cdd");
  return names;
}

// One version a year at the first second of the year, from `first` to `last`.
std::vector<std::string> Yearly(int first, int last) {
  std::vector<std::string> stamps;
  for (int year = first; year <= last; year++)
    stamps.push_back(std::to_string(year) + "0101-000000");
  return Stamped(stamps);
}

// One version a day of December 2026 at noon, from day `first` to `last`.
std::vector<std::string> DecemberNoons(int first, int last) {
  std::vector<std::string> stamps;
  for (int day = first; day <= last; day++) {
    stamps.push_back("202612" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "-120000");
  }
  return Stamped(stamps);
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The rule over a fixed clock, 2 January 2027 at noon: every version of the last 30 days, the
// 20 newest whatever their age, the oldest of the others removed; files of other names, and
// folders, never.
TEST(CatalogueVersions, TheKeepingRuleOverAFixedClock) {
  const std::string now = std::string("QZT-") + kNowStamp + ".cdd";
  const std::vector<std::string> otherNames = {
      "notes.txt",
      "QZT-20010101-000000.bak",
      "autre-20010101-000000.cdd",
      "QZT-20010101-000000-1.cdd",
      "QZT-20011301-000000.cdd",
      "QZT-20010230-000000.cdd",
      "QZT-20010101-000000-02.cdd",
      "QZT-20010101-240000.cdd",
      "QZT-20010101-000000.cdd.tmp",
      "QZT.cdd",
  };
  // clang-format off
  const KeepingCase cases[] = {
    {"a first version", {}, {}, now, {}},
    {"every version of the last 30 days, however many", DecemberNoons(4, 31), {}, now, {}},
    {"the 20 newest whatever their age", Yearly(2001, 2025), {}, now, Yearly(2001, 2006)},
    {"older than 30 days past the 20 newest: exactly 30 days stays, a second more goes",
     Joined(Joined(DecemberNoons(12, 31), Stamped({"20261203-120000", "20261203-115959"})),
            Stamped({"20261202-120000"})),
     {}, now, Stamped({"20261203-115959", "20261202-120000"})},
    {"20 versions and no more: none removed, however old", Yearly(2001, 2019), {}, now, {}},
    {"a version dated after now stays", Joined(Yearly(2001, 2025), Stamped({"20300101-000000"})),
     {}, now, Yearly(2001, 2007)},
    {"names of other files never removed", Joined(Yearly(2001, 2025), otherNames),
     {"QZT-20000101-000000.cdd"}, now, Yearly(2001, 2006)},
    {"the same second twice", Stamped({kNowStamp}), {}, std::string("QZT-") + kNowStamp + "-2.cdd",
     {}},
    {"the same second a third time",
     {now, std::string("QZT-") + kNowStamp + "-2.cdd"}, {},
     std::string("QZT-") + kNowStamp + "-3.cdd", {}},
  };
  // clang-format on
  TestClock clock(kNow);
  const std::string inPlace = DataFileBytes(Cds({"before"}));
  for (const KeepingCase &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ASSERT_TRUE(MakeFolder(kVersions));
    for (const std::string &name : c.before) ASSERT_TRUE(WriteFileBytes(InVersions(name), name));
    for (const std::string &name : c.folders) ASSERT_TRUE(MakeFolder(InVersions(name).c_str()));
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", inPlace));
    std::string kept;
    ASSERT_EQ(SaveWith(BYTES_GIVEN, Cds({"after"}), &kept), 1);

    std::vector<std::string> expected = Joined(c.folders, {c.madeNow});
    for (const std::string &name : c.before) {
      bool removed = false;
      for (const std::string &gone : c.removed) removed = removed || gone == name;
      if (!removed) expected.push_back(name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderNames(kVersions), expected);
    EXPECT_TRUE(ReadFileBytes(InVersions(c.madeNow)) == inPlace);
    for (const std::string &name : c.before) {
      if (PathExists(InVersions(name)) && name != c.madeNow) {
        EXPECT_EQ(ReadFileBytes(InVersions(name)), name) << "changed: " << name;
      }
    }
  }
}

// The versions newest first, by their names' dates and numbers, whatever order the folder
// gives them in, a damaged original's among them; nothing but versions of this data file, and
// nothing without a folder.
TEST(CatalogueVersions, ListedNewestFirst) {
  ScratchFolder folder;
  EXPECT_TRUE(ListVersions("QZT.cdd").empty());
  ASSERT_TRUE(MakeFolder(kVersions));
  const std::vector<std::string> newestFirst = {
      "QZT-20270102-120000-10.cdd",
      "QZT-20270102-120000-9.cdd",
      "QZT-20270102-120000-3-endommage.cdd",
      "QZT-20270102-120000-2.cdd",
      "QZT-20270102-120000.cdd",
      "QZT-20270102-115959.cdd",
      "QZT-20261231-235959-2.cdd",
      "QZT-20261231-235959-endommage.cdd",
      "QZT-20251231-235959.cdd",
  };
  for (const std::string &name : newestFirst) ASSERT_TRUE(WriteFileBytes(InVersions(name), ""));
  ASSERT_TRUE(WriteFileBytes(InVersions("autre-20270102-120000.cdd"), ""));
  ASSERT_TRUE(MakeFolder(InVersions("QZT-20300101-000000.cdd").c_str()));
  std::vector<Version> versions = ListVersions("QZT.cdd");
  ASSERT_EQ(versions.size(), newestFirst.size());
  for (size_t i = 0; i < versions.size(); i++) {
    EXPECT_EQ(versions[i].path, std::string(kVersions) + FolderSeparator() + newestFirst[i]);
    EXPECT_EQ(versions[i].stamp.kind, newestFirst[i].find("-endommage") != std::string::npos
                                          ? VERSION_DAMAGED_ORIGINAL
                                          : VERSION_SAVED);
  }
  EXPECT_TRUE(ListVersions("autre.cdd").empty());
}

// A name that another program takes between the look and the rename is never written over:
// the version takes the next free one.
void TakeTheVersionsName(FileStep step, const char *path) {
  if (step != FILE_STEP_REPLACE || path == NULL || strstr(path, "versions") == NULL) return;
  WatchFileSteps(NULL);
  ASSERT_TRUE(WriteFileBytes(path, "taken meanwhile"));
}

TEST(CatalogueVersions, ANameTakenMeanwhileIsNeverWrittenOver) {
  TestClock clock(kNow);
  ScratchFolder folder;
  const std::string inPlace = DataFileBytes(Cds({"before"}));
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", inPlace));
  WatchFileSteps(TakeTheVersionsName);
  std::string kept;
  int saved = SaveWith(BYTES_GIVEN, Cds({"after"}), &kept);
  ClearFileFaults();
  ASSERT_EQ(saved, 1);
  const std::string first = std::string("QZT-") + kNowStamp + ".cdd";
  const std::string second = std::string("QZT-") + kNowStamp + "-2.cdd";
  EXPECT_EQ(FolderNames(kVersions), (std::vector<std::string>{second, first}));
  EXPECT_EQ(ReadFileBytes(InVersions(first)), "taken meanwhile");
  EXPECT_TRUE(ReadFileBytes(InVersions(second)) == inPlace);
}

// A version that cannot be kept stops nothing: the catalogue is saved as it would be without
// versions, nothing of the version stays, and the next save keeps one again.
TEST(CatalogueVersions, AVersionThatCannotBeKeptNeverCostsTheSave) {
  enum Obstacle { FAULT, FILE_IN_THE_WAY };
  // The save writes its header and one image a CD: 3 writes for two CDs, then the version's.
  struct Case {
    const char *label;
    Obstacle obstacle;
    FileStep step;
    int successes;
  };
  const Case cases[] = {
      {"a file where the folder should be", FILE_IN_THE_WAY, FILE_STEP_COUNT, 0},
      {"the version cannot be created", FAULT, FILE_STEP_OPEN, 1},
      {"the disk fills while the version is written", FAULT, FILE_STEP_WRITE, 3},
      {"the version's flush to the disk fails", FAULT, FILE_STEP_FLUSH, 1},
      {"the version's close fails", FAULT, FILE_STEP_CLOSE, 1},
      {"the version cannot take its name", FAULT, FILE_STEP_REPLACE, 0},
  };
  TestClock clock(kNow);
  const std::vector<CdRecord> before = Cds({"one", "two", "three"});
  const std::vector<CdRecord> after = Cds({"one", "three"});
  for (const Case &c : cases) {
    for (Way way : {BYTES_GIVEN, READ_BY_THE_SAVE}) {
      SCOPED_TRACE(std::string(c.label) + (way == BYTES_GIVEN ? ", bytes given" : ", read"));
      ScratchFolder folder;
      ASSERT_TRUE(WriteFileBytes("QZT.cdd", DataFileBytes(before)));
      if (c.obstacle == FILE_IN_THE_WAY) {
        ASSERT_TRUE(WriteFileBytes(kVersions, "in the way"));
      } else {
        FailFileStepAfter(c.step, c.successes);
      }
      std::string kept;
      int saved = SaveWith(way, after, &kept);
      ClearFileFaults();
      EXPECT_EQ(saved, 1);
      EXPECT_TRUE(ReadFileBytes("QZT.cdd") == DataFileBytes(Saved(after)));
      EXPECT_TRUE(kept.empty()) << kept;
      if (c.obstacle == FILE_IN_THE_WAY) {
        EXPECT_EQ(ReadFileBytes(kVersions), "in the way");
        EXPECT_EQ(ListCurrentFolder(), std::string("QZT.cdd ") + kVersions);
        continue;
      }
      EXPECT_EQ(FolderNames(kVersions), std::vector<std::string>{}) << "a part of the version";
      // The next save tries again.
      ASSERT_EQ(SaveWith(way, Cds({"three"}), &kept), 1);
      std::vector<std::string> names = FolderNames(kVersions);
      ASSERT_EQ(names.size(), 1u);
      EXPECT_TRUE(ReadFileBytes(InVersions(names[0])) == DataFileBytes(Saved(after)));
    }
  }
}

// A save that fails keeps no version: the file in place is still the one that it was.
TEST(CatalogueVersions, AFailedSaveKeepsNone) {
  const FileStep steps[] = {FILE_STEP_OPEN, FILE_STEP_WRITE, FILE_STEP_FLUSH, FILE_STEP_CLOSE};
  TestClock clock(kNow);
  for (FileStep step : steps) {
    SCOPED_TRACE(step);
    ScratchFolder folder;
    const std::string inPlace = DataFileBytes(Cds({"one", "two"}));
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", inPlace));
    FailFileStepAfter(step, 0);
    std::string kept;
    int saved = SaveWith(READ_BY_THE_SAVE, Cds({"one"}), &kept);
    ClearFileFaults();
    EXPECT_EQ(saved, 0);
    EXPECT_TRUE(ReadFileBytes("QZT.cdd") == inPlace);
    EXPECT_EQ(ListCurrentFolder(), "QZT.cdd");
  }
}

// A save whose new file could not take the place kept its version; tried again, it finds the
// same bytes in place and keeps them no second time, however many times the user retries.
TEST(CatalogueVersions, ASaveTriedAgainKeepsItsVersionOnce) {
  TestClock clock(kNow);
  ScratchFolder folder;
  const std::string inPlace = DataFileBytes(Cds({"one", "two"}));
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", inPlace));
  StoreRecords(Cds({"one"}));
  for (int attempt = 0; attempt < 3; attempt++) {
    // The new data file does not take its name; at the first try the version took its own
    // before, after it no version is written.
    FailFileStepAfter(FILE_STEP_REPLACE, attempt == 0 ? 1 : 0);
    EXPECT_EQ(SaveCatalogueKeepingVersion("QZT.cdd"), 0);
    ClearFileFaults();
  }
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") == inPlace);
  EXPECT_EQ(SaveCatalogueKeepingVersion("QZT.cdd"), 1);
  const std::string first = std::string("QZT-") + kNowStamp + ".cdd";
  EXPECT_EQ(FolderNames(kVersions), std::vector<std::string>{first});
  EXPECT_TRUE(ReadFileBytes(InVersions(first)) == inPlace);
  // Once saved, the next change is a version of its own.
  StoreRecords(Cds({"three"}));
  EXPECT_EQ(SaveCatalogueKeepingVersion("QZT.cdd"), 1);
  EXPECT_EQ(FolderNames(kVersions).size(), 2u);
}

// A damaged original and the versions kept in the same second share its numbers: each takes
// the first that no version of either kind holds, so that the listing orders them all.
TEST(CatalogueVersions, ADamagedOriginalTakesANumberOfItsSecondLikeAnyVersion) {
  struct Case {
    const char *label;
    std::vector<std::string> before;
    VersionKind kind;
    const char *madeNow;
  };
  const std::string stamp = kNowStamp;
  const Case cases[] = {
      {"the first of its second", {}, VERSION_DAMAGED_ORIGINAL, "-endommage"},
      {"after a version of its second", {""}, VERSION_DAMAGED_ORIGINAL, "-2-endommage"},
      {"a version after a damaged original", {"-endommage"}, VERSION_SAVED, "-2"},
      {"after both kinds", {"-endommage", "-2"}, VERSION_DAMAGED_ORIGINAL, "-3-endommage"},
  };
  TestClock clock(kNow);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    const std::string inPlace = HeaderBytes(3) + DataFileBytes(Cds({"one"})).substr(16);
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", inPlace));
    ASSERT_TRUE(MakeFolder(kVersions));
    for (const std::string &suffix : c.before) {
      ASSERT_TRUE(WriteFileBytes(InVersions("QZT-" + stamp + suffix + ".cdd"), "earlier"));
    }
    char kept[4096] = "";
    ASSERT_EQ(KeepVersion("QZT.cdd", inPlace.data(), inPlace.size(), c.kind, kept, sizeof kept), 1);
    const std::string made = "QZT-" + stamp + c.madeNow + ".cdd";
    EXPECT_EQ(std::string(kept), std::string(kVersions) + FolderSeparator() + made);
    EXPECT_TRUE(ReadFileBytes(InVersions(made)) == inPlace);
    std::vector<Version> versions = ListVersions("QZT.cdd");
    ASSERT_EQ(versions.size(), c.before.size() + 1);
    EXPECT_EQ(versions[0].path, std::string(kept)) << "the newest";
    EXPECT_EQ(versions[0].stamp.kind, c.kind);
  }
}

// A file in place that is kept already, as a damaged original before the exit save, is not kept
// a second time by the save that replaces it, nor by its retries; a note of a version that does
// not hold the bytes in place keeps nothing from being kept, and once the file is replaced the
// next save keeps a version again.
TEST(CatalogueVersions, AFileInPlaceKeptAlreadyIsNotKeptAgain) {
  const std::string damaged = HeaderBytes(3) + DataFileBytes(Cds({"one", "two"})).substr(16);
  const std::string original = std::string("QZT-") + kNowStamp + "-endommage.cdd";
  const std::string second = std::string("QZT-") + kNowStamp + "-2.cdd";
  struct Case {
    const char *label;
    bool noteHoldsTheBytes;  // else the noted version holds other bytes than those in place
    int failedTries;  // tries whose new file did not take its place, before the one that does
    std::vector<std::string> versions;
  };
  const Case cases[] = {
      {"saved at once", true, 0, {original}},
      {"saved after two failed tries", true, 2, {original}},
      {"the note names other bytes", false, 0, {second, original}},
  };
  TestClock clock(kNow);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", damaged));
    char kept[4096] = "";
    ASSERT_EQ(KeepVersion("QZT.cdd", damaged.data(), damaged.size(), VERSION_DAMAGED_ORIGINAL, kept,
                          sizeof kept),
              1);
    if (!c.noteHoldsTheBytes) {
      ASSERT_TRUE(WriteFileBytes(kept, "other bytes"));
    }
    NoteVersionKept("QZT.cdd", kept);
    StoreRecords(Cds({"one", "new"}));
    for (int attempt = 0; attempt < c.failedTries; attempt++) {
      FailFileStepAfter(FILE_STEP_REPLACE, 0);
      EXPECT_EQ(SaveCatalogueKeepingVersion("QZT.cdd"), 0);
      ClearFileFaults();
      EXPECT_TRUE(ReadFileBytes("QZT.cdd") == damaged);
    }
    ASSERT_EQ(SaveCatalogueKeepingVersion("QZT.cdd"), 1);
    EXPECT_TRUE(ReadFileBytes("QZT.cdd") == DataFileBytes(Saved(Cds({"one", "new"}))));
    EXPECT_EQ(FolderNames(kVersions), c.versions);
    if (c.noteHoldsTheBytes) {
      EXPECT_TRUE(ReadFileBytes(InVersions(original)) == damaged);
    } else {
      EXPECT_TRUE(ReadFileBytes(InVersions(second)) == damaged) << "kept by the save itself";
    }
    // The file in place is no longer the one noted: the next change is a version of its own.
    StoreRecords(Cds({"three"}));
    ASSERT_EQ(SaveCatalogueKeepingVersion("QZT.cdd"), 1);
    EXPECT_EQ(FolderNames(kVersions).size(), c.versions.size() + 1);
  }
}

#ifndef _WIN32

// Another running program holds the data file (a Korvalith whose copy could not be refused):
// its folder of versions is not touched. A child process holds the lock, as that program would.
TEST(CatalogueVersions, TheFolderOfADataFileHeldElsewhereIsNotTouched) {
  TestClock clock(kNow);
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", DataFileBytes(Cds({"one", "two"}))));
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  pid_t child = fork();
  if (child == 0) {
    char done = TakeDataFileLock("QZT.cdd") ? 'y' : 'n';
    if (write(toParent[1], &done, 1) != 1 || read(toChild[0], &done, 1) != 1) _exit(1);
    _exit(0);
  }
  ASSERT_GT(child, 0);
  char held = 0;
  ASSERT_EQ(read(toParent[0], &held, 1), 1);
  EXPECT_EQ(held, 'y');
  std::string kept;
  int saved = SaveWith(READ_BY_THE_SAVE, Cds({"one"}), &kept);
  char done = 'd';
  EXPECT_EQ(write(toChild[1], &done, 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  for (int end : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(end);
  EXPECT_EQ(saved, 1);
  EXPECT_FALSE(PathExists(kVersions));
}

#endif

}  // namespace
