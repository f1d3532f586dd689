// What a running Korvalith leaves on disk: at a normal close, minimised, at the end of the
// Windows session, when the data file cannot be written and when it could not be read.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <random>

#include "cdd_run.h"
#include "scenario.h"
#include "test_support.h"

namespace {

// A file opened by the driver, as another program holding it would.
class HeldFile {
 public:
  HeldFile(const char *name, DWORD shareMode)
      : handle_(CreateFileA(name, GENERIC_READ, shareMode, NULL, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, NULL)) {}
  ~HeldFile() { Release(); }
  HeldFile(const HeldFile &) = delete;
  HeldFile &operator=(const HeldFile &) = delete;
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Release() {
    if (held()) CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

bool IsFolder(const char *name) {
  DWORD attributes = GetFileAttributesA(name);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder of versions of QZT.cdd holds one version, of these bytes.
testing::AssertionResult OnlyVersionHolds(const std::string &bytes) {
  std::vector<std::string> versions = FolderNames("QZT.cdd versions");
  if (versions.size() != 1) {
    return testing::AssertionFailure() << versions.size() << " versions, not one";
  }
  std::string mismatch = BytesMismatch(ReadFileBytes("QZT.cdd versions\\" + versions[0]), bytes);
  if (!mismatch.empty()) return testing::AssertionFailure() << mismatch;
  return testing::AssertionSuccess();
}

std::vector<std::string> Names(const std::vector<Cd> &cds) {
  std::vector<std::string> names;
  for (const Cd &cd : cds) names.push_back(cd.texts[FIELD_NAME]);
  return names;
}

// One message box, without owner, with an icon, naming the file.
testing::AssertionResult ToldAbout(const std::vector<MessageBoxSeen> &messages,
                                   const std::string &fileName) {
  if (messages.empty()) return testing::AssertionFailure() << "the user was told nothing";
  for (const MessageBoxSeen &seen : messages) {
    if (seen.text.find(fileName) == std::string::npos) {
      return testing::AssertionFailure()
             << "the message \"" << Printable(seen.text) << "\" does not name " << fileName;
    }
    if (seen.hasOwner) return testing::AssertionFailure() << "the message box has an owner";
    if (!seen.hasIcon) return testing::AssertionFailure() << "the message box has no icon";
  }
  return testing::AssertionSuccess();
}

struct DataFileCase {
  const char *name;
  std::string settings;
  std::string dataFile;       // the file read at start and written at exit
  std::string writtenDataCd;  // the DataCD of the settings written at exit
  const char *kept;           // where settings that name no usable data file are kept, or NULL
};

// The settings file cut just before its DataCD line.
std::string CutBeforeDataCd(const std::string &settings) {
  return settings.substr(0, settings.find("DataCD="));
}

// The data file named by the settings is read at start and written at exit; with no name
// (no key, or an empty value) it is QZT.cdd, the name the settings then record. Settings that
// do not name one (cut before the line that would) or name none that can be used (cut by the
// format at a '/') are kept as they were beside them first, and the start says where.
TEST(E2eClose, WritesTheCatalogueToTheNamedFileAndTheSettingsByteForByte) {
  // 255 characters in folders of a few dozen, each name well below the system's limit.
  const std::string folderName(62, 'f');
  const std::string longestName =
      folderName + "\\" + folderName + "\\" + folderName + "\\" + std::string(62, 'g') + ".cdd";
  ASSERT_EQ(255u, longestName.size());
  const char *incomplete = "QZT-incomplet.ini";
  const char *unusable = "QZT-inutilisable.ini";
  const DataFileCase cases[] = {
      {"default name", PreparedSettingsFile(40, 30, "QZT.cdd"), "QZT.cdd", "QZT.cdd", NULL},
      {"another name", PreparedSettingsFile(40, 30, "autre.cdd"), "autre.cdd", "autre.cdd", NULL},
      {"a file in a sub-folder", PreparedSettingsFile(40, 30, "cds\\liste.cdd"), "cds\\liste.cdd",
       "cds\\liste.cdd", NULL},
      {"no DataCD key", SettingsLines({"[POSITION]", "PosX=40", "PosY=30"}), "QZT.cdd", "QZT.cdd",
       incomplete},
      {"cut before the line DataCD=Musique.cdd",
       CutBeforeDataCd(PreparedSettingsFile(40, 30, "Musique.cdd")), "QZT.cdd", "QZT.cdd",
       incomplete},
      {"empty DataCD value",
       SettingsLines({"[POSITION]", "PosX=40", "PosY=30", "[CONFIG]", "DataCD="}), "QZT.cdd",
       "QZT.cdd", NULL},
      {"a name of 255 characters", PreparedSettingsFile(40, 30, longestName), longestName,
       longestName, NULL},
      {"a name of 256 characters is refused", PreparedSettingsFile(40, 30, "d" + longestName),
       "QZT.cdd", "QZT.cdd", unusable},
      {"a name of 258 characters is refused",
       PreparedSettingsFile(40, 30, std::string(254, 'n') + ".cdd"), "QZT.cdd", "QZT.cdd",
       unusable},
      {"a name written with forward slashes, read as Z:",
       PreparedSettingsFile(40, 30, "Z:/musique/Musique.cdd"), "QZT.cdd", "QZT.cdd", unusable},
  };
  for (const DataFileCase &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    CreateDirectoryA("cds", NULL);
    std::string nested;
    for (int depth = 0; depth < 3; depth++) {
      nested += folderName + "\\";
      CreateDirectoryA(nested.c_str(), NULL);
    }
    std::vector<Cd> cds = {FullCd("Premier", 1), FullCd("Second", 0)};
    ASSERT_TRUE(WriteFileBytes("QZT.ini", c.settings));
    WriteCatalogue(cds, c.dataFile);
    ProgramRun run;
    ASSERT_TRUE(StartReadingItsBoxes(run));
    ASSERT_EQ(c.kept != NULL ? 1u : 0u, run.messages().size());
    if (c.kept != NULL) {
      EXPECT_TRUE(ToldAbout(run.messages(), std::string("\xab ") + c.kept + " \xbb"));
      EXPECT_EQ("", BytesMismatch(ReadFileBytes(c.kept), c.settings));
    }
    EXPECT_EQ(Names(cds), run.ListLines());
    cds.push_back(AddThroughTheWindow(run, "Nouveau"));
    ASSERT_TRUE(run.Close());
    EXPECT_TRUE(CatalogueFileHolds(c.dataFile, cds));
    EXPECT_TRUE(SettingsFileHolds(40, 30, c.writtenDataCd));
    if (c.kept != NULL) {
      EXPECT_EQ("", BytesMismatch(ReadFileBytes(c.kept), c.settings)) << "kept at the exit";
    }
    if (c.dataFile != "QZT.cdd") {
      EXPECT_FALSE(PathExists("QZT.cdd"));
    }
  }
}

// Without a settings file the first start still reads the QZT.cdd that lies there, and does
// not overwrite it with an empty catalogue.
TEST(E2eClose, FirstStartReadsAnExistingDataFile) {
  ScratchFolder folder;
  std::vector<Cd> cds = NumberedCds(3);
  WriteCatalogue(cds);
  std::string before = ReadFileBytes("QZT.cdd");
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  EXPECT_EQ(Names(cds), run.ListLines());
  EXPECT_TRUE(FieldsShow(run, cds[0]));
  ASSERT_TRUE(run.Close());
  EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), before));
  POINT centre = CentredPosition();
  EXPECT_TRUE(SettingsFileHolds(centre.x, centre.y, "QZT.cdd"));
}

// A window closed while minimised stores where it stands when restored, not the place where
// the system parks minimised windows.
TEST(E2eClose, MinimisedWindowStoresItsRestoredPosition) {
  ScratchFolder folder;
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(MoveWindowTo(run, 150, 60));
  ASSERT_TRUE(MinimiseWindow(run));
  ASSERT_TRUE(run.Close());
  EXPECT_TRUE(SettingsFileHolds(150, 60, "QZT.cdd"));
}

struct SessionCase {
  const char *name;
  BOOL sessionEnds;  // WM_ENDSESSION's wParam: FALSE when the end of the session was called off
};

// When Windows ends the session the program is ended without a WM_CLOSE; what was typed
// during the run must be on disk by then. An end called off changes nothing: the run goes on
// and saves at its normal close.
TEST(E2eClose, EndOfSessionSavesBothFiles) {
  const SessionCase cases[] = {{"session ends", TRUE}, {"end of session called off", FALSE}};
  for (const SessionCase &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    std::vector<Cd> cds = {FullCd("Ancien", 0)};
    WriteSettings(40, 30, "QZT.cdd");
    WriteCatalogue(cds);
    std::string settingsBefore = ReadFileBytes("QZT.ini");
    std::string dataBefore = ReadFileBytes("QZT.cdd");
    ProgramRun run;
    ASSERT_TRUE(run.Start());
    cds.push_back(AddThroughTheWindow(run, "Pendant la session"));
    ASSERT_TRUE(MoveWindowTo(run, 70, 20));
    DWORD_PTR agrees = 0;
    ASSERT_TRUE(SendMessageTimeoutA(run.window(), WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL,
                                    STATE_TIMEOUT_MS, &agrees));
    EXPECT_NE(0u, agrees) << "the program refused to let the session end";
    ASSERT_TRUE(SendMessageTimeoutA(run.window(), WM_ENDSESSION, c.sessionEnds, 0, SMTO_NORMAL,
                                    STATE_TIMEOUT_MS, NULL));
    if (c.sessionEnds) {
      run.Kill();
    } else {
      ASSERT_TRUE(run.WaitForTick()) << "the program stopped running";
      EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.ini"), settingsBefore));
      EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), dataBefore));
      ASSERT_TRUE(run.Close());
    }
    EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", cds));
    EXPECT_TRUE(SettingsFileHolds(70, 20, "QZT.cdd"));
  }
}

