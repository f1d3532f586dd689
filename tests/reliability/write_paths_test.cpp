// Every write path of the program and of korvalith-cdd against what may stand in its way: a
// file or a link at the names beside its files, the file it replaces a link, its permissions,
// owner, group, ACL and attributes, another writer at the same moment, a folder where nothing
// can be written. Whatever stands there stays as it was, the file that changes is the one that
// the user named, with its permissions, and nothing is left beside it.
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
#include "unix_side.h"

#ifdef _WIN32
#include <windows.h>

#include "program_files.h"
#include "settings.h"
#else
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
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
    for (const std::string &leaf : FolderNamesUnixSide(folder)) {
      std::string name = (std::string(folder) == "." ? "" : std::string(folder) + "/") + leaf;
      std::string target = UnixLinkTarget(name);
      std::error_code missing;
      if (!target.empty()) {
        state[name] = "-> " + target;
      } else if (fs::is_regular_file(name, missing)) {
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
  // Runs the path as another user; empty for the test's own.
  std::function<bool(const std::function<bool()> &)> runAs;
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

// Gives the replaced file and the copied one what an obstacle below lays on them, which the
// new file and the copies must keep.
void GiveBoth(const WritePath &path, const std::function<void(const std::string &)> &give) {
  for (const std::string &name : {path.replaced, path.copied}) {
    if (!name.empty()) give(name);
  }
}

// The replaced file and the copies that the run made.
void CheckChanged(const WritePath &path, const std::vector<std::string> &added,
                  const std::function<void(const std::string &)> &kept) {
  if (!path.replaced.empty()) kept(path.replaced);
  for (const std::string &name : added) kept(name);
}

#ifdef _WIN32

void AddHiddenObstacle(std::vector<Obstacle> *obstacles) {
  auto hidden = [](const std::string &name) {
    DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
  };
  obstacles->push_back({"a hidden file",
                        [](const WritePath &p) {
                          GiveBoth(p, [](const std::string &name) {
                            ASSERT_TRUE(SetFileAttributesA(name.c_str(), FILE_ATTRIBUTE_HIDDEN));
                          });
                        },
                        [=](const WritePath &p, const std::vector<std::string> &added) {
                          CheckChanged(p, added, [=](const std::string &name) {
                            EXPECT_TRUE(hidden(name)) << name;
                          });
                        },
                        1, false, nullptr});
}

#endif

void LinkBeside(const WritePath &path, const std::string &target) {
  for (const std::string &name : BesideNames(path)) {
    ASSERT_TRUE(MakeUnixLink(target, name)) << name;
  }
}

void AddLinkObstacles(std::vector<Obstacle> *obstacles) {
  obstacles->push_back({"a link to a file at the names beside",
                        [](const WritePath &p) {
                          ASSERT_TRUE(WriteFileBytes("victim.txt", kVictim));
                          LinkBeside(p, UnixNameOfPath(fs::absolute("victim.txt").string()));
                        },
                        NoCheck, 1, false, nullptr});
  obstacles->push_back(
      {"a dangling link at the names beside",
       [](const WritePath &p) { LinkBeside(p, UnixNameOfPath(fs::absolute("absent").string())); },
       [](const WritePath &, const std::vector<std::string> &) {
         EXPECT_FALSE(PathExists("absent"));
       },
       1, false, nullptr});
  obstacles->push_back({"the replaced file a link to another folder",
                        [](const WritePath &p) {
                          if (p.replaced.empty()) return;
                          fs::create_directory("real");
                          fs::rename(p.replaced, "real/" + p.replaced);
                          ASSERT_TRUE(MakeUnixLink("real/" + p.replaced, p.replaced));
                        },
                        NoCheck, 1, true, nullptr});
}

// The mode, owner and group of the replaced file and of the copied one, which the new file and
// the copies must keep.
void AddModeObstacle(std::vector<Obstacle> *obstacles, const char *label, unsigned mode,
                     unsigned owner, unsigned group) {
  const unsigned anyOwner = static_cast<unsigned>(-1);
  obstacles->push_back({label,
                        [=](const WritePath &p) {
                          GiveBoth(p, [=](const std::string &name) {
                            ASSERT_TRUE(SetUnixMode(name, mode)) << name;
                            if (owner == anyOwner) return;
                            ASSERT_TRUE(SetUnixOwner(name, owner, group)) << name;
                          });
                        },
                        [=](const WritePath &p, const std::vector<std::string> &added) {
                          CheckChanged(p, added, [=](const std::string &name) {
                            UnixSide side = UnixSideOf(name);
                            ASSERT_TRUE(side.exists) << name;
                            EXPECT_EQ(side.mode, mode) << name;
                            if (owner == anyOwner) return;
                            EXPECT_EQ(side.owner, owner) << name;
                            EXPECT_EQ(side.group, group) << name;
                          });
                        },
                        1, false, nullptr});
}

// An extended attribute of the replaced file and of the copied one, set after the mode, which
// the new file and the copies must keep, with the mode that it leaves.
void AddAttributeObstacle(std::vector<Obstacle> *obstacles, const char *label,
                          const std::string &attribute, const std::string &value, unsigned mode) {
  obstacles->push_back({label,
                        [=](const WritePath &p) {
                          GiveBoth(p, [=](const std::string &name) {
                            ASSERT_TRUE(SetUnixMode(name, mode)) << name;
                            ASSERT_TRUE(SetUnixAttribute(name, attribute, value)) << name;
                          });
                        },
                        [=](const WritePath &p, const std::vector<std::string> &added) {
                          CheckChanged(p, added, [=](const std::string &name) {
                            EXPECT_EQ(UnixAttribute(name, attribute), value) << name;
                            EXPECT_EQ(UnixSideOf(name).mode, mode) << name;
                          });
                        },
                        1, false, nullptr});
}

// A folder whose ACL for new files gives another user rights, beside files that have no ACL of
// their own: the new file and the copies have none either, as the files that they replace.
void AddFolderAclObstacle(std::vector<Obstacle> *obstacles) {
  obstacles->push_back(
      {"the folders' ACL for new files, files without one",
       [](const WritePath &) {
         for (const char *folder : {".", "copies"}) {
           ASSERT_TRUE(SetUnixAttribute(folder, "system.posix_acl_default", AclGivingAnotherUser()))
               << folder;
         }
       },
       [](const WritePath &p, const std::vector<std::string> &added) {
         CheckChanged(p, added, [](const std::string &name) {
           EXPECT_EQ(UnixAttribute(name, kAclAttribute), "(none)") << name;
         });
       },
       1, false, nullptr});
}

#ifndef _WIN32

// Runs the path as the user nobody, in a child process of the test's, whose folders it then
// owns.
bool RunAsNobody(const std::function<bool()> &run) {
  struct passwd *nobody = getpwnam("nobody");
  if (nobody == NULL) return false;
  pid_t child = fork();
  if (child == 0) {
    bool become =
        setgroups(0, NULL) == 0 && setgid(nobody->pw_gid) == 0 && setuid(nobody->pw_uid) == 0;
    _exit(become && run() ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// A file of nobody's in root's group, which nobody is not in, of mode 640 and maybe with an
// ACL, saved by nobody: the new file cannot keep the group, so it gets nobody's own, and with it
// none of the old group's rights: a mode of 600, or an ACL whose entry for the file's group
// gives nothing.
void AddSavedByAnotherUserObstacle(std::vector<Obstacle> *obstacles, const char *label,
                                   const std::string &acl) {
  struct passwd *nobody = getpwnam("nobody");
  if (geteuid() != 0 || nobody == NULL) return;
  const uid_t user = nobody->pw_uid;
  const gid_t ownGroup = nobody->pw_gid;
  const unsigned mode = acl.empty() ? 0600 : 0660;
  obstacles->push_back({label,
                        [=](const WritePath &p) {
                          for (const char *folder : {".", "copies"}) {
                            ASSERT_EQ(chown(folder, user, ownGroup), 0) << folder;
                          }
                          GiveBoth(p, [=](const std::string &name) {
                            ASSERT_EQ(chown(name.c_str(), user, 0), 0) << name;
                            ASSERT_EQ(chmod(name.c_str(), 0640), 0) << name;
                            if (acl.empty()) return;
                            ASSERT_TRUE(SetUnixAttribute(name, kAclAttribute, acl)) << name;
                          });
                        },
                        [=](const WritePath &p, const std::vector<std::string> &added) {
                          CheckChanged(p, added, [=](const std::string &name) {
                            UnixSide side = UnixSideOf(name);
                            EXPECT_EQ(side.mode, mode) << name;
                            EXPECT_EQ(side.owner, user) << name;
                            EXPECT_EQ(side.group, ownGroup) << name;
                            if (acl.empty()) return;
                            EXPECT_EQ(UnixAttribute(name, kAclAttribute), AclGivingAnotherUser(0))
                                << name;
                          });
                        },
                        1, false, RunAsNobody});
}

#endif

std::vector<Obstacle> Obstacles(void) {
  std::vector<Obstacle> obstacles = {
      {"nothing in the way", [](const WritePath &) {}, NoCheck, 1, false, nullptr},
      {"a file at the first name beside", [](const WritePath &p) { PutFilesBeside(p, 1); }, NoCheck,
       1, false, nullptr},
      {"files at the first two names beside", [](const WritePath &p) { PutFilesBeside(p, 2); },
       NoCheck, 1, false, nullptr},
      {"another writer at the same moment",
       [](const WritePath &p) {
         anotherWriterDone = false;
         anotherWriter = p.run;
         WatchFileSteps(RunAnotherWriter);
       },
       [](const WritePath &, const std::vector<std::string> &) { EXPECT_TRUE(anotherWriterDone); },
       2, false, nullptr},
  };
#ifdef _WIN32
  AddHiddenObstacle(&obstacles);
#else
  AddSavedByAnotherUserObstacle(
      &obstacles, "a file of nobody's in root's group, of mode 640, saved by nobody", "");
  AddSavedByAnotherUserObstacle(&obstacles, "the same with an ACL", AclGivingAnotherUser());
#endif
  AddLinkObstacles(&obstacles);
  const unsigned anyOwner = static_cast<unsigned>(-1);
  AddModeObstacle(&obstacles, "mode 600", 0600, anyOwner, 0);
  AddModeObstacle(&obstacles, "mode 640", 0640, anyOwner, 0);
  AddModeObstacle(&obstacles, "mode 644", 0644, anyOwner, 0);
  // Only root may give a file to another user; an ordinary user's files stay the user's.
  if (UnixUser() == 0) AddModeObstacle(&obstacles, "another owner and group", 0640, 4242, 4343);
  AddAttributeObstacle(&obstacles, "an attribute of the user's", "user.korvalith.note",
                       "pr\xeat\xe9 \xe0 Marc", 0640);
  AddAttributeObstacle(&obstacles, "Wine's hidden flag", "user.DOSATTRIB", "0x2", 0644);
  AddAttributeObstacle(&obstacles, "an ACL giving another user rights", kAclAttribute,
                       AclGivingAnotherUser(), 0660);
  AddFolderAclObstacle(&obstacles);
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
      bool done = obstacle.runAs ? obstacle.runAs(path.run) : path.run();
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

// A hundred leftovers of earlier saves at the names beside each file that a path writes stop
// none of its writes: of each hundred, one at most is reused, the others stay as they were.
TEST(ReliabilityWritePaths, AHundredLeftoversBesideStopNoWrite) {
  const int leftovers = 100;
  for (const WritePath &path : WritePaths()) {
    std::vector<std::string> written = path.copyNames();
    if (written.size() > 1) continue;  // dated copies: any of a hundred names may be the one
    if (!path.replaced.empty()) written.push_back(path.replaced);
    const Reference reference = ReferenceRun(path);
    SCOPED_TRACE(path.label);
    ScratchFolder folder;
    LayOutInputs();
    for (const std::string &file : written) {
      for (int number = 1; number <= leftovers; number++) {
        std::string name = file + (number == 1 ? "" : "." + std::to_string(number)) + ".tmp";
        ASSERT_TRUE(WriteFileBytes(name, "leftover of an earlier save"));
      }
    }
    const std::map<std::string, std::string> before = FolderState();
    ASSERT_TRUE(path.run());
    const std::map<std::string, std::string> after = FolderState();
    size_t gone = 0;
    for (const auto &file : before) {
      if (file.first == path.replaced) continue;
      bool kept = after.count(file.first) == 1 && after.at(file.first) == file.second;
      EXPECT_TRUE(kept || file.second == "leftover of an earlier save") << file.first;
      gone += !kept;
    }
    EXPECT_LE(gone, written.size());
    if (!path.replaced.empty()) {
      EXPECT_TRUE(after.at(path.replaced) == reference.replacedBytes);
    }
    EXPECT_EQ(after.size() + gone, before.size() + reference.copies);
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
