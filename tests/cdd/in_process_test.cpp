// korvalith-cdd's write and copy paths run in the test's own process, through the file seam
// that the catalogue's tests use: faults armed at every call in turn, and a watcher that sees
// each step and may act between two of them, as another program could.
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "cdd_fixture.h"
#include "cdd_in_process.h"
#include "cdd_run.h"
#include "file_ops.h"
#include "platform.h"
#include "test_support.h"

#ifndef _WIN32
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <stdio.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// An earlier export as it was written, which the export may write over.
const char kOldCsv[] =
    "\xef\xbb\xbfNom du CD;Description;Capacité en Mo;Marque;Type;Contenu;Emprunteur;Prêteur;"
    "Emprunté le;Prêté le;À moi\r\nAncien;;;;;;;;;;oui\r\n";

// The input files of every writing command: abime.cdd is damaged, for the repair; n.csv, no
// export as written, is kept by an export forced over it.
void LayOutInputs(void) {
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  ASSERT_TRUE(WriteFileBytes("abime.cdd", SmallCatalogue() + "tail"));
  ASSERT_TRUE(WriteFileBytes("n.csv", CsvHeader() + "Nouveau;;;;;;;;;;oui\r\n"));
  ASSERT_TRUE(WriteFileBytes("liste.csv", kOldCsv));
}

struct Command {
  const char *label;
  std::vector<std::string> arguments;
  int placed;  // how many files the command puts in place when it succeeds, versions included
};

std::vector<Command> WritingCommands(void) {
  return {
      {"export", {"export", "QZT.cdd", "liste.csv"}, 1},
      {"export forced over a table", {"export", "--force", "QZT.cdd", "n.csv"}, 2},
      {"import", {"import", "n.csv", "QZT.cdd"}, 2},
      {"replacing import", {"import", "--replace", "n.csv", "QZT.cdd"}, 3},
      {"repair", {"check", "--repair", "abime.cdd"}, 3},
      {"backup", {"backup", "QZT.cdd"}, 1},
  };
}