struct FailedSaveCase {
  const char *name;
  const char *dataCd;
  bool oldFileHeld;   // an old data file exists and another program holds it open
  const char *cause;  // what the box says of it
};

const char kAnotherFileQuestion[] = "Voulez-vous les enregistrer dans un autre fichier";

// A data file that cannot be written: the user is told which, and why, the old file stays as
// it was, nothing is left behind, the settings are still saved and the program ends normally.
// Dismissed, the box is cancelled, and the offer of another file that follows declined.
TEST(E2eClose, FailedSaveTellsTheUserAndKeepsTheOldFile) {
  const FailedSaveCase cases[] = {
      {"file in a folder that does not exist", "absent\\QZT.cdd", false,
       "Le dossier de ce fichier est introuvable"},
      {"old file held open by another program", "QZT.cdd", true,
       "Un autre programme utilise ce fichier"},
  };
  for (const FailedSaveCase &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    WriteSettings(40, 30, c.dataCd);
    if (c.oldFileHeld) WriteCatalogue(NumberedCds(2), c.dataCd);
    std::string before = ReadFileBytes(c.dataCd);
    ProgramRun run;
    ASSERT_TRUE(run.Start());
    HeldFile held(c.dataCd, FILE_SHARE_READ);
    ASSERT_EQ(c.oldFileHeld, held.held());
    AddThroughTheWindow(run, "Perdu");
    ASSERT_TRUE(run.Close(MessageBoxes::Dismiss));
    held.Release();
    ASSERT_EQ(2u, run.messages().size());
    EXPECT_TRUE(ToldAbout({run.messages()[0]}, c.dataCd));
    EXPECT_NE(std::string::npos, run.messages()[0].text.find(c.cause)) << run.messages()[0].text;
    EXPECT_NE(std::string::npos, run.messages()[1].text.find(kAnotherFileQuestion));
    EXPECT_EQ("", BytesMismatch(ReadFileBytes(c.dataCd), before));
    EXPECT_TRUE(SettingsFileHolds(40, 30, c.dataCd));
    // The old file, read before the save found that it could not be replaced, was kept as a
    // version all the same.
    EXPECT_EQ(c.oldFileHeld ? "QZT.cdd QZT.cdd versions QZT.ini" : "QZT.ini", ListCurrentFolder());
    if (c.oldFileHeld) {
      EXPECT_TRUE(OnlyVersionHolds(before));
    }
  }
}

