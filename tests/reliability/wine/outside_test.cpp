// Cases that need help from outside Wine, given by the script that runs this program:
// - ReliabilityKilled: the script SIGKILLs the program's Wine process when asked
//   (KORVALITH_KILL_FOLDER);
// - ReliabilitySmallDisk: a small tmpfs mounted by the script (KORVALITH_SMALL_DISK);
// - ReliabilityAsOrdinaryUser: run as an unprivileged user, with a folder that user cannot
//   write in (KORVALITH_READ_ONLY_FOLDER).
// Each skips, saying so, when run without its script.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shlobj.h>

#include <random>
#include <string>
#include <vector>

#include "scenario.h"
#include "test_support.h"
#include "wine_support.h"

namespace {

const char kNotSavedText[] = "Le catalogue n'a pas pu \xeatre enregistr\xe9";
const char kReadOnlyAtStart[] =
    "Le fichier du catalogue \xab QZT.cdd \xbb est en lecture seule : Korvalith ne pourra pas y "
    "enregistrer cette session \xe0 la fermeture.";
const char kFolderRefusedAtStart[] =
    "Korvalith ne pourra pas enregistrer le catalogue \xab QZT.cdd \xbb \xe0 la fermeture : "
    "Windows refuse d'\xe9"
    "crire dans son dossier";
const char kNothingLost[] =
    "Le catalogue n'a pas pu \xeatre enregistr\xe9 dans le fichier \xab QZT.cdd \xbb, mais rien "
    "n'est perdu : ce fichier contient d\xe9j\xe0, tel quel, le catalogue de cette session.";

bool Mentions(const std::vector<MessageBoxSeen> &messages, const char *start) {
  for (const MessageBoxSeen &seen : messages) {
    if (seen.text.compare(0, strlen(start), start) == 0) return true;
  }
  return false;
}

// Whether a box that says it was not saved gives this cause.
bool ToldWhy(const std::vector<MessageBoxSeen> &messages, const char *cause) {
  for (const MessageBoxSeen &seen : messages) {
    if (seen.text.compare(0, strlen(kNotSavedText), kNotSavedText) == 0 &&
        seen.text.find(cause) != std::string::npos) {
      return true;
    }
  }
  return false;
}

std::string Told(const std::vector<MessageBoxSeen> &messages) {
  std::string told;
  for (const MessageBoxSeen &seen : messages) told += "[" + Printable(seen.text) + "]";
  return told;
}

// ---------------------------------------------------------------------------------------
// ReliabilityKilled

// Asks the script to SIGKILL the run started with this token, and waits for its end.
testing::AssertionResult KillFromOutside(ProgramRun &run, const std::string &token) {
  std::string request =
      WindowsPathOfUnixPath(EnvironmentValue("KORVALITH_KILL_FOLDER")) + "\\" + token + ".kill";
  if (!WriteFileBytes(request, token)) {
    return testing::AssertionFailure() << "cannot write the kill request " << request;
  }
  if (!WaitUntil([&] { return !run.Running(); }, EXIT_TIMEOUT_MS)) {
    return testing::AssertionFailure()
           << "the program was not killed within " << EXIT_TIMEOUT_MS << " ms";
  }
  DeleteFileA(request.c_str());
  return testing::AssertionSuccess();
}

std::string NewToken(void) {
  static int counter = 0;
  return "korvalith-kill-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(GetTickCount()) + "-" + std::to_string(counter++);
}

enum class AtKill { Idle, Editing, AfterChanges };

TEST(ReliabilityKilled, FilesOnDiskAreThoseOfTheLastCleanExit) {
  if (EnvironmentValue("KORVALITH_KILL_FOLDER").empty()) {
    GTEST_SKIP() << "needs its script (tests/reliability/wine/kill.sh), which SIGKILLs the "
                    "program's Wine process from outside";
  }
  const int repeats = EnvironmentNumber("KORVALITH_KILL_REPEATS", 2);
  std::mt19937 random(77);
  int kills = 0;
  for (int repeat = 0; repeat < repeats; repeat++) {
    for (AtKill when : {AtKill::Idle, AtKill::Editing, AtKill::AfterChanges}) {
      SCOPED_TRACE("repeat " + std::to_string(repeat) + ", case " +
                   std::to_string(static_cast<int>(when)));
      ScratchFolder folder;
      // The last clean exit: settings and three CDs.
      WriteSettings(40, 30, "QZT.cdd");
      WriteCatalogue(NumberedCds(2));
      std::vector<Cd> cds = NumberedCds(2);
      {
        ProgramRun clean;
        ASSERT_TRUE(clean.Start());
        cds.push_back(AddThroughTheWindow(clean, "Propre"));
        ASSERT_TRUE(MoveWindowTo(clean, 60, 50));
        ASSERT_TRUE(clean.Close());
      }
      const std::string catalogue = ReadFileBytes("QZT.cdd");
      const std::string settings = ReadFileBytes("QZT.ini");
      ASSERT_TRUE(CatalogueFileHolds("QZT.cdd", cds));

      std::string token = NewToken();
      StartOptions options;
      options.arguments = token;
      ProgramRun run;
      ASSERT_TRUE(run.Start(options));
      if (when != AtKill::Idle) {
        int changes = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < changes; i++) AddThroughTheWindow(run, "Perdu" + std::to_string(i));
        ASSERT_TRUE(run.WaitForTick());
        ASSERT_TRUE(run.Click(SLOT_DELETE));
        ASSERT_TRUE(MoveWindowTo(run, 200, 150));
      }
      if (when == AtKill::Editing) {
        ASSERT_TRUE(run.Click(SLOT_ADD));
        run.SetEditText(0, "en cours de saisie");
      }
      ASSERT_TRUE(KillFromOutside(run, token));
      kills++;

      EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), catalogue));
      EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.ini"), settings));
      // The clean exit's version, and nothing of another.
      EXPECT_EQ("QZT.cdd QZT.cdd versions QZT.ini", ListCurrentFolder());
      EXPECT_EQ(FolderNames("QZT.cdd versions").size(), 1u);
      // And the next start finds the catalogue of the last clean exit.
      ProgramRun next;
      ASSERT_TRUE(next.Start());
      EXPECT_EQ(next.ListCount(), static_cast<int>(cds.size()));
      ASSERT_TRUE(next.Close());
    }
  }
  printf(
      "killed %d times (idle, editing, after changes): the files were those of the last "
      "clean exit each time\n",
      kills);
}

