// The one "write beside, check, take the name" of the program and of korvalith-cdd, on its own:
// the names it takes and refuses, and the links it follows.
#include "file_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "file_ops.h"
#include "small_disk.h"
#include "test_support.h"
#include "unix_side.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// A whole save of `bytes` into `path`: its outcome, or SAVE_FAILED when it could not begin.
SaveOutcome SaveBytes(const char *path, SaveForm form, const std::string &bytes,
                      const char *model = NULL) {
  FileSave save;
  if (!BeginFileSave(&save, path, form, SAVE_BINARY, model)) return SAVE_FAILED;
  bool written = FileWrite(bytes.data(), bytes.size(), save.stream) == bytes.size() &&
                 FileFlushToDisk(save.stream);
  if (!FileClose(save.stream) || !written) {
    AbandonFileSave(&save);
    return SAVE_FAILED;
  }
  return FinishFileSave(&save);
}

// The name that a save of `path` would write beside it; empty when the save could not begin.
std::string BesideOf(const std::string &path) {
  FileSave save;
  if (!BeginFileSave(&save, path.c_str(), SAVE_REPLACING, SAVE_BINARY, NULL)) return "";
  std::string beside = save.beside;
  FileClose(save.stream);
  AbandonFileSave(&save);
  return beside;
}

// What ends the number-th name beside a place.
std::string EndBeside(int number) {
  return (number == 1 ? "" : "." + std::to_string(number)) + ".tmp";
}

// A folder's names with what each holds: a file's bytes, a folder, or a link's target.
std::map<std::string, std::string> FolderState(void) {
  std::map<std::string, std::string> state;
  for (const fs::directory_entry &entry : fs::directory_iterator(".")) {
    std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      state[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      state[name] = "(folder)";
    } else {
      state[name] = ReadFileBytes(name);
    }
  }
  return state;
}

// The longest leaf that a name may have in the current folder's file system: natively as it
// says; on Windows 255 characters.
size_t LeafLimit(void) {
#ifdef _WIN32
  return 255;
#else
  return static_cast<size_t>(pathconf(".", _PC_NAME_MAX));
#endif
}

// The longest leaf of a name in the current folder: on Windows, in a full path under MAX_PATH
// too.
size_t LongestLeaf(void) {
#ifdef _WIN32
  char folder[MAX_PATH * 2];
  DWORD length = GetCurrentDirectoryA(sizeof folder, folder);
  return std::min(LeafLimit(), static_cast<size_t>(MAX_PATH - 1 - (length + 1)));
#else
  return LeafLimit();
#endif
}

TEST(PlatformFileSave, TakesTheNextFreeNameBeside) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", "old"));
  fs::create_directory("QZT.cdd.tmp");
  EXPECT_EQ(BesideOf("QZT.cdd"), "QZT.cdd.2.tmp");
  EXPECT_EQ(ListCurrentFolder(), "QZT.cdd QZT.cdd.tmp");
  EXPECT_EQ(SaveBytes("QZT.cdd", SAVE_REPLACING, "new"), SAVE_DONE);
  EXPECT_EQ(ReadFileBytes("QZT.cdd"), "new");
  EXPECT_EQ(ListCurrentFolder(), "QZT.cdd QZT.cdd.tmp");
}

// Whatever the length of a name that the folder takes, the names beside it fit too: cut short
// where they must, marked, and still starting as the place's own name does, never that name.
TEST(PlatformFileSave, EveryNameThatFitsIsSavedThroughNamesBesideThatFitToo) {
  ScratchFolder folder;
  const size_t most = LongestLeaf();
  for (size_t length = most - 19; length <= most; length++) {
    SCOPED_TRACE("a name of " + std::to_string(length));
    const std::string place = std::string(length - 4, 'Q') + ".cdd";
    ASSERT_TRUE(WriteFileBytes(place, "old"));
    std::vector<std::string> held;
    for (int number = 1; number <= 3; number++) {
      const std::string beside = BesideOf(place);
      const std::string end = EndBeside(number);
      ASSERT_FALSE(beside.empty()) << "name " << number;
      EXPECT_LE(beside.size(), most);
      EXPECT_NE(beside, place);
      size_t kept = beside.size() - std::min(beside.size(), end.size() + 1);
      EXPECT_TRUE(beside == place + end ||
                  (beside.compare(kept, std::string::npos, "~" + end) == 0 && kept > 0 &&
                   place.compare(0, kept, beside, 0, kept) == 0))
          << beside;
      // The next save must take the next name.
      fs::create_directory(beside);
      held.push_back(beside);
    }
    EXPECT_EQ(SaveBytes(place.c_str(), SAVE_REPLACING, "new"), SAVE_DONE);
    EXPECT_EQ(ReadFileBytes(place), "new");
    EXPECT_EQ(FolderNames(".").size(), held.size() + 1);
    for (const std::string &name : held) fs::remove(name);
    fs::remove(place);
  }
  // A name longer than the folder takes has no name beside it either, and says so.
  FileSave save;
  const std::string tooLong = std::string(LeafLimit() + 1 - 4, 'Q') + ".cdd";
  EXPECT_EQ(BeginFileSave(&save, tooLong.c_str(), SAVE_REPLACING, SAVE_BINARY, NULL), 0);
  EXPECT_EQ(LastFileFailure(), FILE_FAILURE_NAME_TOO_LONG);
  EXPECT_EQ(ListCurrentFolder(), "");
}