// The failed save's box offers to try again: the user closes the program that held the file
// and retries, and the catalogue is saved; or cancels, declines another file, and the old file
// stays as it was.
TEST(E2eClose, FailedSaveIsTriedAgainAsOftenAsTheUserAsks) {
  struct Case {
    const char *name;
    std::vector<int> answers;  // to the boxes in turn; the file is let go before the last
    bool saved;
  };
  const Case cases[] = {
      {"retried once the file is free", {IDRETRY}, true},
      {"retried while held, then once free", {IDRETRY, IDRETRY}, true},
      {"cancelled, no other file", {IDCANCEL, IDNO}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    WriteSettings(40, 30, "QZT.cdd");
    std::vector<Cd> cds = NumberedCds(2);
    WriteCatalogue(cds);
    const std::string before = ReadFileBytes("QZT.cdd");
    ProgramRun run;
    ASSERT_TRUE(run.Start());
    cds.push_back(AddThroughTheWindow(run, "Garde"));
    HeldFile held("QZT.cdd", FILE_SHARE_READ);
    ASSERT_TRUE(held.held());
    PostMessageA(run.window(), WM_CLOSE, 0, 0);
    for (size_t i = 0; i < c.answers.size(); i++) {
      HWND box = NULL;
      MessageBoxSeen seen;
      ASSERT_TRUE(run.WaitForMessageBox(&box, &seen));
      bool question = c.answers[i] == IDNO;
      EXPECT_NE(std::string::npos,
                seen.text.find(question ? kAnotherFileQuestion
                                        : "Le catalogue n'a pas pu \xeatre enregistr\xe9"))
          << seen.text;
      EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), before)) << "before answer " << i;
      if (i + 1 == c.answers.size()) held.Release();
      ASSERT_TRUE(run.AnswerMessageBox(box, c.answers[i]));
    }
    DWORD code = STILL_ACTIVE;
    ASSERT_TRUE(run.WaitForExit(MessageBoxes::Unexpected, &code));
    EXPECT_EQ(0u, code);
    if (c.saved) {
      EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", cds));
    } else {
      EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), before));
    }
    // Kept at the first try, the version of the old file is not kept again at the next.
    EXPECT_EQ("QZT.cdd QZT.cdd versions QZT.ini", ListCurrentFolder());
    EXPECT_TRUE(OnlyVersionHolds(before));
  }
}