// The commands that copy a file before anything else: the backup, the repair's copy, and the
// forced export's.
std::vector<Command> CopyingCommands(void) {
  std::vector<Command> copying;
  for (const Command &command : WritingCommands()) {
    if (command.arguments[0] == "backup" || command.arguments[0] == "check" ||
        command.arguments[1] == "--force") {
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
// was and adds none, no file beside and no repair copy either. A file stands where each data
// file's versions would go, so that every call is one of the command's own: a version that
// cannot be kept stops nothing (AVersionThatCannotBeKeptStopsNoCommand).
TEST(CddInProcess, EveryFailingCallLeavesTheFolderAsItWas) {
  const FileStep steps[] = {FILE_STEP_OPEN, FILE_STEP_WRITE, FILE_STEP_FLUSH, FILE_STEP_CLOSE,
                            FILE_STEP_REPLACE};
  int faultyRuns = 0;
  for (const Command &command : WritingCommands()) {
    int faultyRunsOfCommand = 0;
    for (FileStep step : steps) {
      ScratchFolder folder;
      LayOutInputs();
      ASSERT_TRUE(WriteFileBytes("QZT.cdd versions", "in the way"));
      ASSERT_TRUE(WriteFileBytes("abime.cdd versions", "in the way"));
      const std::string before = FolderState();
      for (int successes = 0;; successes++) {
        SCOPED_TRACE(std::string(command.label) + ", step " + std::to_string(step) + " after " +
                     std::to_string(successes));
        ASSERT_LT(successes, 1000) << "the fault never stops the command";
        FailFileStepAfter(step, successes);
        InProcessResult result = RunCddCaught(command.arguments);
        ClearFileFaults();
        if (result.exitCode == 0) break;  // past the command's last call of that step
        faultyRunsOfCommand++;
        EXPECT_EQ(result.exitCode, 2) << result.err;
        ASSERT_EQ(FolderState(), before);
      }
    }
    printf("%s: %d runs cut short by a failing call\n", command.label, faultyRunsOfCommand);
    faultyRuns += faultyRunsOfCommand;
  }
  printf("%d runs cut short by a failing call in all\n", faultyRuns);
  RecordProperty("faulty_runs", faultyRuns);
}

std::vector<FileStep> stepsSeen;
void RecordStep(FileStep step, const char *) { stepsSeen.push_back(step); }

// The calls of one step that a command makes when nothing fails.
int CallsOf(FileStep step, const std::vector<std::string> &arguments) {
  ScratchFolder folder;
  LayOutInputs();
  stepsSeen.clear();
  WatchFileSteps(RecordStep);
  RunCddCaught(arguments);
  ClearFileFaults();
  int calls = 0;
  for (FileStep seen : stepsSeen) calls += seen == step;
  return calls;
}

// Each call of each step fails in turn, the calls that keep the version of the data file among
// them: a version that cannot be kept stops no command, and nothing of it stays; a command cut
// short by a call of its own keeps the data file as it was, whether or not its version was made.
TEST(CddInProcess, AVersionThatCannotBeKeptStopsNoCommand) {
  const FileStep steps[] = {FILE_STEP_OPEN, FILE_STEP_WRITE, FILE_STEP_FLUSH, FILE_STEP_CLOSE,
                            FILE_STEP_REPLACE};
  TestClock clock("2027-01-02T12:00:00");
  for (const Command &command : WritingCommands()) {
    if (command.arguments[0] != "import" && command.arguments[0] != "check") continue;
    const std::string target = command.arguments.back();
    const std::string versions = target + " versions";
    std::string changed;
    {
      ScratchFolder folder;
      LayOutInputs();
      ASSERT_EQ(RunCddCaught(command.arguments).exitCode, 0);
      changed = ReadFileBytes(target);
    }
    for (FileStep step : steps) {
      int calls = CallsOf(step, command.arguments);
      int savedWithoutVersion = 0;
      for (int successes = 0; successes < calls; successes++) {
        SCOPED_TRACE(std::string(command.label) + ", step " + std::to_string(step) + " after " +
                     std::to_string(successes));
        ScratchFolder folder;
        LayOutInputs();
        const std::string original = ReadFileBytes(target);
        FailFileStepAfter(step, successes);
        InProcessResult result = RunCddCaught(command.arguments);
        ClearFileFaults();
        std::vector<std::string> kept = FolderNames(versions);
        ASSERT_LE(kept.size(), 1u) << "a part of a version stayed";
        for (const std::string &name : kept) {
          EXPECT_TRUE(ReadFileBytes(versions + "/" + name) == original) << name;
        }
        if (result.exitCode == 0) {
          EXPECT_TRUE(ReadFileBytes(target) == changed);
          savedWithoutVersion += kept.empty();
        } else {
          EXPECT_EQ(result.exitCode, 2) << result.err;
          EXPECT_TRUE(ReadFileBytes(target) == original);
        }
      }
      EXPECT_GE(savedWithoutVersion, 1) << "no call of the version's failed";
    }
  }
}

// Each file reaches the disk before it takes its name, and natively the folder follows. The
// version of a data file is written while the new data file waits, whole on the disk, for its
// name: at each name taken, as many files at least have reached the disk.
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
    int flushed = 0;
    for (size_t i = 0; i < stepsSeen.size(); i++) {
      if (stepsSeen[i] == FILE_STEP_FLUSH) flushed++;
      if (stepsSeen[i] != FILE_STEP_REPLACE) continue;
      replaced++;
      EXPECT_GE(flushed, replaced)
          << "file " << replaced << " took its name before reaching the disk";
      EXPECT_TRUE(i + 1 < stepsSeen.size() && stepsSeen[i + 1] == FILE_STEP_FOLDER_FLUSH)
          << "the folder of file " << replaced << " was not pushed to the disk";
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
    // The repair's version is kept apart, in its folder.
    std::vector<std::string> names;
    for (const std::string &name : FolderNames(".")) {
      if (name != command.arguments.back() + " versions") names.push_back(name);
    }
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

// How many calls of a step a command makes before its first save's own (on a name beside,
// for an open): the reads that come first must not be the ones that fail.
FileStep countedStep;
int callsBeforeTheSave;
bool saveBegun;
void CountCallsBeforeTheSave(FileStep step, const char *path) {
  std::string name = path != NULL ? path : "";
  bool beside = name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
  if (step == FILE_STEP_OPEN && beside) saveBegun = true;
  if (step == countedStep && !saveBegun) callsBeforeTheSave++;
}

int CallsBeforeTheSave(const std::vector<std::string> &arguments, FileStep step) {
  ScratchFolder folder;
  LayOutInputs();
  EXPECT_TRUE(WriteFileBytes("QZT.cdd versions", "no folder"));
  EXPECT_TRUE(WriteFileBytes("abime.cdd versions", "no folder"));
  countedStep = step;
  callsBeforeTheSave = 0;
  saveBegun = step != FILE_STEP_OPEN;
  WatchFileSteps(CountCallsBeforeTheSave);
  InProcessResult result = RunCddCaught(arguments);
  ClearFileFaults();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return callsBeforeTheSave;
}

// The causes that the file seam records, each in the user's words in the message of every
// command that writes; what follows the cause (what stayed as it was) comes after it.
TEST(CddInProcess, EveryFailedWriteSaysWhy) {
  struct Cause {
    FileStep step;
    FileFailure cause;
    const char *words;
  } causes[] = {
      {FILE_STEP_WRITE, FILE_FAILURE_DISK_FULL, "le disque est plein"},
      {FILE_STEP_REPLACE, FILE_FAILURE_READ_ONLY, "le fichier est en lecture seule"},
      {FILE_STEP_OPEN, FILE_FAILURE_ACCESS_DENIED, "le dossier est en lecture seule"},
      {FILE_STEP_REPLACE, FILE_FAILURE_IN_USE, "un autre programme tient le fichier"},
      {FILE_STEP_OPEN, FILE_FAILURE_NO_FOLDER, "le dossier n'existe pas"},
      {FILE_STEP_OPEN, FILE_FAILURE_NAME_TOO_LONG, "nom trop long"},
      {FILE_STEP_OPEN, FILE_FAILURE_NOT_A_FILE, "ce nom est celui d'un dossier, pas d'un fichier"},
      {FILE_STEP_OPEN, FILE_FAILURE_NO_FREE_NAME,
       "les noms de fichier temporaire à côté (.tmp) sont tous pris par des fichiers qui ne "
       "sont pas à Korvalith"},
      {FILE_STEP_FLUSH, FILE_FAILURE_OTHER, "erreur inattendue du système"},
  };
  struct Write {
    std::vector<std::string> arguments;
    std::string before;  // the message up to the cause
    std::string copy;    // a pattern for the name of a copy that the message holds, if any
    std::string after;   // the message after the cause
  } writes[] = {
      {{"export", "QZT.cdd", "liste.csv"}, "impossible d'écrire liste.csv", "", ""},
      {{"import", "n.csv", "QZT.cdd"},
       "impossible d'écrire QZT.cdd",
       "",
       " ; le fichier est resté tel qu'il était"},
      {{"check", "--repair", "abime.cdd"},
       "impossible de garder une copie de abime.cdd",
       "",
       " ; rien n'a été réparé"},
      {{"backup", "QZT.cdd"},
       "impossible de copier QZT.cdd dans ",
       "QZT-[0-9]{8}-[0-9]{6}\\.cdd",
       ""},
  };
  for (const Write &write : writes) {
    for (const Cause &cause : causes) {
      SCOPED_TRACE(write.arguments[0] + ", " + cause.words);
      const int successes = CallsBeforeTheSave(write.arguments, cause.step);
      ScratchFolder folder;
      LayOutInputs();
      // Files where the versions would go: no version is kept, and every call that the fault
      // strikes is the write's own.
      ASSERT_TRUE(WriteFileBytes("QZT.cdd versions", "no folder"));
      ASSERT_TRUE(WriteFileBytes("abime.cdd versions", "no folder"));
      const std::string before = FolderState();
      FailFileStepBecause(cause.step, successes, cause.cause);
      InProcessResult result = RunCddCaught(write.arguments);
      ClearFileFaults();
      EXPECT_EQ(result.exitCode, 2);
      const std::string err = AsUtf8Text(result.err);
      const std::string start = "korvalith-cdd : " + write.before;
      const std::string end = std::string(" : ") + cause.words + write.after + "\n";
      ASSERT_GE(err.size(), start.size() + end.size()) << err;
      EXPECT_EQ(err.substr(0, start.size()), start) << err;
      EXPECT_EQ(err.substr(err.size() - end.size()), end) << err;
      const std::string between = err.substr(start.size(), err.size() - start.size() - end.size());
      EXPECT_TRUE(std::regex_match(between, std::regex(write.copy))) << err;
      EXPECT_EQ(FolderState(), before);
    }
  }
}

// A replacing import keeps the catalogue in a copy first; when the catalogue cannot then be
// written it is as it was, and the copy goes, or, when it cannot go, the message names it.
// Once the copy is in place, as the catalogue's save begins, a folder takes its name.
void MakeTheCopyStay(FileStep step, const char *path) {
  if (step != FILE_STEP_OPEN || std::string(path) != "QZT.cdd.tmp") return;
  WatchFileSteps(NULL);
  ASSERT_TRUE(fs::remove("QZT.cdd.bak"));
  ASSERT_TRUE(fs::create_directory("QZT.cdd.bak"));
  ASSERT_TRUE(WriteFileBytes("QZT.cdd.bak/inside", "kept"));
}

TEST(CddInProcess, AFailedReplacingImportLeavesNoCopyUnsaid) {
  struct Row {
    const char *label;
    bool copyStays;
    const char *said;
  } rows[] = {
      {"the copy goes", false,
       "korvalith-cdd : impossible d'écrire QZT.cdd : le disque est plein ; le fichier est resté "
       "tel qu'il était\n"},
      {"the copy cannot go", true,
       "korvalith-cdd : impossible d'écrire QZT.cdd : le disque est plein ; le fichier est resté "
       "tel qu'il était ; sa copie QZT.cdd.bak est restée\n"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    ScratchFolder folder;
    LayOutInputs();
    const std::string before = FolderState();
    if (row.copyStays) WatchFileSteps(MakeTheCopyStay);
    // The first write is the copy's; the second, the catalogue's, fails.
    FailFileStepBecause(FILE_STEP_WRITE, 1, FILE_FAILURE_DISK_FULL);
    InProcessResult result = RunCddCaught({"import", "--replace", "n.csv", "QZT.cdd"});
    ClearFileFaults();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(AsUtf8Text(result.err), row.said);
    if (!row.copyStays) {
      EXPECT_EQ(FolderState(), before);
    }
    EXPECT_TRUE(ReadFileBytes("QZT.cdd") == SmallCatalogue());
    EXPECT_EQ(PathExists("QZT.cdd.bak"), row.copyStays);
  }
}

#ifndef _WIN32
// The system's text converter, natively iconv, made to fail to open as it may (no module for
// the conversion, no descriptor left): this definition stands in for the C library's.
bool converterFails = false;

}  // namespace

extern "C" iconv_t iconv_open(const char *to, const char *from) {
  if (converterFails) {
    errno = EMFILE;
    return reinterpret_cast<iconv_t>(-1);
  }
  using Open = iconv_t (*)(const char *, const char *);
  static Open systemOpen = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "iconv_open"));
  return systemOpen(to, from);
}

namespace {

// What needs the converter says that it would not open, and blames no file; what needs none
// works without it.
TEST(CddInProcess, AConverterThatWillNotOpenIsToldAsSuch) {
  const std::string noConverter =
      " impossible : le module de conversion de texte du système (iconv) ne s'ouvre pas";
  const std::string discogs =
      "Catalog#,Artist,Title,Label,Format,Rating,Released,release_id,CollectionFolder,Date "
      "Added,Collection Media Condition,Collection Sleeve Condition,Collection Notes\r\n"
      "X1,Artiste,Titre,Label,CD,,2020,1,Tout,2023-05-01 10:12:00,,,\r\n";
  struct Row {
    std::vector<std::string> arguments;
    int exitCode;
    std::string said;  // in the message; empty for none
  } rows[] = {
      {{"import", "n.csv", "QZT.cdd"}, 1, "n.csv, lecture" + noConverter},
      {{"import", "--encoding", "utf-8", "n.csv", "QZT.cdd"}, 1, "n.csv, lecture" + noConverter},
      {{"import", "--discogs", "d.csv", "QZT.cdd"}, 1, "d.csv, lecture" + noConverter},
      {{"find", "QZT.cdd", "Abbey"}, 2, "recherche" + noConverter},
      {{"import", "--encoding", "cp1252", "w.csv", "QZT.cdd"}, 0, ""},
      {{"export", "--encoding", "cp1252", "QZT.cdd", "out.csv"}, 0, ""},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.arguments[0] + " " + row.arguments[1]);
    ScratchFolder folder;
    LayOutInputs();
    ASSERT_TRUE(WriteFileBytes("w.csv", Cp1252(CsvHeader() + "Nouveau;;;;;;;;;;oui\r\n")));
    ASSERT_TRUE(WriteFileBytes("d.csv", discogs));
    converterFails = true;
    InProcessResult result = RunCddCaught(row.arguments);
    converterFails = false;
    EXPECT_EQ(result.exitCode, row.exitCode) << result.err;
    if (row.said.empty()) {
      EXPECT_EQ(result.err, "");
    } else {
      EXPECT_NE(result.err.find(row.said), std::string::npos) << result.err;
    }
    EXPECT_EQ(result.err.find("en-tête"), std::string::npos) << result.err;
    if (row.arguments[0] == "export") {
      const std::string header = Cp1252(CsvHeader());
      EXPECT_EQ(ReadFileBytes("out.csv").substr(0, header.size()), header);
    }
  }
}
#endif

// A restore whose catalogue in place could not be kept as a version says so: that catalogue is
// then nowhere but in the earlier versions it came from.
TEST(CddInProcess, ARestoreSaysWhenTheCatalogueItReplacedWasNotKept) {
  ScratchFolder folder;
  LayOutInputs();
  ASSERT_TRUE(MakeFolder("QZT.cdd versions"));
  ASSERT_TRUE(WriteFileBytes("QZT.cdd versions/QZT-20261201-120000.cdd", DataFileBytes({})));
  // The catalogue and the version are read, the new file beside the catalogue is made, then the
  // new version would be.
  FailFileStepAfter(FILE_STEP_OPEN, 3);
  InProcessResult result = RunCddCaught({"restore", "QZT.cdd", "1"});
  ClearFileFaults();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(AsUtf8Text(result.out)
                .find("est de nouveau le catalogue ; le catalogue d'avant n'a pas pu être gardé "
                      "comme version\n"),
            std::string::npos)
      << result.out;
  EXPECT_TRUE(ReadFileBytes("QZT.cdd") == DataFileBytes({}));
  EXPECT_EQ(FolderNames("QZT.cdd versions").size(), 1u);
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