// ---------------------------------------------------------------------------------------
// ReliabilitySmallDisk

long long FreeBytesOf(const std::string &folder) {
  ULARGE_INTEGER available;
  if (!GetDiskFreeSpaceExA((folder + "\\").c_str(), &available, NULL, NULL)) return -1;
  return static_cast<long long>(available.QuadPart);
}

// Writes a filler file until the disk is full, then gives back `keep` bytes.
testing::AssertionResult FillLeaving(const std::string &filler, long long keep) {
  HANDLE file = CreateFileA(filler.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return testing::AssertionFailure() << "no filler file";
  std::vector<char> chunk(4096, 'f');
  long long written = 0;
  DWORD done = 0;
  while (WriteFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &done, NULL) && done > 0) {
    written += done;
  }
  LARGE_INTEGER end;
  end.QuadPart = written > keep ? written - keep : 0;
  // Wine grows a file to its own length by writing its last byte again, which a full disk
  // refuses: shrink only when there is something to give back.
  bool shrunk = keep == 0 || (SetFilePointerEx(file, end, NULL, FILE_BEGIN) && SetEndOfFile(file));
  DWORD error = GetLastError();
  CloseHandle(file);
  if (!shrunk) {
    return testing::AssertionFailure()
           << "cannot shrink the filler to " << end.QuadPart << " bytes (error " << error << ")";
  }
  return testing::AssertionSuccess();
}

struct DiskCase {
  const char *label;
  long long freeBytes;  // left free before the window closes
  bool settingsLinked;  // the old settings file has a second name on the disk (a snapshot)
};