// A second start while the running copy, closing, asks whether to try its failed save again
// brings that box forward, where the user sees it, and ends; the save can still be retried.
// The box is minimised first: being restored shows that it was the window brought forward,
// which the front window itself cannot show while other tests open windows meanwhile.
TEST(E2eClose, SecondStartWhileTheRetryBoxIsOpenBringsTheBoxForward) {
  ScratchFolder folder;
  WriteSettings(40, 30, "QZT.cdd");
  std::vector<Cd> cds = NumberedCds(2);
  WriteCatalogue(cds);
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  cds.push_back(AddThroughTheWindow(run, "Garde"));
  HeldFile held("QZT.cdd", FILE_SHARE_READ);
  ASSERT_TRUE(held.held());
  PostMessageA(run.window(), WM_CLOSE, 0, 0);
  HWND box = NULL;
  MessageBoxSeen seen;
  ASSERT_TRUE(run.WaitForMessageBox(&box, &seen));
  ShowWindow(box, SW_MINIMIZE);
  ASSERT_TRUE(WaitUntil([&] { return IsIconic(box) != FALSE; }, STATE_TIMEOUT_MS));
  {
    ProgramRun second;
    DWORD code = STILL_ACTIVE;
    ASSERT_TRUE(second.RunToExit(&code));
    EXPECT_EQ(0u, code);
  }
  EXPECT_TRUE(WaitUntil([&] { return !IsIconic(box); }, STATE_TIMEOUT_MS))
      << "the Retry box was not brought forward";
  held.Release();
  ASSERT_TRUE(run.AnswerMessageBox(box, IDRETRY));
  DWORD code = STILL_ACTIVE;
  ASSERT_TRUE(run.WaitForExit(MessageBoxes::Unexpected, &code));
  EXPECT_EQ(0u, code);
  EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", cds));
}

// A file written before deleted texts were cleared holds the ends of longer, deleted texts
// after the terminators; one run without any change writes it back with zeros there.
TEST(E2eClose, OlderFileWithLeftoversComesBackClean) {
  ScratchFolder folder;
  WriteSettings(40, 30, "QZT.cdd");
  std::vector<Cd> cds = NumberedCds(3);
  std::string bytes = CatalogueFileBytes(cds);
  const std::string leftover = "rome Gar\xe7on, un pr\xeat oubli\xe9";
  for (int record = 0; record < 3; record++) {
    for (int field = 0; field < TEXT_FIELD_COUNT; field++) {
      size_t text = FILE_HEADER_SIZE + RECORD_IMAGE_SIZE * record + 8 + TEXT_FIELD_SIZE * field;
      size_t end = bytes.find('\0', text);
      bytes.replace(end + 1, leftover.size(), leftover);
    }
  }
  ASSERT_TRUE(WriteFileBytes("QZT.cdd", bytes));
  ASSERT_FALSE(CatalogueFileHolds("QZT.cdd", cds)) << "the leftovers are in the file";
  ProgramRun run;
  ASSERT_TRUE(run.Start());
  EXPECT_EQ(3, run.ListCount());
  ASSERT_TRUE(run.Close());
  EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", cds));
}

