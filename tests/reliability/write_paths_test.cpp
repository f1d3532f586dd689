// Every write path of the program and of korvalith-cdd against what may stand in its way: a
// file or a link at the names beside its files, the file it replaces a link, its permissions,
// another writer at the same moment, a folder where nothing can be written. Whatever stands
// there stays as it was, the file that changes is the one that the user named, with its
// permissions, and nothing is left beside it.
#include <gtest/gtest.h>
#include <string.h>
#include <time.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "catalogue.h"
#include "catalogue_fixture.h"
#include "cdd_fixture.h"
#include "cdd_in_process.h"
#include "data_file.h"
#include "file_ops.h"
#include "test_support.h"

#ifdef _WIN32
#include <windows.h>

#include "program_files.h"
#include "settings.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Copies made by a run that starts now are named within this many seconds.
const int kSecondsAllowed = 120;

// An earlier export as it was written, which the export may write over.
const char kOldCsv[] =
    "\xef\xbb\xbfNom du CD;Description;Capacité en Mo;Marque;Type;Contenu;Emprunteur;Prêteur;"
    "Emprunté le;Prêté le;À moi\r\nAncien;;;;;;;;;;oui\r\n";
const char kOldSettings[] = "[POSITION]\r\nPosX=7\r\nPosY=8\r\n[CONFIG]\r\nDataCD=old.cdd\r\n";
const char kInTheWay[] = "the user's notes";
const char kVictim[] = "a file that a link names";

std::vector<CdRecord> ExitSaveRecords(void) {
  return {MakeRecord(1, 0, TextsFor("saved at exit")), MakeRecord(1, 1, TextsFor("second"))};
}

// Every path's input files, in one layout.
void LayOutInputs(void) {
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", SmallCatalogue()));
  ASSERT_TRUE(WriteFileBytes("abime.cdd", SmallCatalogue() + "tail"));
  ASSERT_TRUE(WriteFileBytes("n.csv", CsvHeader() + "Nouveau;;;;;;;;;;oui\r\n"));
  ASSERT_TRUE(WriteFileBytes("liste.csv", kOldCsv));
  ASSERT_TRUE(WriteFileBytes("QZT.ini", kOldSettings));
  fs::create_directory("copies");
}

std::string Stamp(time_t when) {
  char stamp[32];
  strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", localtime(&when));
  return stamp;
}

// The names that a backup started now may give its copy first.
std::vector<std::string> BackupNames(void) {
  std::vector<std::string> names;
  time_t now = time(NULL);
  for (time_t t = now; t <= now + kSecondsAllowed; t++) {
    names.push_back("copies/QZT-" + Stamp(t) + ".cdd");
  }
  return names;
}

struct WritePath {
  const char *label;
  std::string replaced;    // the file that it replaces; empty when it only makes copies
  std::string copied;      // the file that it copies first; empty when none
  std::string copyFolder;  // where its copies go
  std::function<std::vector<std::string>()> copyNames;  // the names its copy may take first
  std::function<bool()> run;
};

std::vector<WritePath> WritePaths(void) {
  auto none = [] { return std::vector<std::string>(); };
  std::vector<WritePath> paths = {
      {"exit save", "QZT.cdd", "", ".", none,
       [] {
         StoreRecords(ExitSaveRecords());
         return SaveCatalogueTo("QZT.cdd") == 1;
       }},
      {"export", "liste.csv", "", ".", none,
       [] {
         return RunCddInProcess({"export", "QZT.cdd", "liste.csv"}) == 0;
       }},
      {"import", "QZT.cdd", "", ".", none,
       [] {
         return RunCddInProcess({"import", "n.csv", "QZT.cdd"}) == 0;
       }},
      {"repair and its copy", "abime.cdd", "abime.cdd", ".",
       [] { return std::vector<std::string>{"abime.cdd.bak"}; },
       [] {
         return RunCddInProcess({"check", "--repair", "abime.cdd"}) == 0;
       }},
      {"backup", "", "QZT.cdd", "copies", BackupNames,
       [] {
         return RunCddInProcess({"backup", "QZT.cdd", "copies"}) == 0;
       }},
  };
#ifdef _WIN32
  paths.push_back({"settings", "QZT.ini", "", ".", none, [] {
                     mainWindow = NULL;
                     settingsFileUnread = 0;
                     strcpy(dataFileName, "cat.cdd");
                     SaveSettings();
                     return SettingsFileMismatch(ReadFileBytes("QZT.ini"), 0, 0, "cat.cdd") == "";
                   }});
#endif
  return paths;
}

// The names beside a path's files that its writes may take first.
std::vector<std::string> BesideNames(const WritePath &path) {
  std::vector<std::string> names;
  std::vector<std::string> files = path.copyNames();
  if (!path.replaced.empty()) files.push_back(path.replaced);
  for (const std::string &file : files) {
    names.push_back(file + ".tmp");
    names.push_back(file + ".2.tmp");
  }
  return names;
}