TEST(ReliabilitySmallDisk, FullDiskAtExitKeepsTheOldFilesAndTellsTheUser) {
  const std::string disk = EnvironmentValue("KORVALITH_SMALL_DISK");
  if (disk.empty()) {
    GTEST_SKIP() << "needs its script (tests/reliability/wine/small_disk.sh), which mounts a "
                    "small tmpfs for the program's folder";
  }
  const DiskCase cases[] = {
      {"no room at all", 0, false},
      {"room for part of the catalogue", 8192, false},
      {"no room, the old settings also kept under another name", 0, true},
      {"part of the catalogue, the old settings also under another name", 8192, true},
  };
  int index = 0;
  for (const DiskCase &c : cases) {
    SCOPED_TRACE(c.label);
    std::string folder = WindowsPathOfUnixPath(disk) + "\\case" + std::to_string(index++);
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), NULL));
    ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    WriteSettings(40, 30, "QZT.cdd");
    WriteCatalogue(NumberedCds(3));
    const std::string catalogue = ReadFileBytes("QZT.cdd");
    const std::string settings = ReadFileBytes("QZT.ini");
    if (c.settingsLinked) {
      ASSERT_TRUE(CreateHardLinkA("snapshot-QZT.ini", "QZT.ini", NULL));
    }
    {
      ProgramRun run;
      ASSERT_TRUE(run.Start());
      for (int i = 0; i < 4; i++) AddThroughTheWindow(run, "Nouveau " + std::to_string(i));
      ASSERT_TRUE(MoveWindowTo(run, 120, 80));
      ASSERT_TRUE(FillLeaving("filler", c.freeBytes));
      ASSERT_EQ(FreeBytesOf("."), c.freeBytes);
      ASSERT_TRUE(run.Close(MessageBoxes::Dismiss));
      EXPECT_TRUE(ToldWhy(run.messages(), "Le disque est plein")) << Told(run.messages());
    }
    // The catalogue could not be saved; the settings were saved whole or not at all.
    EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), catalogue)) << "the data file";
    std::string settingsNow = ReadFileBytes("QZT.ini");
    if (settingsNow != settings) {
      EXPECT_EQ("", SettingsFileMismatch(settingsNow, 120, 80, "QZT.cdd")) << "the settings file";
    }
    EXPECT_EQ(
        c.settingsLinked ? "QZT.cdd QZT.ini filler snapshot-QZT.ini" : "QZT.cdd QZT.ini filler",
        NamesIn("."));
    // Room again: the next run starts from these files and saves them.
    ASSERT_TRUE(DeleteFileA("filler"));
    ProgramRun next;
    ASSERT_TRUE(next.Start());
    EXPECT_EQ(next.ListCount(), 3);
    RECT place = WindowRect(next.window());
    ASSERT_TRUE(next.Close());
    EXPECT_TRUE(SettingsFileHolds(place.left, place.top, "QZT.cdd"));
    EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), catalogue));
    SetCurrentDirectoryA(WindowsPathOfUnixPath(disk).c_str());
  }
  printf("full disk at exit: %d cases, the old files kept byte for byte and the user told\n",
         index);
}

// ---------------------------------------------------------------------------------------
// ReliabilityAsOrdinaryUser

struct PermissionCase {
  const char *label;
  bool dataReadOnly, settingsReadOnly;
  const char *dataCd;
  bool toldNotSaved;
  bool catalogueKept, settingsKept;
};