enum class Unreadable { Folder, HeldWithoutSharing };

struct UnreadCase {
  const char *name;
  bool withSettings;
  Unreadable how;
  const char *dataCd;        // what the settings name, when there are settings
  const char *recoveryName;  // the new file beside it
};

std::string CurrentFolder() {
  char folder[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof folder, folder);
  return folder;
}

// The last box of a save that went elsewhere ends with the settings line that would open it.
testing::AssertionResult TellsWhereAndHowToOpen(const MessageBoxSeen &seen,
                                                const std::string &fullPath) {
  if (seen.text.find(":\n" + fullPath + "\n\n") == std::string::npos) {
    return testing::AssertionFailure()
           << "\"" << Printable(seen.text) << "\" does not give " << fullPath << " on its own line";
  }
  const std::string line = "\nDataCD=" + fullPath;
  if (seen.text.size() < line.size() ||
      seen.text.compare(seen.text.size() - line.size(), line.size(), line) != 0) {
    return testing::AssertionFailure()
           << "\"" << Printable(seen.text) << "\" does not end with the line DataCD=" << fullPath;
  }
  return testing::AssertionSuccess();
}

// A data file that exists but could not be read at start is not replaced at exit, even once it
// could be, and the user is told; the CD typed during the run goes to a new file beside it,
// always named as a catalogue, which the user is told of by its full path; the settings are
// saved as usual and keep naming the file that could not be read.
TEST(E2eClose, DataFileThatCouldNotBeReadIsNotReplaced) {
  const UnreadCase cases[] = {
      {"a folder, with settings", true, Unreadable::Folder, "QZT.cdd", "QZT-recupere.cdd"},
      {"a folder, first start", false, Unreadable::Folder, "QZT.cdd", "QZT-recupere.cdd"},
      {"held without sharing at start, with settings", true, Unreadable::HeldWithoutSharing,
       "QZT.cdd", "QZT-recupere.cdd"},
      {"held without sharing at start, first start", false, Unreadable::HeldWithoutSharing,
       "QZT.cdd", "QZT-recupere.cdd"},
      {"a name without extension, held", true, Unreadable::HeldWithoutSharing, "catalogue",
       "catalogue-recupere.cdd"},
  };
  for (const UnreadCase &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    if (c.withSettings) WriteSettings(40, 30, c.dataCd);
    if (c.how == Unreadable::Folder) {
      ASSERT_TRUE(CreateDirectoryA(c.dataCd, NULL));
      ASSERT_TRUE(WriteFileBytes(std::string(c.dataCd) + "\\inside.txt", "kept"));
    } else {
      WriteCatalogue(NumberedCds(2), c.dataCd);
    }
    std::string before = ReadFileBytes(c.dataCd);
    ProgramRun run;
    StartOptions options;
    options.messageBoxes = MessageBoxes::Dismiss;
    {
      HeldFile held(c.dataCd, 0);
      ASSERT_EQ(c.how == Unreadable::HeldWithoutSharing, held.held());
      ASSERT_TRUE(run.Start(options));
    }
    ASSERT_TRUE(run.DismissOpenMessageBoxes());
    EXPECT_EQ(0, run.ListCount());
    Cd added = AddThroughTheWindow(run, "Nouveau");
    ASSERT_TRUE(run.Close(MessageBoxes::Dismiss));
    EXPECT_TRUE(ToldAbout(run.messages(), std::string("\xab ") + c.dataCd + " \xbb"));
    ASSERT_EQ(2u, run.messages().size()) << "one box at start, one at exit";
    EXPECT_TRUE(TellsWhereAndHowToOpen(run.messages()[1], CurrentFolder() + "\\" + c.recoveryName));
    EXPECT_TRUE(CatalogueFileHolds(c.recoveryName, {added}));
    if (c.how == Unreadable::Folder) {
      EXPECT_TRUE(IsFolder(c.dataCd));
      EXPECT_EQ("kept", ReadFileBytes(std::string(c.dataCd) + "\\inside.txt"));
    } else {
      EXPECT_EQ("", BytesMismatch(ReadFileBytes(c.dataCd), before));
    }
    POINT position = c.withSettings ? POINT{40, 30} : CentredPosition();
    EXPECT_TRUE(SettingsFileHolds(position.x, position.y, c.dataCd));
    std::vector<std::string> names = {c.recoveryName, c.dataCd, "QZT.ini"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names[0] + " " + names[1] + " " + names[2], ListCurrentFolder());
  }
}

