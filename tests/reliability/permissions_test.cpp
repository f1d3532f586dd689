// Files that permissions put in the way of the data file. Root reads and writes through every
// permission, so these cases mean something only for an ordinary user: the test command runs
// this program as one, and skips it when it finds itself running as root.
#include <gtest/gtest.h>

#ifdef __linux__

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "catalogue.h"
#include "catalogue_fixture.h"
#include "data_file.h"
#include "file_ops.h"
#include "invariants.h"
#include "test_support.h"

namespace {

std::vector<CdRecord> Records(int count, const std::string &seed) {
  std::vector<CdRecord> records;
  for (int i = 0; i < count; i++) {
    records.push_back(AsLoaded(MakeRecord(1, i % 2, TextsFor(seed + std::to_string(i)))));
  }
  return records;
}

std::string NamesIn(const std::string &folder) {
  std::string saved = ListCurrentFolder();
  if (chdir(folder.c_str()) != 0) return "<cannot enter " + folder + ">";
  std::string names = ListCurrentFolder();
  if (chdir("..") != 0) return "<cannot leave " + folder + ">";
  return names;
}

enum class Outcome { Replaced, Kept };

TEST(ReliabilityPermissions, DataFileInTheWayOfAnOrdinaryUser) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "running as root, which no permission stops; the test command runs this "
                    "program as an unprivileged user (tests/support/run_unprivileged.sh)";
  }
  struct Case {
    const char *label;
    mode_t fileMode;
    mode_t folderMode;
    int loaded;  // LoadCatalogue's result
    int recordsRead;
    int saved;          // SaveCatalogue's result
    FileFailure cause;  // why the save failed, as the user is told
    Outcome outcome;
  } cases[] = {
      // A read-only file is read, and not replaced, although the folder would allow it.
      {"read-only data file", 0444, 0755, 1, 2, 0, FILE_FAILURE_READ_ONLY, Outcome::Kept},
      // A file that exists but cannot be read must be reported, so that it is never replaced.
      {"unreadable data file", 0000, 0755, 0, 0, 0, FILE_FAILURE_NONE, Outcome::Kept},
      {"folder where nothing can be written", 0644, 0555, 1, 2, 0, FILE_FAILURE_ACCESS_DENIED,
       Outcome::Kept},
      {"read-only file in a read-only folder", 0444, 0555, 1, 2, 0, FILE_FAILURE_ACCESS_DENIED,
       Outcome::Kept},
  };
  const std::vector<CdRecord> oldRecords = Records(2, "old");
  const std::vector<CdRecord> newRecords = Records(3, "new");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    ASSERT_EQ(mkdir("data", 0755), 0);
    ASSERT_TRUE(WriteFileBytes("data/QZT.cdd", DataFileBytes(oldRecords)));
    ASSERT_EQ(chmod("data/QZT.cdd", c.fileMode), 0);
    ASSERT_EQ(chmod("data", c.folderMode), 0);
    strcpy(dataFileName, "data/QZT.cdd");

    FillWithJunk();
    EXPECT_EQ(LoadCatalogue(), c.loaded);
    EXPECT_EQ(recordCount, c.recordsRead);
    EXPECT_EQ(CatalogueProblem(), "");
    // The program saves only a file that it could read (or that did not exist).
    StoreRecords(newRecords);
    if (c.loaded == 1) {
      EXPECT_EQ(SaveCatalogue(), c.saved);
      EXPECT_EQ(LastFileFailure(), c.cause);
    }

    chmod("data", 0755);
    chmod("data/QZT.cdd", 0644);
    EXPECT_EQ(NamesIn("data"), "QZT.cdd");
    std::string onDisk = ReadFileBytes("data/QZT.cdd");
    EXPECT_TRUE(onDisk == DataFileBytes(c.outcome == Outcome::Replaced ? newRecords : oldRecords));
  }
}

}  // namespace

#endif