TEST(ReliabilityAsOrdinaryUser, ReadOnlyFilesLoseNothing) {
  if (EnvironmentValue("KORVALITH_AS_ORDINARY_USER").empty()) {
    GTEST_SKIP() << "needs its script (tests/reliability/wine/as_nobody.sh), which runs this "
                    "program as an unprivileged user with a Wine prefix of that user's";
  }
  // The settings name the data file to use; a read-only settings file is read like any other
  // and stays as it is.
  const PermissionCase cases[] = {
      {"read-only data file", true, false, "QZT.cdd", true, true, false},
      {"read-only settings file", false, true, "autre.cdd", false, false, true},
      {"both read-only", true, true, "QZT.cdd", true, true, true},
  };
  for (const PermissionCase &c : cases) {
    SCOPED_TRACE(c.label);
    ScratchFolder folder;
    WriteSettings(40, 30, c.dataCd);
    WriteCatalogue(NumberedCds(3), "QZT.cdd");
    WriteCatalogue(NumberedCds(2, 50), "autre.cdd");
    const bool usesOther = std::string(c.dataCd) == "autre.cdd";
    const char *unused = usesOther ? "QZT.cdd" : "autre.cdd";
    const std::string used = ReadFileBytes(c.dataCd);
    const std::string untouched = ReadFileBytes(unused);
    const std::string settings = ReadFileBytes("QZT.ini");
    if (c.dataReadOnly) SetFileAttributesA("QZT.cdd", FILE_ATTRIBUTE_READONLY);
    if (c.settingsReadOnly) SetFileAttributesA("QZT.ini", FILE_ATTRIBUTE_READONLY);
    std::vector<Cd> cds = usesOther ? NumberedCds(2, 50) : NumberedCds(3);
    {
      ProgramRun run;
      ASSERT_TRUE(StartReadingItsBoxes(run));
      // A data file that cannot be written is told before anything is typed.
      EXPECT_EQ(Mentions(run.messages(), kReadOnlyAtStart), c.dataReadOnly) << Told(run.messages());
      EXPECT_EQ(run.messages().size(), c.dataReadOnly ? 1u : 0u) << Told(run.messages());
      EXPECT_EQ(run.ListCount(), static_cast<int>(cds.size()));
      cds.push_back(AddThroughTheWindow(run, "Nouveau"));
      ASSERT_TRUE(MoveWindowTo(run, 110, 90));
      ASSERT_TRUE(run.Close(MessageBoxes::Dismiss));
      EXPECT_EQ(Mentions(run.messages(), kNotSavedText), c.toldNotSaved) << Told(run.messages());
      if (c.toldNotSaved) {
        EXPECT_TRUE(ToldWhy(run.messages(), "Ce fichier est en lecture seule"))
            << Told(run.messages());
      }
    }
    SetFileAttributesA("QZT.cdd", FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesA("QZT.ini", FILE_ATTRIBUTE_NORMAL);
    if (c.catalogueKept) {
      EXPECT_EQ("", BytesMismatch(ReadFileBytes(c.dataCd), used));
    } else {
      EXPECT_TRUE(CatalogueFileHolds(c.dataCd, cds));
    }
    if (c.settingsKept) {
      EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.ini"), settings));
    } else {
      EXPECT_TRUE(SettingsFileHolds(110, 90, c.dataCd));
    }
    EXPECT_EQ("", BytesMismatch(ReadFileBytes(unused), untouched));
    // The data file used is kept as a version before its replacement, which a read-only file
    // refuses only then.
    EXPECT_EQ(usesOther ? "QZT.cdd QZT.ini autre.cdd autre.cdd versions"
                        : "QZT.cdd QZT.cdd versions QZT.ini autre.cdd",
              ListCurrentFolder());
    const std::string versions = std::string(c.dataCd) + " versions";
    std::vector<std::string> kept = FolderNames(versions);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ("", BytesMismatch(ReadFileBytes(versions + "\\" + kept[0]), used));
  }
}

std::string DocumentsFolder() {
  char folder[MAX_PATH] = "";
  SHGetFolderPathA(NULL, CSIDL_PERSONAL, NULL, SHGFP_TYPE_CURRENT, folder);
  return folder;
}

// Closes the program, whose save fails because the folder takes no file: the box says so and
// why; Cancel, then Yes to the offer of another file, then the Save As dialog, which proposes
// a recovery file in Documents, answered with `chosen` ("": the name it proposes). The program
// tells where the CDs went, by the file's full path, and ends.
void SaveElsewhereAfterCancel(ProgramRun &run, const char *notSaved, const std::string &chosen) {
  PostMessageA(run.window(), WM_CLOSE, 0, 0);
  HWND box = NULL;
  MessageBoxSeen seen;
  ASSERT_TRUE(run.WaitForMessageBox(&box, &seen));
  EXPECT_EQ(0u, seen.text.find(notSaved)) << Printable(seen.text);
  EXPECT_NE(std::string::npos, seen.text.find("(acc\xe8s refus\xe9)")) << Printable(seen.text);
  EXPECT_NE(std::string::npos,
            seen.text.find("placez Korvalith et son catalogue dans un dossier \xe0 vous"));
  ASSERT_TRUE(run.AnswerMessageBox(box, IDCANCEL));
  ASSERT_TRUE(run.WaitForMessageBox(&box, &seen));
  EXPECT_NE(std::string::npos, seen.text.find("Voulez-vous les enregistrer dans un autre"))
      << Printable(seen.text);
  ASSERT_TRUE(run.AnswerMessageBox(box, IDYES));
  ASSERT_TRUE(run.WaitForMessageBox(&box, &seen));
  ASSERT_TRUE(ProgramRun::IsSaveAsDialog(box)) << Printable(seen.text);
  EXPECT_EQ("QZT-recupere.cdd", ProgramRun::ProposedFileName(box));
  if (chosen.empty()) {
    ASSERT_TRUE(run.AnswerMessageBox(box, IDOK));
  } else {
    ASSERT_TRUE(run.ChooseFileInDialog(box, chosen));
  }
  DWORD code = STILL_ACTIVE;
  ASSERT_TRUE(run.WaitForExit(MessageBoxes::Dismiss, &code));
  EXPECT_EQ(0u, code);
  ASSERT_FALSE(run.messages().empty());
  const std::string saved = chosen.empty() ? DocumentsFolder() + "\\QZT-recupere.cdd" : chosen;
  EXPECT_NE(std::string::npos, run.messages().back().text.find(":\n" + saved + "\n"))
      << Told(run.messages());
  EXPECT_NE(std::string::npos, run.messages().back().text.find("\nDataCD=" + saved))
      << Told(run.messages());
}

// A folder of root's, which the user may read but not write: both files are read, neither can
// be replaced, and the user is told so at the start. Closed unchanged, the program says that
// nothing is lost; with a CD typed it tells why the catalogue was not saved, and once cancelled
// the box gives way to the offer of another file, and the Save As dialog proposes a recovery
// file in the user's Documents, which takes the CDs.
TEST(ReliabilityAsOrdinaryUser, FolderWhereNothingCanBeWritten) {
  const std::string unixFolder = EnvironmentValue("KORVALITH_READ_ONLY_FOLDER");
  if (unixFolder.empty()) {
    GTEST_SKIP() << "needs its script (tests/reliability/wine/as_nobody.sh), which prepares a "
                    "folder that this user cannot write in";
  }
  struct Case {
    const char *label;
    bool changed;
  };
  const Case cases[] = {{"nothing changed", false}, {"a CD typed", true}};
  std::string folder = WindowsPathOfUnixPath(unixFolder);
  ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
  const std::string catalogue = ReadFileBytes("QZT.cdd");
  const std::string settings = ReadFileBytes("QZT.ini");
  ASSERT_FALSE(catalogue.empty());
  ASSERT_FALSE(WriteFileBytes("probe", "x")) << "this folder must not be writable";
  const std::string recovered = DocumentsFolder() + "\\QZT-recupere.cdd";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    DeleteFileA(recovered.c_str());
    Cd added;
    {
      ProgramRun run;
      ASSERT_TRUE(StartReadingItsBoxes(run));
      ASSERT_EQ(1u, run.messages().size()) << "told once, at the start";
      EXPECT_TRUE(Mentions(run.messages(), kFolderRefusedAtStart)) << Told(run.messages());
      EXPECT_EQ(run.ListCount(), 2);
      if (!c.changed) {
        ASSERT_TRUE(run.Close(MessageBoxes::Dismiss));
        ASSERT_EQ(2u, run.messages().size()) << Told(run.messages());
        EXPECT_EQ(kNothingLost, run.messages()[1].text);
      } else {
        added = AddThroughTheWindow(run, "Ailleurs");
        SaveElsewhereAfterCancel(run, kNotSavedText, "");
        EXPECT_EQ(2u, run.messages().size()) << Told(run.messages());
      }
    }
    EXPECT_EQ(PathExists(recovered), c.changed);
    if (c.changed) {
      // The two CDs of the folder's catalogue, then the one added.
      std::string expected = CatalogueFileBytes({added});
      expected[12] = 3;
      expected.insert(16, catalogue.substr(16));
      EXPECT_EQ("", BytesMismatch(ReadFileBytes(recovered), expected));
    }
    EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), catalogue));
    EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.ini"), settings));
    EXPECT_EQ("QZT.cdd QZT.ini", NamesIn("."));
  }
  DeleteFileA(recovered.c_str());
}