// A hundred leftovers of earlier saves stop no save: the oldest goes and its name is created
// anew, the others stay as they are; the next save takes the name that this one freed.
TEST(PlatformFileSave, LeftoversOfOursNeverStopASave) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", "old"));
  const int oldest = 37;
  const fs::file_time_type now = fs::file_time_type::clock::now();
  for (int number = 1; number <= FILE_SAVE_MOST_NAMES; number++) {
    const std::string name = "QZT.cdd" + EndBeside(number);
    ASSERT_TRUE(WriteFileBytes(name, "leftover " + std::to_string(number)));
    fs::last_write_time(name, now - std::chrono::hours(number == oldest ? 1000 : number));
  }
  std::map<std::string, std::string> before = FolderState();
  for (int save = 1; save <= 2; save++) {
    SCOPED_TRACE("save " + std::to_string(save));
    ASSERT_EQ(SaveBytes("QZT.cdd", SAVE_REPLACING, "save " + std::to_string(save)), SAVE_DONE);
    EXPECT_EQ(ReadFileBytes("QZT.cdd"), "save " + std::to_string(save));
    std::map<std::string, std::string> after = FolderState();
    before.erase("QZT.cdd" + EndBeside(oldest));
    before["QZT.cdd"] = after["QZT.cdd"];
    EXPECT_TRUE(after == before) << ListCurrentFolder();
  }
}

// What is not certainly a leftover of ours is never touched, however many names it holds:
// with nothing of ours among the names the save fails and says why.
TEST(PlatformFileSave, WhatIsNotOurLeftoverIsNeverTouched) {
  const int ours = 50;
  struct Row {
    const char *label;
    std::function<void(const std::string &name)> layOut;
    bool oneOfOurs;  // the number-th name a leftover of ours, the newest
  };
  std::vector<Row> rows = {
      {"folders", [](const std::string &name) { fs::create_directory(name); }, false},
      {"folders and one of ours", [](const std::string &name) { fs::create_directory(name); },
       true},
#ifdef _WIN32
      {"read-only files",
       [](const std::string &name) {
         ASSERT_TRUE(WriteFileBytes(name, "read-only"));
         SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_READONLY);
       },
       false},
#else
      {"links to another file",
       [](const std::string &name) { fs::create_symlink(fs::absolute("victim.txt"), name); },
       false},
      {"dangling links", [](const std::string &name) { fs::create_symlink("absent", name); },
       false},
      {"files with another name too",
       [](const std::string &name) { fs::create_hard_link("victim.txt", name); }, false},
#endif
  };
#ifndef _WIN32
  // Only root may give a file to another user.
  if (geteuid() == 0) {
    rows.push_back({"files of another user",
                    [](const std::string &name) {
                      ASSERT_TRUE(WriteFileBytes(name, "another's"));
                      ASSERT_EQ(chown(name.c_str(), 4242, 4242), 0);
                    },
                    false});
  }
#endif
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", "old"));
    ASSERT_TRUE(WriteFileBytes("victim.txt", "another file"));
    for (int number = 1; number <= FILE_SAVE_MOST_NAMES; number++) {
      const std::string name = "QZT.cdd" + EndBeside(number);
      if (row.oneOfOurs && number == ours) {
        ASSERT_TRUE(WriteFileBytes(name, "leftover"));
      } else {
        row.layOut(name);
      }
    }
    std::map<std::string, std::string> before = FolderState();
    SaveOutcome saved = SaveBytes("QZT.cdd", SAVE_REPLACING, "new");
    FileFailure cause = LastFileFailure();
    std::map<std::string, std::string> after = FolderState();
