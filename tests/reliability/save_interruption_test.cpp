// A save cut short, at every write call or by a kill at any moment: the data file is then the
// old one or the new one, whole, and the next save works and leaves nothing behind.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include "catalogue.h"
#include "catalogue_fixture.h"
#include "data_file.h"
#include "file_ops.h"
#include "test_support.h"

#ifdef __linux__
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#endif

namespace {

std::vector<CdRecord> Records(int count, const std::string &seed) {
  std::vector<CdRecord> records;
  for (int i = 0; i < count; i++) {
    records.push_back(MakeRecord(1, i % 3 == 0, TextsFor(seed + std::to_string(i))));
  }
  return records;
}

// Whatever went before, a save that is let through writes exactly this table and leaves the
// data file alone in its folder.
std::string LaterSaveProblem(const std::vector<CdRecord> &records) {
  StoreRecords(records);
  if (SaveCatalogue() != 1) return "the later save failed";
  if (ListCurrentFolder() != "QZT.cdd") return "left beside the data file: " + ListCurrentFolder();
  if (ReadFileBytes("QZT.cdd") != DataFileBytes(records)) return "the later save wrote other bytes";
  return "";
}

// The save makes one write for the header and one per record, then flushes, closes and puts
// the new file in place; each of those calls fails in turn.
TEST(ReliabilitySaveInterrupted, EveryCallFailingInTurnLeavesTheOldFileWhole) {
  const int sizes[] = {0, 1, 2, MAX_CDS};
  int failedSaves = 0;
  for (int size : sizes) {
    std::vector<CdRecord> newRecords = Records(size, "new");
    std::vector<std::pair<FileStep, int>> faults = {
        {FILE_STEP_OPEN, 0}, {FILE_STEP_FLUSH, 0}, {FILE_STEP_CLOSE, 0}, {FILE_STEP_REPLACE, 0}};
    for (int write = 0; write <= size; write++) faults.push_back({FILE_STEP_WRITE, write});
    for (bool oldFileThere : {true, false}) {
      ScratchFolder folder;
      strcpy(dataFileName, "QZT.cdd");
      const std::string oldFile = DataFileBytes(Records(3, "old"));
      for (const auto &fault : faults) {
        SCOPED_TRACE("records " + std::to_string(size) + ", step " + std::to_string(fault.first) +
                     " after " + std::to_string(fault.second) +
                     (oldFileThere ? ", old file there" : ", no old file"));
        if (oldFileThere) {
          ASSERT_TRUE(WriteFileBytes("QZT.cdd", oldFile));
        } else {
          FileRemove("QZT.cdd");
        }
        StoreRecords(newRecords);
        FailFileStepAfter(fault.first, fault.second);
        int saved = SaveCatalogue();
        ClearFileFaults();
        ASSERT_EQ(saved, 0);
        ASSERT_EQ(ListCurrentFolder(), oldFileThere ? "QZT.cdd" : "");
        if (oldFileThere) {
          ASSERT_TRUE(ReadFileBytes("QZT.cdd") == oldFile) << "the old file changed";
        }
        ASSERT_EQ(LaterSaveProblem(newRecords), "");
        failedSaves++;
      }
    }
  }
  printf("%d saves cut short by a failing call, each followed by a save that worked\n",
         failedSaves);
  RecordProperty("failed_saves", failedSaves);
}

#ifdef __linux__

int KillRounds(void) {
  const char *rounds = getenv("KORVALITH_KILL_ROUNDS");
  return rounds != NULL && atoi(rounds) > 0 ? atoi(rounds) : 200;
}

// The child saves the two tables in turn for ever, until the parent kills it.
[[noreturn]] void SaveForEver(const std::vector<CdRecord> &a, const std::vector<CdRecord> &b) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  for (int turn = 0;; turn++) {
    StoreRecords(turn % 2 == 0 ? b : a);
    SaveCatalogue();
  }
}

void PauseMicroseconds(long microseconds) {
  struct timespec pause = {microseconds / 1000000, (microseconds % 1000000) * 1000};
  nanosleep(&pause, NULL);
}

long MicrosecondsOfOneSave(const std::vector<CdRecord> &records) {
  struct timespec start, end;
  clock_gettime(CLOCK_MONOTONIC, &start);
  StoreRecords(records);
  SaveCatalogue();
  clock_gettime(CLOCK_MONOTONIC, &end);
  long elapsed = (end.tv_sec - start.tv_sec) * 1000000L + (end.tv_nsec - start.tv_nsec) / 1000;
  return elapsed > 0 ? elapsed : 1;
}

// SIGKILL lands at moments spread over about three saves: inside a write, between the flush
// and the replacement, between two saves.
TEST(ReliabilitySaveInterrupted, KilledAtRandomMomentsTheFileIsOldOrNewWhole) {
  ScratchFolder folder;
  strcpy(dataFileName, "QZT.cdd");
  const std::vector<CdRecord> a = Records(3, "a");
  const std::vector<CdRecord> b = Records(150, "b");
  const std::string fileA = DataFileBytes(a);
  const std::string fileB = DataFileBytes(b);
  long spread = 3 * MicrosecondsOfOneSave(b);
  std::mt19937 random(20261220);
  int leftovers = 0;
  const int rounds = KillRounds();
  for (int round = 0; round < rounds; round++) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(LaterSaveProblem(a), "");
    fflush(NULL);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveForEver(a, b);
    PauseMicroseconds(static_cast<long>(random() % static_cast<unsigned long>(spread)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::string onDisk = ReadFileBytes("QZT.cdd");
    ASSERT_TRUE(onDisk == fileA || onDisk == fileB)
        << "the data file is neither table whole (" << onDisk.size() << " bytes)";
    // A kill inside a save leaves its one file beside, which the user may delete.
    std::string left = ListCurrentFolder();
    ASSERT_TRUE(left == "QZT.cdd" || left == "QZT.cdd QZT.cdd.tmp") << "left: " << left;
    if (left != "QZT.cdd") {
      leftovers++;
      ASSERT_TRUE(FileRemove("QZT.cdd.tmp"));
    }
  }
  ASSERT_EQ(LaterSaveProblem(b), "");
  printf("%d kills, %d of them inside a save (a temporary file was left)\n", rounds, leftovers);
}

#endif

}  // namespace