// The same folder with a data file that this user may not read: it is never replaced, and the
// recovery file that cannot be made beside it gives way to another folder of the user's.
TEST(ReliabilityAsOrdinaryUser, UnreadDataFileInAFolderWhereNothingCanBeWritten) {
  const std::string unixFolder = EnvironmentValue("KORVALITH_UNREADABLE_FOLDER");
  if (unixFolder.empty()) {
    GTEST_SKIP() << "needs its script (tests/reliability/wine/as_nobody.sh), which prepares a "
                    "folder that this user cannot write in, with a data file it cannot read";
  }
  ScratchFolder elsewhere;
  const std::string chosen = elsewhere.path() + "\\recuperes.cdd";
  std::string folder = WindowsPathOfUnixPath(unixFolder);
  ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
  const std::string settings = ReadFileBytes("QZT.ini");
  ASSERT_FALSE(settings.empty());
  ASSERT_EQ("", ReadFileBytes("QZT.cdd")) << "this user must not be able to read the data file";
  Cd added;
  {
    ProgramRun run;
    ASSERT_TRUE(StartReadingItsBoxes(run));
    EXPECT_EQ(0, run.ListCount());
    added = AddThroughTheWindow(run, "Sauve");
    SaveElsewhereAfterCancel(run, "Les CD de cette session n'ont pas pu \xeatre enregistr\xe9s",
                             chosen);
  }
  EXPECT_TRUE(CatalogueFileHolds(chosen, {added}));
  EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.ini"), settings));
  EXPECT_EQ("QZT.cdd QZT.ini", NamesIn("."));
}

}  // namespace