#ifdef _WIN32
    for (const auto &file : after) SetFileAttributesA(file.first.c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
    EXPECT_EQ(saved, row.oneOfOurs ? SAVE_DONE : SAVE_FAILED);
    EXPECT_EQ(cause, row.oneOfOurs ? FILE_FAILURE_NONE : FILE_FAILURE_NO_FREE_NAME);
    if (row.oneOfOurs) {
      before.erase("QZT.cdd" + EndBeside(ours));
      before["QZT.cdd"] = "new";
    }
    EXPECT_TRUE(after == before) << ListCurrentFolder();
  }
}

// A read-only file stays as it is, whatever runs the program: on Windows the attribute,
// natively a file with no write bit for anyone, which a root process is refused too.
#ifdef _WIN32
// Another program (an antivirus, a synchronisation) holds the file for a moment: the save
// tries again and puts its file in place once the hold ends, here after the second refusal.
HANDLE momentaryHold = INVALID_HANDLE_VALUE;
int replaceTries = 0;
void EndTheHoldAtTheThirdTry(FileStep step, const char *) {
  if (step != FILE_STEP_REPLACE || ++replaceTries != 3) return;
  CloseHandle(momentaryHold);
  momentaryHold = INVALID_HANDLE_VALUE;
}

TEST(PlatformFileSave, AReplacementRefusedForAMomentIsTriedAgain) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", "old"));
  momentaryHold = CreateFileA("QZT.cdd", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
  ASSERT_NE(momentaryHold, INVALID_HANDLE_VALUE);
  replaceTries = 0;
  WatchFileSteps(EndTheHoldAtTheThirdTry);
  SaveOutcome saved = SaveBytes("QZT.cdd", SAVE_REPLACING, "new");
  ClearFileFaults();
  if (momentaryHold != INVALID_HANDLE_VALUE) CloseHandle(momentaryHold);
  EXPECT_EQ(saved, SAVE_DONE);
  EXPECT_EQ(replaceTries, 3);
  EXPECT_EQ(ReadFileBytes("QZT.cdd"), "new");
  EXPECT_EQ(ListCurrentFolder(), "QZT.cdd");
}
#endif

// Another program puts a file of its own under the name beside between the write and the
// replacement: that file is never put in place nor removed, and the save fails.
std::string swappedBeside;
void SwapTheFileBeside(FileStep step, const char *) {
  if (step != FILE_STEP_REPLACE || !swappedBeside.empty()) return;
  swappedBeside = "QZT.cdd.tmp";
  ASSERT_TRUE(fs::remove(swappedBeside));
  ASSERT_TRUE(WriteFileBytes(swappedBeside, "another program's"));
}

TEST(PlatformFileSave, AFileBesideSwappedBeforeTheReplacementIsLeftAlone) {
  for (SaveForm form : {SAVE_REPLACING, SAVE_NEW_NAME}) {
    SCOPED_TRACE(form == SAVE_REPLACING ? "replacing" : "new name");
    ScratchFolder folder;
    if (form == SAVE_REPLACING) {
      ASSERT_TRUE(WriteFileBytes("QZT.cdd", "old"));
    }
    swappedBeside.clear();
    WatchFileSteps(SwapTheFileBeside);
    SaveOutcome saved = SaveBytes("QZT.cdd", form, "new");
    ClearFileFaults();
    EXPECT_EQ(saved, SAVE_FAILED);
    EXPECT_EQ(ReadFileBytes("QZT.cdd.tmp"), "another program's");
    EXPECT_EQ(PathExists("QZT.cdd"), form == SAVE_REPLACING);
    if (form == SAVE_REPLACING) {
      EXPECT_EQ(ReadFileBytes("QZT.cdd"), "old");
    }
  }
}

