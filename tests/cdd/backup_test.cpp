// backup: a copy named with the local date and time, never in the place of another file;
// and the refusals of the commands that write a data file where the system stops them.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cdd_fixture.h"
#include "cdd_run.h"
#include "data_file_lock.h"
#include "test_support.h"

#ifdef _WIN32
#include "data_file_claim.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Copies made by a run that starts now are named within this many seconds.
const int kSecondsAllowed = 120;

std::string Stamp(time_t when) {
  char stamp[32];
  strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", localtime(&when));
  return stamp;
}

#ifdef _WIN32
const char kSeparator[] = "\\";
#else
const char kSeparator[] = "/";
#endif

// The name that the output gives after "copie vérifiée : ", if it is one of `names`, for a
// copy of a catalogue judged as `judged` says.
std::string NamedCopy(const CddResult &result, const std::vector<std::string> &names,
                      const std::string &judged = "catalogue sain, 4 CD") {
  const std::string said = "copie vérifiée : ";
  std::string out = AsUtf8Text(result.out);
  for (const std::string &name : names) {
    if (out == said + name + " (" + judged + ")\n") return name;
  }
  return "<" + out + ">";
}

// The names that a backup of QZT.cdd started now may give its copy.
std::vector<std::string> CopyNamesFromNow(void) {
  std::vector<std::string> names;
  time_t start = time(NULL);
  for (time_t t = start; t <= start + kSecondsAllowed; t++)
    names.push_back("QZT-" + Stamp(t) + ".cdd");
  return names;
}

