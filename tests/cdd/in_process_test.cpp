// korvalith-cdd's write and copy paths run in the test's own process, through the file seam
// that the catalogue's tests use: faults armed at every call in turn, and a watcher that sees
// each step and may act between two of them, as another program could.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdd_fixture.h"
#include "cdd_in_process.h"
#include "cdd_run.h"
#include "file_ops.h"
#include "test_support.h"

#ifndef _WIN32
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#endif

namespace {

// An earlier export, which the export may write over.
const char kOldCsv[] =
    "Nom du CD;Description;Capacité en Mo;Marque;Type;Contenu;Emprunteur;Prêteur;Emprunté "
    "le;Prêté le;À moi\r\nAncien;;;;;;;;;;oui\r\n";

// The input files of every writing command: abime.cdd is damaged, for the repair.
void LayOutInputs(void) {
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  ASSERT_TRUE(WriteFileBytes("abime.cdd", SmallCatalogue() + "tail"));
  ASSERT_TRUE(WriteFileBytes("n.csv", CsvHeader() + "Nouveau;;;;;;;;;;oui\r\n"));
  ASSERT_TRUE(WriteFileBytes("liste.csv", kOldCsv));
}

struct Command {
  const char *label;
  std::vector<std::string> arguments;
  int placed;  // how many files the command puts in place when it succeeds
};

std::vector<Command> WritingCommands(void) {
  return {
      {"export", {"export", "QZT.cdd", "liste.csv"}, 1},
      {"import", {"import", "n.csv", "QZT.cdd"}, 1},
      {"replacement", {"import", "--replace", "n.csv", "QZT.cdd"}, 2},
      {"repair", {"check", "--repair", "abime.cdd"}, 2},
      {"backup", {"backup", "QZT.cdd"}, 1},
  };
}

// The commands that copy a file before anything else: the backup, and the repair's copy.
std::vector<Command> CopyingCommands(void) {
  std::vector<Command> copying;
  for (const Command &command : WritingCommands()) {
    if (command.arguments[0] == "backup" || command.arguments[0] == "check") {
      copying.push_back(command);
    }
  }
  return copying;
}

// The files of the folder and their bytes, one "name=bytes" line each.
std::string FolderState(void) {
  std::string state;
  for (const std::string &name : FolderNames(".")) state += name + "=" + ReadFileBytes(name) + "\n";
  return state;
}

// Each call of each step fails in turn; a command cut short anywhere leaves every file as it
// was and adds none, no file beside and no repair copy either.
TEST(CddInProcess, EveryFailingCallLeavesTheFolderAsItWas) {
  const FileStep steps[] = {FILE_STEP_OPEN, FILE_STEP_WRITE, FILE_STEP_FLUSH, FILE_STEP_CLOSE,
                            FILE_STEP_REPLACE};
  for (const Command &command : WritingCommands()) {
    for (FileStep step : steps) {
      ScratchFolder folder;
      LayOutInputs();
      const std::string before = FolderState();
      for (int successes = 0;; successes++) {
        SCOPED_TRACE(std::string(command.label) + ", step " + std::to_string(step) + " after " +
                     std::to_string(successes));
        ASSERT_LT(successes, 1000) << "the fault never stops the command";
        FailFileStepAfter(step, successes);
        InProcessResult result = RunCddCaught(command.arguments);
        ClearFileFaults();
        if (result.exitCode == 0) break;  // past the command's last call of that step
        EXPECT_EQ(result.exitCode, 2) << result.err;
        ASSERT_EQ(FolderState(), before);
      }
    }
  }
}

std::vector<FileStep> stepsSeen;
void RecordStep(FileStep step, const char *) { stepsSeen.push_back(step); }

// Each file reaches the disk before it takes its name, and natively the folder follows.
TEST(CddInProcess, EachFileReachesTheDiskBeforeItsNameAndTheFolderAfter) {
  for (const Command &command : WritingCommands()) {
    SCOPED_TRACE(command.label);
    ScratchFolder folder;
    LayOutInputs();
    stepsSeen.clear();
    WatchFileSteps(RecordStep);
    InProcessResult result = RunCddCaught(command.arguments);
    ClearFileFaults();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    int replaced = 0;
    bool flushed = false;
    for (size_t i = 0; i < stepsSeen.size(); i++) {
      if (stepsSeen[i] == FILE_STEP_FLUSH) flushed = true;
      if (stepsSeen[i] != FILE_STEP_REPLACE) continue;
      replaced++;
      EXPECT_TRUE(flushed) << "file " << replaced << " took its name before reaching the disk";
      flushed = false;
#ifndef _WIN32
      EXPECT_TRUE(i + 1 < stepsSeen.size() && stepsSeen[i + 1] == FILE_STEP_FOLDER_FLUSH)
          << "the folder of file " << replaced << " was not pushed to the disk";
#endif
    }
    EXPECT_EQ(replaced, command.placed);
  }
}

// While the command writes, the file that it replaces is still the old one.
std::string csvDuringWrites;
void LookAtTheOldCsv(FileStep step, const char *) {
  if (step == FILE_STEP_WRITE) csvDuringWrites += ReadFileBytes("liste.csv");
}

TEST(CddInProcess, ExportWritesBesideTheTableItReplaces) {
  ScratchFolder folder;
  LayOutInputs();
  csvDuringWrites.clear();
  WatchFileSteps(LookAtTheOldCsv);
  InProcessResult result = RunCddCaught({"export", "QZT.cdd", "liste.csv"});
  ClearFileFaults();
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(csvDuringWrites, kOldCsv);
  EXPECT_NE(ReadFileBytes("liste.csv"), kOldCsv);
  EXPECT_EQ(ListCurrentFolder(), "QZT.cdd abime.cdd liste.csv n.csv");
}

// Another program changes the original while backup copies it: the copy holds the bytes that
// were read once and judged a catalogue, never what the file has become since.
const char *copiedFile;
void ChangeTheOriginalOnce(FileStep step, const char *) {
  if (step != FILE_STEP_FLUSH) return;
  WatchFileSteps(NULL);
  ASSERT_TRUE(WriteFileBytes(copiedFile, ReadFileBytes(copiedFile) + "changed"));
}

TEST(CddInProcess, ABackupKeepsTheBytesItJudged) {
  ScratchFolder folder;
  LayOutInputs();
  copiedFile = "QZT.cdd";
  const std::string original = ReadFileBytes(copiedFile);
  WatchFileSteps(ChangeTheOriginalOnce);
  InProcessResult result = RunCddCaught({"backup", copiedFile});
  ClearFileFaults();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(ReadFileBytes(copiedFile) == original + "changed");
  std::vector<std::string> names = FolderNames(".");
  ASSERT_EQ(names.size(), 5u) << ListCurrentFolder();
  for (const std::string &name : names) {
    if (name.compare(0, 4, "QZT-") != 0) continue;
    EXPECT_TRUE(ReadFileBytes(name) == original) << name;
  }
}

// A file that cannot be read may be a catalogue: neither the export nor the report replaces
// it, even with --force.
TEST(CddInProcess, AnOutputThatCannotBeReadIsNeverReplaced) {
  const std::vector<std::vector<std::string>> commands = {
      {"export", "--force", "QZT.cdd", "abime.cdd"},
      {"report", "--force", "QZT.cdd", "abime.cdd"},
  };
  for (const std::vector<std::string> &arguments : commands) {
    SCOPED_TRACE(arguments[0]);
    ScratchFolder folder;
    LayOutInputs();
    const std::string before = FolderState();
    FailFileStepAfter(FILE_STEP_OPEN, 0);  // the output's read, the command's first open
    InProcessResult result = RunCddCaught(arguments);
    ClearFileFaults();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(AsUtf8Text(result.err).find("abime.cdd existe mais ne peut être lu"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(FolderState(), before);
  }
}

// The data file that a repair or a replacement writes is opened once, for the read that is
// judged; its copy holds those very bytes.
std::string fileReadOnce;
int opensOfTheFile;
void CountOpens(FileStep step, const char *path) {
  if (step == FILE_STEP_OPEN && path != NULL && fileReadOnce == path) opensOfTheFile++;
}

TEST(CddInProcess, ARepairOrAReplacementReadsTheFileOnceAndKeepsThoseBytes) {
  const std::vector<std::vector<std::string>> commands = {
      {"check", "--repair", "abime.cdd"},
      {"import", "--replace", "n.csv", "QZT.cdd"},
  };
  for (const std::vector<std::string> &arguments : commands) {
    SCOPED_TRACE(arguments[0]);
    ScratchFolder folder;
    LayOutInputs();
    fileReadOnce = arguments.back();
    const std::string original = ReadFileBytes(fileReadOnce);
    opensOfTheFile = 0;
    WatchFileSteps(CountOpens);
    InProcessResult result = RunCddCaught(arguments);
    ClearFileFaults();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(opensOfTheFile, 1);
    EXPECT_TRUE(ReadFileBytes(fileReadOnce + ".bak") == original);
  }
}

// At the moment each file takes its place, another korvalith-cdd that would write the same
// catalogue is refused: the command holds the lock from before its read to after its write.
std::vector<std::string> refusalsMeanwhile;
void TryAnotherWriter(FileStep step, const char *) {
  if (step != FILE_STEP_REPLACE) return;
  CddResult other = RunCdd({"import", "n.csv", "QZT.cdd"});
  refusalsMeanwhile.push_back(std::to_string(other.exitCode) + " " + AsUtf8Text(other.err));
}

TEST(CddInProcess, AnotherWriterIsRefusedWhileEachFileTakesItsPlace) {
  const char kHeld[] =
      "2 korvalith-cdd : QZT.cdd est ouvert dans Korvalith, qui le réécrirait en quittant ; "
      "fermez d'abord le programme\n";
  const std::vector<std::vector<std::string>> commands = {
      {"import", "n.csv", "QZT.cdd"},
      {"import", "--replace", "n.csv", "QZT.cdd"},
  };
  for (const std::vector<std::string> &arguments : commands) {
    SCOPED_TRACE(arguments[1]);
    ScratchFolder folder;
    LayOutInputs();
    refusalsMeanwhile.clear();
    WatchFileSteps(TryAnotherWriter);
    InProcessResult result = RunCddCaught(arguments);
    ClearFileFaults();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_FALSE(refusalsMeanwhile.empty());
    for (const std::string &refusal : refusalsMeanwhile) EXPECT_EQ(refusal, kHeld);
  }
}

// Another program takes the copy's name between the command's look and its rename.
std::string nameTakenMeanwhile;
void TakeTheNameOnce(FileStep step, const char *path) {
  if (step != FILE_STEP_REPLACE) return;
  WatchFileSteps(NULL);
  nameTakenMeanwhile = path;
  ASSERT_TRUE(WriteFileBytes(path, "taken meanwhile"));
}

TEST(CddInProcess, ACopyNeverTakesTheNameOfAFileMadeMeanwhile) {
  for (const Command &command : CopyingCommands()) {
    SCOPED_TRACE(command.label);
    ScratchFolder folder;
    LayOutInputs();
    const std::string original = ReadFileBytes(command.arguments.back());
    WatchFileSteps(TakeTheNameOnce);
    InProcessResult result = RunCddCaught(command.arguments);
    ClearFileFaults();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadFileBytes(nameTakenMeanwhile), "taken meanwhile");
    std::vector<std::string> names = FolderNames(".");
    ASSERT_EQ(names.size(), 6u) << ListCurrentFolder();
    for (const std::string &name : names) {
      if (name == nameTakenMeanwhile || name == "QZT.cdd" || name == "abime.cdd" ||
          name == "n.csv" || name == "liste.csv") {
        continue;
      }
      EXPECT_TRUE(ReadFileBytes(name) == original) << name;
      EXPECT_NE(result.out.find(name), std::string::npos) << result.out;
    }
  }
}

// Two backups in one second into one folder: the second runs whole while the first is about to
// give its copy a name. Each keeps its own copy, and each copy is the original.
int backupsRunning = 0;
void RunAnotherBackup(FileStep step, const char *) {
  if (step != FILE_STEP_REPLACE || backupsRunning > 1) return;
  backupsRunning++;
  EXPECT_EQ(RunCddInProcess({"backup", "QZT.cdd"}), 0);
}

TEST(CddInProcess, TwoBackupsAtOnceKeepTwoCopies) {
  ScratchFolder folder;
  LayOutInputs();
  const std::string original = ReadFileBytes("QZT.cdd");
  backupsRunning = 1;
  WatchFileSteps(RunAnotherBackup);
  InProcessResult first = RunCddCaught({"backup", "QZT.cdd"});
  ClearFileFaults();
  EXPECT_EQ(first.exitCode, 0) << first.err;
  std::vector<std::string> names = FolderNames(".");
  ASSERT_EQ(names.size(), 6u) << ListCurrentFolder();
  for (const std::string &name : names) {
    if (name.compare(0, 4, "QZT-") != 0) continue;
    EXPECT_TRUE(ReadFileBytes(name) == original) << name;
  }
}

// No catalogue's CSV comes near 16 MiB: a larger file is refused unread, one of that size is
// read (and refused here for what it holds).
TEST(CddInProcess, ImportReadsUpTo16MiB) {
  const size_t limit = 16 * 1024 * 1024;
  const std::string sizeRefusal = "plus de 16 Mo";
  struct Case {
    size_t size;
    bool refusedForItsSize;
  } cases[] = {{limit, false}, {limit + 1, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
    std::string csv = CsvHeader();
    csv.resize(c.size, 'x');
    ASSERT_TRUE(WriteFileBytes("big.csv", csv));
    InProcessResult result = RunCddCaught({"import", "big.csv", "QZT.cdd"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.find(sizeRefusal) != std::string::npos, c.refusedForItsSize) << result.err;
    EXPECT_TRUE(ReadFileBytes("QZT.cdd") == SmallCatalogue());
  }
}

#ifndef _WIN32
// Runs the command line with standard output on a full disk; its exit code.
int RunIntoAFullDisk(const std::vector<std::string> &arguments) {
  fflush(stdout);
  int saved = dup(1);
  int full = open("/dev/full", O_WRONLY);
  EXPECT_TRUE(saved >= 0 && full >= 0);
  dup2(full, 1);
  close(full);
  int exitCode = RunCddInProcess(arguments);
  fflush(stdout);
  clearerr(stdout);
  dup2(saved, 1);
  close(saved);
  return exitCode;
}

// One process may run one command line after another (as the fuzzer does): the output that
// failed in one run is not the next one's failure.
TEST(CddInProcess, EachCommandLineStartsAfresh) {
  ScratchFolder folder;
  LayOutInputs();
  EXPECT_EQ(RunIntoAFullDisk({"list", "QZT.cdd"}), 2);
  InProcessResult next = RunCddCaught({"list", "QZT.cdd"});
  EXPECT_EQ(next.exitCode, 0) << next.err;
  EXPECT_EQ(next.err, "");
}
#endif

}  // namespace