// The new bytes would take one name; the others would go on showing the old ones.
TEST(PlatformFileSave, AFileOfSeveralNamesRefusesTheReplacement) {
  ScratchFolder folder;
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", "old"));
#ifdef _WIN32
  ASSERT_TRUE(CreateHardLinkA("second.cdd", "QZT.cdd", NULL));
#else
  ASSERT_EQ(link("QZT.cdd", "second.cdd"), 0);
#endif
  EXPECT_EQ(SaveBytes("QZT.cdd", SAVE_REPLACING, "new"), SAVE_FAILED);
  EXPECT_EQ(LastFileFailure(), FILE_FAILURE_SEVERAL_NAMES);
  EXPECT_EQ(ReadFileBytes("QZT.cdd"), "old");
  EXPECT_EQ(ReadFileBytes("second.cdd"), "old");
  EXPECT_EQ(ListCurrentFolder(), "QZT.cdd second.cdd");
  // A copy under a new name is no replacement: the original's names are left as they are.
  EXPECT_EQ(SaveBytes("QZT.cdd.bak", SAVE_NEW_NAME, "old"), SAVE_DONE);
}

TEST(PlatformFileSave, AReadOnlyFileRefusesTheSave) {
  struct Row {
    const char *label;
    unsigned mode;  // natively; on Windows, any mode without a write bit is the attribute
    bool refused;
  } rows[] = {
      {"read for all", 0444, true},
      {"read for its owner", 0400, true},
      {"read and run", 0555, true},
      {"written by its owner", 0644, false},
      {"written by its group only", 0460, false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    ScratchFolder folder;
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", "old"));
#ifdef _WIN32
    bool writable = (row.mode & 0222) != 0;
    if (writable && (row.mode & 0200) == 0) continue;  // Windows has no such file
    ASSERT_TRUE(
        SetFileAttributesA("QZT.cdd", writable ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY));
#else
    ASSERT_EQ(chmod("QZT.cdd", row.mode), 0);
#endif
    SaveOutcome saved = SaveBytes("QZT.cdd", SAVE_REPLACING, "new");
    FileFailure cause = LastFileFailure();
#ifdef _WIN32
    SetFileAttributesA("QZT.cdd", FILE_ATTRIBUTE_NORMAL);
#endif
    EXPECT_EQ(saved, row.refused ? SAVE_FAILED : SAVE_DONE);
    EXPECT_EQ(cause, row.refused ? FILE_FAILURE_READ_ONLY : FILE_FAILURE_NONE);
    EXPECT_EQ(ReadFileBytes("QZT.cdd"), row.refused ? "old" : "new");
    EXPECT_EQ(ListCurrentFolder(), "QZT.cdd");
  }
}

TEST(PlatformFileSave, ANewNameIsTakenOnlyWhereNothingIs) {
  ScratchFolder folder;
  EXPECT_EQ(SaveBytes("copy.cdd", SAVE_NEW_NAME, "first"), SAVE_DONE);
  EXPECT_EQ(SaveBytes("copy.cdd", SAVE_NEW_NAME, "second"), SAVE_NAME_TAKEN);
  EXPECT_EQ(ReadFileBytes("copy.cdd"), "first");
  EXPECT_EQ(ListCurrentFolder(), "copy.cdd");
}

TEST(PlatformFileSave, SomethingOtherThanAPlainFileIsNeverReplaced) {
  ScratchFolder folder;
  fs::create_directory("folder.cdd");
  EXPECT_EQ(SaveBytes("folder.cdd", SAVE_REPLACING, "new"), SAVE_FAILED);
  EXPECT_EQ(LastFileFailure(), FILE_FAILURE_NOT_A_FILE);
  EXPECT_TRUE(fs::is_directory("folder.cdd"));
  EXPECT_EQ(ListCurrentFolder(), "folder.cdd");
}

// Links are made and read on the Unix side: under Wine too, where links are followed as
// natively.
TEST(PlatformFileSave, FollowsAChainOfRelativeLinksToTheFileItNames) {
  ScratchFolder folder;
  for (const char *name : {"sub", "mid", "real"}) fs::create_directory(name);
  ASSERT_TRUE(WriteFileBytes("real/QZT.cdd", "old"));
  ASSERT_TRUE(MakeUnixLink("../real/QZT.cdd", "mid/link"));
  ASSERT_TRUE(MakeUnixLink("../mid/link", "sub/QZT.cdd"));
  EXPECT_EQ(SaveBytes("sub/QZT.cdd", SAVE_REPLACING, "new"), SAVE_DONE);
  EXPECT_EQ(ReadFileBytes("real/QZT.cdd"), "new");
  EXPECT_EQ(UnixLinkTarget("sub/QZT.cdd"), "../mid/link");
  EXPECT_EQ(UnixLinkTarget("mid/link"), "../real/QZT.cdd");
  EXPECT_EQ(FolderNames("real").size(), 1u);
}

TEST(PlatformFileSave, ADanglingLinkGetsTheFileItNamesAndALoopNothing) {
  ScratchFolder folder;
  ASSERT_TRUE(MakeUnixLink("target.cdd", "QZT.cdd"));
  EXPECT_EQ(SaveBytes("QZT.cdd", SAVE_REPLACING, "new"), SAVE_DONE);
  EXPECT_EQ(ReadFileBytes("target.cdd"), "new");
  EXPECT_EQ(UnixLinkTarget("QZT.cdd"), "target.cdd");

  ASSERT_TRUE(MakeUnixLink("b", "a"));
  ASSERT_TRUE(MakeUnixLink("a", "b"));
  EXPECT_EQ(SaveBytes("a", SAVE_REPLACING, "new"), SAVE_FAILED);
  EXPECT_EQ(ListCurrentFolderUnixSide(), "QZT.cdd a b target.cdd");
}

TEST(PlatformFileSave, ANewNameHeldByADanglingLinkIsTaken) {
  ScratchFolder folder;
  ASSERT_TRUE(MakeUnixLink("absent", "copy.cdd"));
  EXPECT_EQ(SaveBytes("copy.cdd", SAVE_NEW_NAME, "copy"), SAVE_NAME_TAKEN);
  EXPECT_EQ(UnixLinkTarget("copy.cdd"), "absent");
  EXPECT_EQ(ListCurrentFolderUnixSide(), "copy.cdd");
}

TEST(PlatformFileSave, AFifoIsNeverReplaced) {
  ScratchFolder folder;
  ASSERT_TRUE(MakeUnixFifo("pipe.cdd"));
  EXPECT_EQ(SaveBytes("pipe.cdd", SAVE_REPLACING, "new"), SAVE_FAILED);
#ifndef _WIN32
  // Windows knows no named pipe in a folder: under Wine its cause is only that the save failed.
  EXPECT_EQ(LastFileFailure(), FILE_FAILURE_NOT_A_FILE);
#endif
  EXPECT_EQ(UnixSideOf("pipe.cdd").type, kUnixFifo);
  EXPECT_EQ(ListCurrentFolderUnixSide(), "pipe.cdd");
}

#ifndef _WIN32

// A copy to a file system that keeps no extended attribute (ramfs, which root mounts): the
// user's attributes cannot follow and do not stop it, but an ACL that cannot follow refuses it,
// as the permission bits alone would give other rights.
TEST(PlatformFileSave, ACopyWhereNoAttributeIsKeptRefusesOnlyToLoseAnAcl) {
  ScratchFolder folder;
  SmallDisk disk("elsewhere", 0, "ramfs");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a ramfs here (needs root): " << disk.why();
  ASSERT_TRUE(WriteFileBytes("noted.cdd", "noted"));
  ASSERT_TRUE(SetUnixAttribute("noted.cdd", "user.korvalith.note", "lent"));
  ASSERT_TRUE(WriteFileBytes("shared.cdd", "shared"));
  ASSERT_TRUE(SetUnixAttribute("shared.cdd", kAclAttribute, AclGivingAnotherUser()));

  EXPECT_EQ(SaveBytes("elsewhere/noted.cdd", SAVE_NEW_NAME, "noted", "noted.cdd"), SAVE_DONE);
  EXPECT_EQ(ReadFileBytes("elsewhere/noted.cdd"), "noted");
  EXPECT_EQ(SaveBytes("elsewhere/shared.cdd", SAVE_NEW_NAME, "shared", "shared.cdd"), SAVE_FAILED);
  EXPECT_EQ(FolderNames("elsewhere"), std::vector<std::string>{"noted.cdd"});
}

TEST(PlatformFileSave, AFirstFileGetsTheUsualModeUnderTheUmask) {
  ScratchFolder folder;
  mode_t previous = umask(027);
  SaveOutcome saved = SaveBytes("QZT.cdd", SAVE_REPLACING, "first");
  umask(previous);
  ASSERT_EQ(saved, SAVE_DONE);
  struct stat info;
  ASSERT_EQ(stat("QZT.cdd", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

#endif

}  // namespace