// Pseudo-random bytes of a fixed seed: the same file at every run.
std::string RandomBytes(size_t size) {
  std::mt19937 generator(20260102);
  std::string bytes(size, '\0');
  for (char &byte : bytes) byte = static_cast<char>(generator() & 0xff);
  return bytes;
}

std::string WithCount(std::string bytes, int32_t count) {
  for (int i = 0; i < 4; i++) bytes[12 + i] = static_cast<char>((count >> (8 * i)) & 0xff);
  return bytes;
}

enum class Change { None, Add, DeleteFirst };

struct DamageCase {
  const char *name;
  std::string bytes;
  int taken;       // the CDs that the window shows
  int rescued;     // the whole CDs after them, which korvalith-cdd check --repair takes back
  bool catalogue;  // false: no catalogue at all
  Change change;
  bool versionsBlocked;  // a file where the folder of versions goes
};

std::string Quoted(const std::string &text) { return "\xab " + text + " \xbb"; }

// The start-up's box for a damaged data file, as the user reads it.
std::string DamagedBox(int taken, int rescued, const std::string &fullPath) {
  std::string read = taken == 0   ? "Korvalith n'en a lu aucun CD"
                     : taken == 1 ? "Korvalith en a lu un CD"
                                  : "Korvalith en a lu " + std::to_string(taken) + " CD";
  std::string more =
      rescued == 0   ? ""
      : rescued == 1 ? ", alors qu'un CD entier s'y trouve encore"
                     : ", alors que " + std::to_string(rescued) + " CD entiers s'y trouvent encore";
  return "Le fichier du catalogue \xab QZT.cdd \xbb est endommag\xe9 : " + read + more +
         ".\n\nCe fichier est gard\xe9 tel qu'il est : les CD de cette session ne prendront pas sa "
         "place sans qu'une copie exacte en ait \xe9t\xe9 faite d'abord ; sinon, ils seront "
         "enregistr\xe9s dans un nouveau fichier, \xe0 c\xf4t\xe9 de lui.\n\nPour reprendre tout "
         "ce "
         "qui peut l'\xeatre, fermez Korvalith sans rien modifier, puis tapez dans une invite de "
         "commandes :\nkorvalith-cdd check --repair \"" +
         fullPath + "\"";
}

// The exit's box once the damaged file gave way to the session's CDs, its original kept as
// the version at fullVersion.
std::string OriginalKeptBox(const std::string &fullVersion, const std::string &fullPath) {
  return "Le fichier du catalogue \xab QZT.cdd \xbb, endommag\xe9, a \xe9t\xe9 remplac\xe9 par les "
         "CD de cette session : une copie exacte en a \xe9t\xe9 gard\xe9"
         "e d'abord, parmi ses versions :\n" +
         fullVersion +
         "\n\nPour le remettre en place tel qu'il \xe9tait, tapez, Korvalith ferm\xe9, dans une "
         "invite de commandes :\nkorvalith-cdd restore \"" +
         fullPath +
         "\" 1\n(\xab korvalith-cdd versions \xbb le liste comme l'original endommag\xe9.)";
}

const char kForeignBox[] =
    "Le fichier \xab QZT.cdd \xbb n'est pas un fichier de catalogue de Korvalith : aucun CD n'en a "
    "\xe9t\xe9 lu.\n\nIl ne sera pas remplac\xe9 : les CD ajout\xe9s pendant cette session seront "
    "enregistr\xe9s \xe0 la fermeture du programme dans un nouveau fichier, \xe0 c\xf4t\xe9 de "
    "lui.";