// A folder's files and their bytes, or where a link points; the folder of copies included.
std::map<std::string, std::string> FolderState(void) {
  std::map<std::string, std::string> state;
  for (const char *folder : {".", "copies", "real"}) {
    std::error_code missing;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder, missing)) {
      std::string name = (std::string(folder) == "." ? "" : std::string(folder) + "/") +
                         entry.path().filename().string();
      if (entry.is_symlink()) {
        state[name] = "-> " + fs::read_symlink(entry.path()).string();
      } else if (entry.is_regular_file()) {
        state[name] = ReadFileBytes(name);
      }
    }
  }
  return state;
}

// What the folder holds after a run with nothing in the way.
struct Reference {
  std::string replacedBytes;  // the replaced file's new bytes
  size_t copies;              // the new files it made
};

Reference ReferenceRun(const WritePath &path) {
  ScratchFolder folder;
  LayOutInputs();
  std::map<std::string, std::string> before = FolderState();
  EXPECT_TRUE(path.run()) << path.label << " fails with nothing in the way";
  std::map<std::string, std::string> after = FolderState();
  return {path.replaced.empty() ? "" : after[path.replaced], after.size() - before.size()};
}

// What a case lays in the way of a path, and what must hold of the result besides the common
// checks: the added names are the copies that the run made.
using Check = std::function<void(const WritePath &, const std::vector<std::string> &added)>;
struct Obstacle {
  const char *label;
  std::function<void(const WritePath &)> layOut;
  Check check;
  int runs;          // how many runs of the path end in place: 2 with another writer at once
  bool linkedPlace;  // the replaced file is a link to real/ and the file there changes
};

void NoCheck(const WritePath &, const std::vector<std::string> &) {}

void PutFilesBeside(const WritePath &path, size_t howMany) {
  std::vector<std::string> names = BesideNames(path);
  for (size_t i = 0; i < names.size(); i++) {
    if (i % 2 >= howMany) continue;
    ASSERT_TRUE(WriteFileBytes(names[i], kInTheWay));
  }
}

// Another writer of the same path runs whole just before the first gives its file a name.
bool anotherWriterDone;
std::function<bool()> anotherWriter;
void RunAnotherWriter(FileStep step, const char *) {
  if (step != FILE_STEP_REPLACE || anotherWriterDone) return;
  anotherWriterDone = true;
  EXPECT_TRUE(anotherWriter()) << "the other writer failed";
}

#ifdef _WIN32

void AddHiddenObstacle(std::vector<Obstacle> *obstacles) {
  auto hidden = [](const std::string &name) {
    DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
  };
  obstacles->push_back({"a hidden file",
                        [](const WritePath &p) {
                          for (const std::string &name : {p.replaced, p.copied}) {
                            if (name.empty()) continue;
                            ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_HIDDEN));
                          }
                        },
                        [=](const WritePath &p, const std::vector<std::string> &added) {
                          std::vector<std::string> changed = added;
                          if (!p.replaced.empty()) changed.push_back(p.replaced);
                          for (const std::string &name : changed) {
                            EXPECT_TRUE(hidden(name)) << name;
                          }
                        },
                        1, false});
}

#else

void LinkBeside(const WritePath &path, const std::string &target) {
  for (const std::string &name : BesideNames(path)) {
    ASSERT_EQ(symlink(target.c_str(), name.c_str()), 0) << name;
  }
}

void AddLinkObstacles(std::vector<Obstacle> *obstacles) {
  obstacles->push_back({"a link to a file at the names beside",
                        [](const WritePath &p) {
                          ASSERT_TRUE(WriteFileBytes("victim.txt", kVictim));
                          LinkBeside(p, fs::absolute("victim.txt").string());
                        },
                        NoCheck, 1, false});
  obstacles->push_back({"a dangling link at the names beside",
                        [](const WritePath &p) { LinkBeside(p, fs::absolute("absent").string()); },
                        [](const WritePath &, const std::vector<std::string> &) {
                          EXPECT_FALSE(PathExists("absent"));
                        },
                        1, false});
  obstacles->push_back({"the replaced file a link to another folder",
                        [](const WritePath &p) {
                          if (p.replaced.empty()) return;
                          fs::create_directory("real");
                          fs::rename(p.replaced, "real/" + p.replaced);
                          fs::create_symlink("real/" + p.replaced, p.replaced);
                        },
                        NoCheck, 1, true});
}

// The mode, owner and group of the replaced file and of the copied one, which the new file and
// the copies must keep.
void AddModeObstacle(std::vector<Obstacle> *obstacles, const char *label, mode_t mode, uid_t owner,
                     gid_t group) {
  auto give = [=](const std::string &name) {
    if (name.empty()) return;
    ASSERT_EQ(chmod(name.c_str(), mode), 0);
    if (owner == static_cast<uid_t>(-1)) return;
    ASSERT_EQ(chown(name.c_str(), owner, group), 0);
  };
  auto kept = [=](const std::string &name) {
    struct stat info;
    ASSERT_EQ(stat(name.c_str(), &info), 0) << name;
    EXPECT_EQ(info.st_mode & 07777, mode) << name;
    if (owner == static_cast<uid_t>(-1)) return;
    EXPECT_EQ(info.st_uid, owner) << name;
    EXPECT_EQ(info.st_gid, group) << name;
  };
  obstacles->push_back({label,
                        [=](const WritePath &p) {
                          give(p.replaced);
                          give(p.copied);
                        },
                        [=](const WritePath &p, const std::vector<std::string> &added) {
                          if (!p.replaced.empty()) kept(p.replaced);
                          for (const std::string &name : added) kept(name);
                        },
                        1, false});
}