TEST(CddBackup, CopiesUnderTheDateAndTime) {
  struct Case {
    const char *label;
    std::vector<std::string> arguments;
    std::string folder;
    std::string prefix;  // where the name is said to be
  } cases[] = {
      {"beside the file", {"backup", "QZT.cdd"}, "", ""},
      {"into a folder",
       {"backup", "QZT.cdd", "copies"},
       "copies",
       std::string("copies") + kSeparator},
      {"a file in a folder, beside it", {"backup", "copies/QZT.cdd"}, "copies", "copies/"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    std::filesystem::create_directory("copies");
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
    ASSERT_TRUE(WriteFileBytes("copies/QZT.cdd", SmallCatalogue()));
    time_t start = time(NULL);
    CddResult result = RunCdd(c.arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> names;
    for (time_t t = start; t <= start + kSecondsAllowed; t++) {
      names.push_back(c.prefix + "QZT-" + Stamp(t) + ".cdd");
    }
    std::string copy = NamedCopy(result, names);
    ASSERT_NE(copy[0], '<') << copy;
    std::string leaf = copy.substr(c.prefix.size());
    EXPECT_TRUE(ReadFileBytes((c.folder.empty() ? "" : c.folder + "/") + leaf) == SmallCatalogue());
    EXPECT_EQ(FolderNames(c.folder.empty() ? "." : c.folder).size(),
              c.folder.empty() ? 3u : 2u);  // with the folder "copies" beside them
  }
}

TEST(CddBackup, NeverTakesTheNameOfAnotherFile) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  time_t start = time(NULL);
  std::vector<std::string> third;
  for (time_t t = start; t <= start + kSecondsAllowed; t++) {
    ASSERT_TRUE(WriteFileBytes("QZT-" + Stamp(t) + ".cdd", "taken"));
    ASSERT_TRUE(WriteFileBytes("QZT-" + Stamp(t) + "-2.cdd", "taken too"));
    third.push_back("QZT-" + Stamp(t) + "-3.cdd");
  }
  CddResult result = RunCdd({"backup", "QZT.cdd"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  std::string copy = NamedCopy(result, third);
  ASSERT_NE(copy[0], '<') << copy;
  EXPECT_TRUE(ReadFileBytes(copy) == SmallCatalogue());
  for (time_t t = start; t <= start + kSecondsAllowed; t++) {
    EXPECT_EQ(ReadFileBytes("QZT-" + Stamp(t) + ".cdd"), "taken");
    EXPECT_EQ(ReadFileBytes("QZT-" + Stamp(t) + "-2.cdd"), "taken too");
  }
}

// Only a file that the judgement takes for a catalogue is copied: a damaged one too, as it is,
// since that is when a copy matters most; the output says which it was.
TEST(CddBackup, CopiesACatalogueOnlyAndSaysWhatItWas) {
  const std::string damaged = CutCatalogue();
  struct Case {
    const char *label;
    std::string bytes;  // of QZT.cdd; empty for the file over the input limit
    int exitCode;
    const char *judged;  // in the output's line; NULL when nothing is copied
    const char *err;     // the one line of standard error, after the program's name
  } cases[] = {
      {"a sound catalogue", SmallCatalogue(), 0, "catalogue sain, 4 CD", ""},
      {"a damaged catalogue", damaged, 1, "catalogue endommagé, copié tel quel",
       "QZT.cdd : fichier endommagé (l'en-tête annonce 3 CD, le fichier n'en contient que 2 en "
       "entier (5152 octets au lieu de 7720)) ; « korvalith-cdd check --repair » le répare"},
      {"a file that is no catalogue", "[POSITION]\r\nPosX=10\r\n", 1, NULL,
       "QZT.cdd n'est pas un fichier de catalogue de Korvalith (ni la marque « [QZT] », ni la "
       "version 1.0, ni aucun CD que le programme puisse lire) ; backup ne copie qu'un catalogue"},
      {"a file of 2 GiB, mostly holes", "", 1, NULL,
       "QZT.cdd n'est pas un fichier de catalogue de Korvalith (plus de 16 Mo ; aucun catalogue "
       "n'est si grand) ; backup ne copie qu'un catalogue"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    if (c.bytes.empty()) {
      ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
      std::filesystem::resize_file("QZT.cdd", 2ull << 30);
    } else {
      ASSERT_TRUE(WriteFileBytes("QZT.cdd", c.bytes));
    }
    std::vector<std::string> names = CopyNamesFromNow();
    CddResult result = RunCdd({"backup", "QZT.cdd"});
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(AsUtf8Text(result.err),
              c.err[0] == '\0' ? std::string() : std::string("korvalith-cdd : ") + c.err + "\n");
    if (c.judged == NULL) {
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(ListCurrentFolder(), "QZT.cdd");
      continue;
    }
    std::string copy = NamedCopy(result, names, c.judged);
    ASSERT_NE(copy[0], '<') << copy;
    EXPECT_TRUE(ReadFileBytes(copy) == c.bytes);
  }
}

// A repair keeps the original first; a file past the input limit was never read whole, so no
// copy of it can be kept, and nothing is replaced.
TEST(CddBackup, NoRepairOfAFileTooLargeToKeep) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  std::filesystem::resize_file("QZT.cdd", 2ull << 30);
  CddResult result = RunCdd({"check", "--repair", "--force", "QZT.cdd"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(AsUtf8Text(result.err)
                .find("impossible de garder une copie de QZT.cdd (plus de 16 Mo) ; rien n'a été "
                      "réparé"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(ListCurrentFolder(), "QZT.cdd");
  EXPECT_EQ(std::filesystem::file_size("QZT.cdd"), 2ull << 30);
}

struct WriteCase {
  const char *label;
  std::string bytes;  // of the data file, which the command would change
  std::vector<std::string> arguments;
};

// The commands that write a data file, naming it as given; in.csv is laid out for the import,
// and a version of QZT.cdd for the restore.
std::vector<WriteCase> DataFileWrites(const std::string &importName,
                                      const std::string &repairName) {
  EXPECT_TRUE(WriteFileBytes("in.csv", CsvHeader() + "A;;;;;;;;;;oui\r\n"));
  EXPECT_TRUE(std::filesystem::create_directory("QZT.cdd versions"));
  EXPECT_TRUE(WriteFileBytes("QZT.cdd versions/QZT-20261201-120000.cdd", DataFileBytes({})));
  return {
      {"import", SmallCatalogue(), {"import", "in.csv", importName}},
      // Refused before its copy of the original is made, which would stay behind.
      {"replacing import", SmallCatalogue(), {"import", "--replace", "in.csv", importName}},
      {"repair", SmallCatalogue() + "tail", {"check", "--repair", repairName}},
      {"restore", SmallCatalogue(), {"restore", importName, "1"}},
      {"edit", SmallCatalogue(), {"edit", importName, "1", "--type", "CD-R"}},
      {"lend", SmallCatalogue(), {"lend", importName, "3", "--to", "Luc"}},
      {"borrow", SmallCatalogue(), {"borrow", importName, "--from", "Luc", "--nom", "Help!"}},
      {"return", SmallCatalogue(), {"return", importName, "1"}},
      {"add", SmallCatalogue(), {"add", importName, "--nom", "Help!"}},
      {"delete", SmallCatalogue(), {"delete", importName, "1"}},
  };
}

// Standard error of the command, which must fail as a usage or access error.
std::string ErrorOf(const WriteCase &c) {
  CddResult result = RunCdd(c.arguments);
  EXPECT_EQ(result.exitCode, 2);
  return AsUtf8Text(result.err);
}

// A read-only data file stays as it is, whoever runs the command: Windows refuses to replace
// one, and the core's save refuses one natively too, to root as well.
TEST(CddReadOnly, AReadOnlyDataFileIsNotWritten) {
  ScratchFolder folder;
  for (const WriteCase &c : DataFileWrites("QZT.cdd", "QZT.cdd")) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", c.bytes));
    ASSERT_EQ(chmod("QZT.cdd", S_IREAD), 0);
    std::string err = ErrorOf(c);
    EXPECT_NE(err.find("impossible d'écrire QZT.cdd : le fichier est en lecture seule ; le fichier "
                       "est resté tel qu'il était"),
              std::string::npos)
        << err;
    chmod("QZT.cdd", S_IREAD | S_IWRITE);
    EXPECT_TRUE(ReadFileBytes("QZT.cdd") == c.bytes);
    remove("QZT.cdd.bak");
  }
}

#ifndef _WIN32
// A folder where nothing can be written: each command that writes says so, and nothing
// changes. Root writes through permissions, so the test command runs this as the user nobody.
TEST(CddPermissions, AFolderWhereNothingCanBeWrittenIsSaidSo) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes through permissions; run again as nobody";
  struct Row {
    std::vector<std::string> arguments;
    std::string start, end;  // the message, around the name of a copy where it has one
  } rows[] = {
      {{"import", "in.csv", "data/QZT.cdd"},
       "impossible d'écrire data/QZT.cdd : le dossier est en lecture seule ; le fichier est "
       "resté tel qu'il était",
       ""},
      {{"check", "--repair", "data/QZT.cdd"},
       "impossible de garder une copie de data/QZT.cdd : le dossier est en lecture seule ; rien "
       "n'a été réparé",
       ""},
      {{"export", "data/QZT.cdd", "data/out.csv"},
       "impossible d'écrire data/out.csv : le dossier est en lecture seule",
       ""},
      {{"backup", "data/QZT.cdd"},
       "impossible de copier data/QZT.cdd dans data/QZT-",
       ".cdd : le dossier est en lecture seule"},
  };
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("in.csv", CsvHeader() + "A;;;;;;;;;;oui\r\n"));
  ASSERT_EQ(mkdir("data", 0755), 0);
  ASSERT_TRUE(WriteFileBytes("data/QZT.cdd", SmallCatalogue() + "tail"));
  ASSERT_EQ(chmod("data", 0555), 0);
  for (const Row &row : rows) {
    SCOPED_TRACE(row.arguments[0]);
    CddResult result = RunCdd(row.arguments);
    EXPECT_EQ(result.exitCode, 2);
    const std::string err = AsUtf8Text(result.err);
    const std::string start = "korvalith-cdd : " + row.start, end = row.end + "\n";
    EXPECT_EQ(err.compare(0, start.size(), start), 0) << err;
    EXPECT_TRUE(err.size() >= start.size() + end.size() &&
                err.compare(err.size() - end.size(), end.size(), end) == 0)
        << err;
    EXPECT_EQ(FolderNames("data"), std::vector<std::string>{"QZT.cdd"});
    EXPECT_TRUE(ReadFileBytes("data/QZT.cdd") == SmallCatalogue() + "tail");
  }
  chmod("data", 0755);
}

// A folder of versions that takes no new file keeps no version; the command writes the
// catalogue all the same, and the folder stays as it was. (A folder's read-only attribute
// keeps no file out of it on Windows.)
TEST(CddPermissions, AReadOnlyFolderOfVersionsStopsNoWrite) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes through permissions; run again as nobody";
  ScratchFolder folder;
  for (const WriteCase &c : DataFileWrites("QZT.cdd", "QZT.cdd")) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", c.bytes));
    ASSERT_EQ(chmod("QZT.cdd versions", S_IREAD | S_IEXEC), 0);
    CddResult result = RunCdd(c.arguments);
    chmod("QZT.cdd versions", S_IREAD | S_IWRITE | S_IEXEC);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_FALSE(ReadFileBytes("QZT.cdd") == c.bytes);
    EXPECT_EQ(FolderNames("QZT.cdd versions"), std::vector<std::string>{"QZT-20261201-120000.cdd"});
    remove("QZT.cdd.bak");
  }
}
#endif

// A running Korvalith would write its own table over the change when it closes. The names
// differ from the claim's as paths to one file differ.
// On Windows this process claims the file as a running Korvalith does; natively it holds the
// host lock that Wine sets for a Korvalith of any prefix.
class HeldDataFile {
 public:
  explicit HeldDataFile(const char *path) {
#ifdef _WIN32
    held_ = ClaimDataFile(path) == 1;
#else
    char lockPath[4096];
    held_ = DataFileLockPath(path, lockPath, sizeof lockPath) == 1;
    lock_ = held_ ? open(lockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0644) : -1;
    struct flock range = {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = DATA_FILE_LOCK_OFFSET;
    range.l_len = 1;
    held_ = lock_ >= 0 && fcntl(lock_, F_SETLK, &range) == 0;
#endif
  }
  ~HeldDataFile() { GiveUp(); }
  bool held() const { return held_; }
  void GiveUp() {
#ifdef _WIN32
    ReleaseDataFileClaim();
#else
    if (lock_ >= 0) close(lock_);
    lock_ = -1;
#endif
    held_ = false;
  }

 private:
  bool held_ = false;
#ifndef _WIN32
  int lock_ = -1;
#endif
};

TEST(CddHeldFile, ADataFileThatKorvalithHoldsIsNotWritten) {
  ScratchFolder folder;
#ifdef _WIN32
  std::vector<WriteCase> cases = DataFileWrites("qzt.CDD", ".\\QZT.cdd");
#else
  std::vector<WriteCase> cases = DataFileWrites("QZT.cdd", folder.path() + "/./QZT.cdd");
#endif
  HeldDataFile running("QZT.cdd");
  ASSERT_TRUE(running.held());
  for (const WriteCase &c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", c.bytes));
    std::string err = ErrorOf(c);
    EXPECT_NE(err.find("est ouvert dans Korvalith, qui le réécrirait en quittant ; fermez "
                       "d'abord le programme"),
              std::string::npos)
        << err;
    EXPECT_TRUE(ReadFileBytes("QZT.cdd") == c.bytes);
    EXPECT_EQ(ListCurrentFolder(), ".QZT.CDD.verrou QZT.cdd QZT.cdd versions in.csv");
    EXPECT_EQ(FolderNames("QZT.cdd versions").size(), 1u);
  }
  // Once the claim is given up, the import goes through.
  running.GiveUp();
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  CddResult result = RunCdd({"import", "in.csv", "QZT.cdd"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

#ifdef _WIN32
// A name reaches the file exactly or not at all: one with no form in the ANSI code page is
// refused, never changed into a look-alike that names another file.
TEST(CddWindows, FileNamesReachTheFilesExactly) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  ASSERT_TRUE(WriteFileBytes("Omega.csv", "not mine"));
  CddResult result = RunCdd({"export", "--force", "QZT.cdd", "Ωmega.csv"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(AsUtf8Text(result.err)
                .find("n'a pas de forme exacte dans la page de code de Windows ; korvalith-cdd ne "
                      "le changerait pas en un autre nom"),
            std::string::npos)
      << result.err;
  EXPECT_EQ(ReadFileBytes("Omega.csv"), "not mine");
  EXPECT_EQ(ListCurrentFolder(), "Omega.csv QZT.cdd");
  // A name that the code page has goes through as it is.
  result = RunCdd({"export", "QZT.cdd", "Études.csv"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(AsUtf8Text(result.out), "4 CD exportés dans Études.csv\n");
  EXPECT_TRUE(PathExists(Cp1252("Études.csv")));
}
#endif

}  // namespace