// A data file that Korvalith wrote, then damaged, is told once at the start, with what was read
// and the command that takes back the rest; it is never replaced by the smaller table before
// its original is kept: closed unchanged it stays as it is, with nothing beside it; the CDs of a
// changed session take its place once it is kept, byte for byte, as the version that
// korvalith-cdd lists as the damaged original and whose restore brings it back as it was, which
// the last box names with that command; when no version can be written they go to a recovery
// file beside it, which the last box names by its full path. A file that is no catalogue at all
// shows nothing and stays as well.
TEST(E2eClose, DamagedDataFileIsToldAndReplacedOnlyOnceItsOriginalIsKept) {
  const std::string nine = CatalogueFileBytes(NumberedCds(9));
  const std::string seven = CatalogueFileBytes(NumberedCds(7));
  const std::string headerZeroed = std::string(FILE_HEADER_SIZE, '\0') + nine.substr(16);
  const std::string cutInTheFourth =
      seven.substr(0, FILE_HEADER_SIZE + 3 * RECORD_IMAGE_SIZE + 1000);
  const std::string large = WithCount(CatalogueFileBytes(NumberedCds(320)), 1000);
  const std::string random = RandomBytes(20000);
  // clang-format off
  const DamageCase cases[] = {
      {"header zeroed, the CDs after it whole", headerZeroed,           0,   9, true,  Change::None,        false},
      {"header zeroed, a CD added",             headerZeroed,           0,   9, true,  Change::Add,         false},
      {"count set to 2 of 9",                   WithCount(nine, 2),     2,   7, true,  Change::None,        false},
      {"count set to 2 of 9, one deleted",      WithCount(nine, 2),     2,   7, true,  Change::DeleteFirst, false},
      {"count set to 2 of 9, no versions",      WithCount(nine, 2),     2,   7, true,  Change::DeleteFirst, true},
      {"count set to -5",                       WithCount(nine, -5),    0,   9, true,  Change::Add,         false},
      {"cut inside the fourth of seven CDs",    cutInTheFourth,         3,   0, true,  Change::None,        false},
      {"cut inside the fourth, a CD added",     cutInTheFourth,         3,   0, true,  Change::Add,         false},
      {"cut inside the fourth, no versions",    cutInTheFourth,         3,   0, true,  Change::Add,         true},
      {"count 1000 in a file of 320 CDs",       large,                  300, 0, true,  Change::None,        false},
      {"count 1000, one deleted",               large,                  300, 0, true,  Change::DeleteFirst, false},
      {"random bytes",                          random,                 0,   0, false, Change::None,        false},
      {"random bytes, a CD added",              random,                 0,   0, false, Change::Add,         false},
  };
  // clang-format on
  for (const DamageCase &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    WriteSettings(40, 30, "QZT.cdd");
    ASSERT_TRUE(WriteFileBytes("QZT.cdd", c.bytes));
    if (c.versionsBlocked) {
      ASSERT_TRUE(WriteFileBytes("QZT.cdd versions", "not a folder"));
    }
    const std::string fullPath = CurrentFolder() + "\\QZT.cdd";
    // The version is named by the run's clock.
    TestClock clock("2027-01-02T10:00:00");
    ProgramRun run;
    ASSERT_TRUE(StartReadingItsBoxes(run));
    ASSERT_EQ(1u, run.messages().size()) << "told once, at the start";
    EXPECT_EQ(Printable(c.catalogue ? DamagedBox(c.taken, c.rescued, fullPath) : kForeignBox),
              Printable(run.messages()[0].text));
    EXPECT_TRUE(run.messages()[0].hasIcon);
    EXPECT_FALSE(run.messages()[0].hasOwner);
    ASSERT_EQ(c.taken, run.ListCount());
    std::vector<Cd> session = NumberedCds(c.taken);
    if (c.change == Change::Add) session.push_back(AddThroughTheWindow(run, "Nouveau"));
    if (c.change == Change::DeleteFirst) {
      ASSERT_TRUE(run.Click(SLOT_DELETE));
      ASSERT_TRUE(WaitUntil([&] { return run.ListCount() == c.taken - 1; }, STATE_TIMEOUT_MS));
      session.erase(session.begin());
    }
    ASSERT_TRUE(run.Close(MessageBoxes::Dismiss));
    EXPECT_TRUE(SettingsFileHolds(40, 30, "QZT.cdd"));
    if (c.change == Change::None) {
      EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), c.bytes)) << "the file in place";
      EXPECT_EQ(1u, run.messages().size()) << "nothing told at the exit";
      EXPECT_EQ("QZT.cdd QZT.ini", ListCurrentFolder());
      continue;
    }
    ASSERT_EQ(2u, run.messages().size());
    if (!c.catalogue || c.versionsBlocked) {
      EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), c.bytes)) << "the file in place";
      EXPECT_TRUE(
          TellsWhereAndHowToOpen(run.messages()[1], CurrentFolder() + "\\QZT-recupere.cdd"));
      EXPECT_NE(std::string::npos, run.messages()[1].text.find(Quoted("QZT.cdd")));
      EXPECT_TRUE(CatalogueFileHolds("QZT-recupere.cdd", session));
      EXPECT_EQ(c.versionsBlocked ? "QZT-recupere.cdd QZT.cdd QZT.cdd versions QZT.ini"
                                  : "QZT-recupere.cdd QZT.cdd QZT.ini",
                ListCurrentFolder());
      continue;
    }
    EXPECT_TRUE(CatalogueFileHolds("QZT.cdd", session));
    EXPECT_EQ("QZT.cdd QZT.cdd versions QZT.ini", ListCurrentFolder());
    const char original[] = "QZT-20270102-100000-endommage.cdd";
    EXPECT_EQ(FolderNames("QZT.cdd versions"), std::vector<std::string>{original});
    EXPECT_TRUE(OnlyVersionHolds(c.bytes));
    EXPECT_EQ(
        Printable(OriginalKeptBox(CurrentFolder() + "\\QZT.cdd versions\\" + original, fullPath)),
        Printable(run.messages()[1].text));
    EXPECT_TRUE(run.messages()[1].hasIcon);
    EXPECT_FALSE(run.messages()[1].hasOwner);

    CddResult listed = RunCdd({"versions", "QZT.cdd"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(AsUtf8Text(listed.out)
                  .find("\n1  02/01/2027 10:00:00  " + std::to_string(c.taken) +
                        " CD, original endommagé  "),
              std::string::npos)
        << AsUtf8Text(listed.out);
    CddResult restored;
    {
      TestClock later("2027-01-02T10:05:00");
      restored = RunCdd({"restore", "QZT.cdd", "1"});
    }
    EXPECT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), c.bytes)) << "restored as it was";
    EXPECT_EQ(FolderNames("QZT.cdd versions"),
              (std::vector<std::string>{original, "QZT-20270102-100500.cdd"}))
        << "the session's catalogue kept in its turn";
    EXPECT_TRUE(CatalogueFileHolds("QZT.cdd versions\\QZT-20270102-100500.cdd", session));
  }
}