#endif

std::vector<Obstacle> Obstacles(void) {
  std::vector<Obstacle> obstacles = {
      {"nothing in the way", [](const WritePath &) {}, NoCheck, 1, false},
      {"a file at the first name beside", [](const WritePath &p) { PutFilesBeside(p, 1); }, NoCheck,
       1, false},
      {"files at the first two names beside", [](const WritePath &p) { PutFilesBeside(p, 2); },
       NoCheck, 1, false},
      {"another writer at the same moment",
       [](const WritePath &p) {
         anotherWriterDone = false;
         anotherWriter = p.run;
         WatchFileSteps(RunAnotherWriter);
       },
       [](const WritePath &, const std::vector<std::string> &) { EXPECT_TRUE(anotherWriterDone); },
       2, false},
  };
#ifdef _WIN32
  AddHiddenObstacle(&obstacles);
#else
  AddLinkObstacles(&obstacles);
  const uid_t anyOwner = static_cast<uid_t>(-1);
  AddModeObstacle(&obstacles, "mode 600", 0600, anyOwner, 0);
  AddModeObstacle(&obstacles, "mode 640", 0640, anyOwner, 0);
  AddModeObstacle(&obstacles, "mode 644", 0644, anyOwner, 0);
  // Only root may give a file to another user; an ordinary user's files stay the user's.
  if (geteuid() == 0) AddModeObstacle(&obstacles, "another owner and group", 0640, 4242, 4343);
#endif
  return obstacles;
}

// The names that the run added to the folder, against the state before it.
std::vector<std::string> AddedNames(const std::map<std::string, std::string> &before,
                                    const std::map<std::string, std::string> &after) {
  std::vector<std::string> added;
  for (const auto &file : after) {
    if (before.count(file.first) == 0) added.push_back(file.first);
  }
  return added;
}

TEST(ReliabilityWritePaths, WhatStandsInTheWayStaysAndTheNamedFileChanges) {
  for (const WritePath &path : WritePaths()) {
    const Reference reference = ReferenceRun(path);
    for (const Obstacle &obstacle : Obstacles()) {
      SCOPED_TRACE(std::string(path.label) + ", " + obstacle.label);
      ScratchFolder folder;
      LayOutInputs();
      const std::string original = path.copied.empty() ? "" : ReadFileBytes(path.copied);
      obstacle.layOut(path);
      const std::string changing =
          obstacle.linkedPlace && !path.replaced.empty() ? "real/" + path.replaced : path.replaced;
      const std::map<std::string, std::string> before = FolderState();
      bool done = path.run();
      ClearFileFaults();
      ASSERT_TRUE(done);
      const std::map<std::string, std::string> after = FolderState();
      for (const auto &file : before) {
        if (file.first == changing) continue;
        EXPECT_TRUE(after.count(file.first) == 1 && after.at(file.first) == file.second)
            << file.first << " changed";
      }
      if (!changing.empty()) {
        EXPECT_TRUE(after.count(changing) == 1 && after.at(changing) == reference.replacedBytes)
            << changing << " is not the new file";
      }
      std::vector<std::string> added = AddedNames(before, after);
      EXPECT_EQ(added.size(), reference.copies * obstacle.runs);
      // With another writer, the later copy is of the file as the other writer left it.
      int copiesOfTheOriginal = 0;
      for (const std::string &name : added) {
        bool ofTheOriginal = after.at(name) == original;
        copiesOfTheOriginal += ofTheOriginal;
        EXPECT_TRUE(ofTheOriginal ||
                    (obstacle.runs > 1 && after.at(name) == reference.replacedBytes))
            << name << " is not a copy of " << path.copied;
      }
      EXPECT_TRUE(added.empty() || copiesOfTheOriginal >= 1);
      obstacle.check(path, added);
    }
  }
}

#ifndef _WIN32
// Permissions mean nothing to root: the test command runs this case as the user nobody.
TEST(ReliabilityWritePathsUnprivileged, AFolderWhereNothingCanBeWrittenLosesNothing) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes through permissions; run again as nobody";
  for (const WritePath &path : WritePaths()) {
    SCOPED_TRACE(path.label);
    ScratchFolder folder;
    LayOutInputs();
    const std::string locked = path.replaced.empty() ? path.copyFolder : ".";
    const std::map<std::string, std::string> before = FolderState();
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    bool done = path.run();
    chmod(locked.c_str(), 0755);
    EXPECT_FALSE(done);
    EXPECT_TRUE(FolderState() == before);
  }
}
#endif

}  // namespace