// A save that fails while the file in place holds the very table of the run, nothing changed
// since the start, tells once that nothing is lost, without the wording of a loss; a read-only
// file is told at the start already, before anything is typed.
TEST(E2eClose, UnchangedCatalogueThatCannotBeSavedLosesNothing) {
  struct Case {
    const char *name;
    bool readOnly;  // else held by another program from after the start
    size_t boxesAtStart;
  };
  const Case cases[] = {
      {"a read-only file", true, 1},
      {"a file another program holds", false, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    WriteSettings(40, 30, "QZT.cdd");
    WriteCatalogue(NumberedCds(3));
    const std::string before = ReadFileBytes("QZT.cdd");
    if (c.readOnly) {
      ASSERT_TRUE(SetFileAttributesA("QZT.cdd", FILE_ATTRIBUTE_READONLY));
    }
    ProgramRun run;
    ASSERT_TRUE(StartReadingItsBoxes(run));
    ASSERT_EQ(c.boxesAtStart, run.messages().size());
    if (c.readOnly) {
      EXPECT_EQ(0u, run.messages()[0].text.find(
                        "Le fichier du catalogue \xab QZT.cdd \xbb est en lecture seule : "
                        "Korvalith ne pourra pas y enregistrer cette session \xe0 la fermeture."))
          << Printable(run.messages()[0].text);
    }
    EXPECT_EQ(3, run.ListCount());
    HeldFile held(c.readOnly ? "" : "QZT.cdd", FILE_SHARE_READ);
    ASSERT_EQ(!c.readOnly, held.held());
    ASSERT_TRUE(run.Close(MessageBoxes::Dismiss));
    held.Release();
    SetFileAttributesA("QZT.cdd", FILE_ATTRIBUTE_NORMAL);
    ASSERT_EQ(c.boxesAtStart + 1, run.messages().size());
    EXPECT_EQ(
        "Le catalogue n'a pas pu \xeatre enregistr\xe9 dans le fichier \xab QZT.cdd \xbb, mais "
        "rien n'est perdu : ce fichier contient d\xe9j\xe0, tel quel, le catalogue de cette "
        "session.",
        run.messages().back().text);
    EXPECT_EQ("", BytesMismatch(ReadFileBytes("QZT.cdd"), before));
    EXPECT_EQ("QZT.cdd QZT.ini", ListCurrentFolder());
  }
}

}  // namespace
