// The exit save when the catalogue cannot be written where it belongs: the boxes the user sees,
// as bytes, and where the CDs of the run end up. A save that fails says why; Retry tries again;
// a Cancel that would lose the CDs first offers, once, another file through the Save As dialog.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shlobj.h>

#include <regex>
#include <string>
#include <vector>

#include "catalogue_list.h"
#include "data_file.h"
#include "file_ops.h"
#include "main_window.h"
#include "program_fixture.h"
#include "settings.h"

namespace {

// The boxes' texts as the program emits them, in Windows-1252.
std::string DataFileFailed(const std::string &name) {
  return "Le catalogue n'a pas pu \xeatre enregistr\xe9 dans le fichier \xab " + name + " \xbb.";
}
const char kRecoveryFailed[] =
    "Les CD de cette session n'ont pas pu \xeatre enregistr\xe9s dans un nouveau fichier \xe0 "
    "c\xf4t\xe9 de \xab QZT.cdd \xbb, qui n'avait pas pu \xeatre lu au d\xe9marrage.";
const char kRecoveryBesideDamagedFailed[] =
    "Les CD de cette session n'ont pas pu \xeatre enregistr\xe9s dans un nouveau fichier \xe0 "
    "c\xf4t\xe9 de \xab QZT.cdd \xbb, qui est endommag\xe9.";

const char kDiskFull[] = "Le disque est plein : lib\xe9rez de la place, puis essayez de nouveau.";
const char kReadOnly[] =
    "Ce fichier est en lecture seule : \xf4tez-lui cet attribut (dans ses propri\xe9t\xe9s), "
    "puis essayez de nouveau.";
const char kAccessDenied[] =
    "Windows refuse d'\xe9"
    "crire dans ce dossier (acc\xe8s refus\xe9), comme dans Program Files : placez Korvalith et "
    "son catalogue dans un dossier \xe0 vous, par exemple Documents.";
const char kInUse[] =
    "Un autre programme utilise ce fichier (un logiciel de synchronisation ou un antivirus, par "
    "exemple) : fermez-le, puis essayez de nouveau.";
const char kNoFolder[] =
    "Le dossier de ce fichier est introuvable : rebranchez le disque qui le porte, puis "
    "essayez de nouveau.";
// Nothing that a Retry could change: no advice to try again.
const char kTooLong[] =
    "Le nom de ce fichier, avec celui de son dossier, est trop long pour Windows : un nouvel "
    "essai \xe9"
    "chouerait de m\xeame.";
const char kNotAFile[] =
    "Ce nom est celui d'un dossier, pas d'un fichier : un nouvel essai \xe9"
    "chouerait de m\xeame.";
const char kSeveralNames[] =
    "Ce fichier porte plusieurs noms sur le disque (des liens physiques), dont un seul "
    "recevrait les CD : un nouvel essai \xe9"
    "chouerait de m\xeame.";
const char kNoFreeName[] =
    "Les noms de fichier temporaire \xe0 c\xf4t\xe9 de ce fichier, qui finissent par .tmp, sont "
    "tous pris par des fichiers qui ne sont pas \xe0 Korvalith : d\xe9placez-les ou "
    "supprimez-les, puis essayez de nouveau.";
const char kGeneral[] =
    "Lib\xe9rez de la place sur le disque ou fermez le programme qui utilise ce fichier, puis "
    "essayez de nouveau.";

const char kCancelOffers[] =
    "Si vous n'essayez pas de nouveau, vous pourrez enregistrer les CD de cette session dans un "
    "autre fichier ; si ce fichier existait, il reste tel qu'il \xe9tait.";
const char kCancelLoses[] =
    "Si vous n'essayez pas de nouveau, les modifications de cette session sont perdues ; si ce "
    "fichier existait, il reste tel qu'il \xe9tait.";

const char kQuestion[] =
    "Les CD de cette session ne sont enregistr\xe9s nulle part.\n\n"
    "Voulez-vous les enregistrer dans un autre fichier, \xe0 l'endroit de votre choix ? Sinon, "
    "ils sont perdus.";
const char kLoseQuestion[] =
    "Les CD de cette session ne sont enregistr\xe9s dans aucun fichier.\n\n"
    "Voulez-vous vraiment les perdre ? Sinon, vous pourrez choisir un autre fichier.";
const char kDialogTitle[] = "Enregistrer les CD de cette session";
const char kNameTooLong[] =
    "Ce nom de fichier est trop long : avec son dossier, il ne peut compter plus de 255 "
    "caract\xe8res.\n\nChoisissez un nom plus court ou un dossier plus proche de la racine du "
    "disque.";

std::string Failed(const std::string &headline, const char *advice, const char *cancel) {
  return headline + "\n\n" + advice + "\n\n" + cancel;
}
std::string ChosenFailed(const std::string &name, const char *advice) {
  return "Les CD de cette session n'ont pas pu \xeatre enregistr\xe9s dans le fichier \xab " +
         name + " \xbb.\n\n" + advice + "\n\nChoisissez un autre fichier, ou celui-ci de nouveau.";
}
std::string NothingLost(const std::string &name) {
  return "Le catalogue n'a pas pu \xeatre enregistr\xe9 dans le fichier \xab " + name +
         " \xbb, mais rien n'est perdu : ce fichier contient d\xe9j\xe0, tel quel, le catalogue de "
         "cette session.";
}

// Stands for the full path of the settings file of the row's folder, which the last box names.
const char kSettingsPath[] = "\x02";

// How the last box ends: what the next start opens, and the DataCD line that opens the file
// that holds the CDs instead.
std::string NextStart(const std::string &saved, const std::string &dataFile) {
  return "Au prochain d\xe9marrage, Korvalith ouvrira de nouveau \xab " + dataFile +
         " \xbb. Pour qu'il ouvre ce fichier-ci, \xe9"
         "crivez, Korvalith ferm\xe9, dans son fichier de r\xe9glages \xab " +
         kSettingsPath + " \xbb, la ligne :\nDataCD=" + saved;
}
// `saved` is a full path.
std::string Recovered(const std::string &saved) {
  return "Le fichier du catalogue \xab QZT.cdd \xbb n'avait pas pu \xeatre lu au d\xe9marrage ; "
         "il est rest\xe9 tel qu'il \xe9tait.\n\nLes CD de cette session ont \xe9t\xe9 "
         "enregistr\xe9s dans le nouveau fichier :\n" +
         saved + "\n\n" + NextStart(saved, "QZT.cdd");
}
std::string RecoveredBesideDamaged(const std::string &saved) {
  return "Le fichier du catalogue \xab QZT.cdd \xbb, endommag\xe9, est rest\xe9 tel qu'il \xe9tait "
         ": "
         "aucune copie exacte n'a pu en \xeatre gard\xe9"
         "e avant de le remplacer.\n\nLes CD de cette session ont \xe9t\xe9 enregistr\xe9s dans le "
         "nouveau fichier :\n" +
         saved + "\n\n" + NextStart(saved, "QZT.cdd");
}
// `version` and `dataFile` are full paths.
std::string DamagedOriginalKept(const std::string &version, const std::string &dataFile) {
  return "Le fichier du catalogue \xab QZT.cdd \xbb, endommag\xe9, a \xe9t\xe9 remplac\xe9 par les "
         "CD de cette session : une copie exacte en a \xe9t\xe9 gard\xe9"
         "e d'abord, parmi ses versions :\n" +
         version +
         "\n\nPour le remettre en place tel qu'il \xe9tait, tapez, Korvalith ferm\xe9, dans une "
         "invite de commandes :\nkorvalith-cdd restore \"" +
         dataFile +
         "\" 1\n(\xab korvalith-cdd versions \xbb le liste comme l'original endommag\xe9.)";
}
std::string SavedElsewhere(const std::string &name, const std::string &dataFile) {
  return "Les CD de cette session ont \xe9t\xe9 enregistr\xe9s dans le fichier :\n" + name +
         "\n\n" + NextStart(name, dataFile);
}

// The Save As dialog, with the name that its file name field proposes.
std::string Dialog(const std::string &proposed) { return "\x01" + proposed; }
bool IsDialog(const std::string &expected) { return !expected.empty() && expected[0] == '\x01'; }
// A box of the system's own, such as the dialog's question before it replaces a file.
const char kSystemBox[] = "(the system's box)";

std::string CurrentFolder() {
  char folder[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof(folder), folder);
  return folder;
}

std::string DocumentsFolder() {
  char folder[MAX_PATH] = "";
  SHGetFolderPathA(NULL, CSIDL_PERSONAL, NULL, SHGFP_TYPE_CURRENT, folder);
  return folder;
}

std::string WithSettingsPath(std::string text) {
  size_t at = text.find(kSettingsPath);
  if (at != std::string::npos) text.replace(at, 1, CurrentFolder() + "\\QZT.ini");
  return text;
}

LPCSTR IconOf(const std::string &text) {
  if (text == kQuestion) return IDI_QUESTION;
  if (text == kLoseQuestion || text == kNameTooLong) return IDI_WARNING;
  if (text.find(" ne sera pas remplac\xe9") != std::string::npos) return IDI_WARNING;
  if (text.find(" ont \xe9t\xe9 enregistr\xe9s dans le") != std::string::npos) {
    return IDI_INFORMATION;
  }
  if (text.find("rien n'est perdu") != std::string::npos) return IDI_INFORMATION;
  if (text.find(" a \xe9t\xe9 remplac\xe9 par les CD") != std::string::npos) return IDI_INFORMATION;
  return IDI_ERROR;
}

// Each box as expected: its text, or the Save As dialog and the name it proposes; its icon and
// that it has no owner.
void ExpectBoxes(const std::vector<ShownBox> &boxes, const std::vector<std::string> &expected) {
  ASSERT_EQ(boxes.size(), expected.size());
  for (size_t i = 0; i < boxes.size(); i++) {
    SCOPED_TRACE("box " + std::to_string(i));
    const ShownBox &box = boxes[i];
    if (expected[i] == kSystemBox) continue;
    EXPECT_EQ(box.owner, nullptr);
    if (IsDialog(expected[i])) {
      EXPECT_TRUE(box.fileDialog);
      EXPECT_EQ(box.caption, kDialogTitle);
      EXPECT_EQ(box.text, expected[i].substr(1)) << "the name proposed";
      continue;
    }
    const std::string text = WithSettingsPath(expected[i]);
    EXPECT_FALSE(box.fileDialog);
    EXPECT_EQ(box.caption, "Korvalith Version 1.00");
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.icon, LoadIconA(NULL, IconOf(text)));
  }
}

using ShellExitSave = ProgramTest;

// A file that another program holds open while the save runs.
class HeldFile {
 public:
  // FILE_SHARE_READ lets others read the file but refuses them writing, deleting and replacing, so
  // the save fails while the test can still compare the bytes. OPEN_EXISTING makes no file: when
  // the opening fails, handle_ is INVALID_HANDLE_VALUE and held() is false.
  explicit HeldFile(const char *name)
      : handle_(CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL)) {}
  ~HeldFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  // The object owns its handle; a copy would close it a second time.
  HeldFile(const HeldFile &) = delete;
  HeldFile &operator=(const HeldFile &) = delete;
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// The box names the cause that the failing call gave, with what to do about it; the old file
// stays as it was and the settings are saved either way. When the old file holds the very
// table of the run, nothing changed since the start, one box says that nothing is lost.
TEST_F(ShellExitSave, FailedSaveSaysWhyAndWhatToDo) {
  enum Setup { NO_OLD_FILE, OLD_FILE, OLD_FILE_HELD, OLD_FILE_READ_ONLY, OLD_FILE_SECOND_NAME };
  struct Case {
    const char *row;
    const char *dataCd;
    Setup setup;
    FileStep failingStep;  // FILE_STEP_COUNT: no fault armed, the system's own failure
    FileFailure cause;
    const char *advice;
    bool changed;  // a CD typed in the run; else the table is the file's
  };
  const Case cases[] = {
      {"the folder does not exist", "missing\\QZT.cdd", NO_OLD_FILE, FILE_STEP_COUNT,
       FILE_FAILURE_NONE, kNoFolder, true},
      {"another program holds the file", "QZT.cdd", OLD_FILE_HELD, FILE_STEP_COUNT,
       FILE_FAILURE_NONE, kInUse, true},
      {"a read-only file", "QZT.cdd", OLD_FILE_READ_ONLY, FILE_STEP_COUNT, FILE_FAILURE_NONE,
       kReadOnly, true},
      {"the disk is full", "QZT.cdd", OLD_FILE, FILE_STEP_WRITE, FILE_FAILURE_DISK_FULL, kDiskFull,
       true},
      {"the folder takes no new file", "QZT.cdd", OLD_FILE, FILE_STEP_OPEN,
       FILE_FAILURE_ACCESS_DENIED, kAccessDenied, true},
      {"a cause the system does not name", "QZT.cdd", OLD_FILE, FILE_STEP_FLUSH, FILE_FAILURE_OTHER,
       kGeneral, true},
      {"a name too long", "QZT.cdd", OLD_FILE, FILE_STEP_OPEN, FILE_FAILURE_NAME_TOO_LONG, kTooLong,
       true},
      {"a folder of that name", "QZT.cdd", OLD_FILE, FILE_STEP_OPEN, FILE_FAILURE_NOT_A_FILE,
       kNotAFile, true},
      {"every name beside held by another's", "QZT.cdd", OLD_FILE, FILE_STEP_OPEN,
       FILE_FAILURE_NO_FREE_NAME, kNoFreeName, true},
      {"a second name of the file", "QZT.cdd", OLD_FILE_SECOND_NAME, FILE_STEP_COUNT,
       FILE_FAILURE_NONE, kSeveralNames, true},
      {"a read-only file, nothing changed", "QZT.cdd", OLD_FILE_READ_ONLY, FILE_STEP_COUNT,
       FILE_FAILURE_NONE, NULL, false},
      {"another program holds the file, nothing changed", "QZT.cdd", OLD_FILE_HELD, FILE_STEP_COUNT,
       FILE_FAILURE_NONE, NULL, false},
      {"the folder takes no new file, nothing changed", "QZT.cdd", OLD_FILE, FILE_STEP_OPEN,
       FILE_FAILURE_ACCESS_DENIED, NULL, false},
  };
  const std::string oldBytes = DataFileBytes({NamedRecord("Old", 0)});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    {
      ScratchFolder rowFolder;
      WriteFileBytes("QZT.ini", std::string("PosX=10\nPosY=20\nDataCD=") + c.dataCd + "\n");
      if (c.setup != NO_OLD_FILE) WriteFileBytes(c.dataCd, oldBytes);
      if (c.setup == OLD_FILE_READ_ONLY) SetFileAttributesA(c.dataCd, FILE_ATTRIBUTE_READONLY);
      if (c.setup == OLD_FILE_SECOND_NAME) {
        ASSERT_TRUE(CreateHardLinkA("second.cdd", c.dataCd, NULL));
      }
      StartProgramHere();
      if (c.changed) PutRecords({NamedRecord("New", 1)});
      HeldFile held(c.setup == OLD_FILE_HELD ? c.dataCd : "");
      ASSERT_EQ(held.held(), c.setup == OLD_FILE_HELD);
      if (c.failingStep != FILE_STEP_COUNT) FailFileStepBecause(c.failingStep, 0, c.cause);
      std::vector<ShownBox> boxes = CloseProgram({IDCANCEL, IDNO});
      if (c.changed) {
        ExpectBoxes(boxes, {Failed(DataFileFailed(c.dataCd), c.advice, kCancelOffers), kQuestion});
      } else {
        ExpectBoxes(boxes, {NothingLost(c.dataCd)});
      }
      SetFileAttributesA(c.dataCd, FILE_ATTRIBUTE_NORMAL);
      if (c.setup != NO_OLD_FILE) {
        EXPECT_EQ(ReadFileBytes(c.dataCd), oldBytes);
      }
      if (c.setup == OLD_FILE_SECOND_NAME) {
        EXPECT_EQ(ReadFileBytes("second.cdd"), oldBytes);
        DeleteFileA("second.cdd");
      }
      // A file that only refuses its replacement has been kept as a version before, when the
      // run changed its CDs: the new one was whole by then.
      bool versionKept = c.changed && (c.setup == OLD_FILE_HELD || c.setup == OLD_FILE_READ_ONLY);
      std::string expected = c.setup == NO_OLD_FILE ? "QZT.ini"
                             : versionKept          ? "QZT.cdd QZT.cdd versions QZT.ini"
                                                    : "QZT.cdd QZT.ini";
      EXPECT_EQ(ListCurrentFolder(), expected);
      if (versionKept) {
        std::vector<std::string> versions = FolderNames("QZT.cdd versions");
        ASSERT_EQ(versions.size(), 1u);
        EXPECT_EQ(ReadFileBytes("QZT.cdd versions\\" + versions[0]), oldBytes);
      }
      EXPECT_EQ(ReadFileBytes("QZT.ini"), SettingsText("PosX=10\r\nPosY=20\r\n", c.dataCd));
    }
    NextRow();
  }
}

// Retry tries again; a Cancel that would lose the CDs asks once whether to save them in
// another file, and the Save As dialog, which proposes a free recovery name, gives its place.
// A file that fails there brings the dialog back after a box that says why; a Cancel in the
// dialog asks whether to lose the session. The settings keep naming the data file and go
// where they were, whatever folder the dialog went through.
TEST_F(ShellExitSave, FailedSaveIsTriedAgainOrTheCdsGoElsewhere) {
  const std::string missing = "missing\\QZT.cdd";
  struct Case {
    const char *row;
    const char *dataCd;
    FileStep failingStep;  // armed once; FILE_STEP_COUNT: none
    std::vector<CdRecord> session;
    std::vector<int> answers;
    std::vector<std::string> boxes;  // filled in below with the chosen file's name
    bool savedInPlace, savedElsewhere;
    std::vector<std::string> chosenFiles;  // empty: the file below
  };
  ScratchFolder elsewhereFolder;
  const std::string chosen = elsewhereFolder.path() + "\\mes CD.cdd";
  // 258 characters: a name that Windows takes but that the catalogue's 255 do not hold.
  const std::string folderPrefix = elsewhereFolder.path() + "\\";
  const std::string tooLong = folderPrefix + std::string(254 - folderPrefix.size(), 'n') + ".cdd";
  const std::vector<CdRecord> session = {NamedRecord("New", 1), NamedRecord("Newer", 0)};
  const std::string missingFailed = Failed(DataFileFailed(missing), kNoFolder, kCancelOffers);
  // The folder that is not there takes no recovery file: the dialog proposes one in Documents.
  const std::string proposed = Dialog("QZT-recupere.cdd");
  const std::string chosenFailed = ChosenFailed(chosen, kInUse);
  const std::string chosenAgain = Dialog("mes CD.cdd");
  const std::string elsewhere = SavedElsewhere(chosen, missing);
  const Case cases[] = {
      {"retried once the file is free",
       "QZT.cdd",
       FILE_STEP_REPLACE,
       session,
       {IDRETRY},
       {Failed(DataFileFailed("QZT.cdd"), kInUse, kCancelOffers)},
       true,
       false,
       {}},
      {"cancelled, not elsewhere",
       missing.c_str(),
       FILE_STEP_COUNT,
       session,
       {IDCANCEL, IDNO},
       {missingFailed, kQuestion},
       false,
       false,
       {}},
      {"the dialog cancelled, the session let go",
       missing.c_str(),
       FILE_STEP_COUNT,
       session,
       {IDCANCEL, IDYES, IDCANCEL, IDYES},
       {missingFailed, kQuestion, proposed, kLoseQuestion},
       false,
       false,
       {}},
      {"the dialog cancelled, the session kept: the dialog again",
       missing.c_str(),
       FILE_STEP_COUNT,
       session,
       {IDCANCEL, IDYES, IDCANCEL, IDNO, IDOK},
       {missingFailed, kQuestion, proposed, kLoseQuestion, proposed, elsewhere},
       false,
       true,
       {}},
      {"cancelled, then saved elsewhere",
       missing.c_str(),
       FILE_STEP_COUNT,
       session,
       {IDCANCEL, IDYES, IDOK},
       {missingFailed, kQuestion, proposed, elsewhere},
       false,
       true,
       {}},
      {"the other file fails too: the dialog again, then the session let go",
       missing.c_str(),
       FILE_STEP_REPLACE,
       session,
       {IDCANCEL, IDYES, IDOK, IDOK, IDCANCEL, IDYES},
       {missingFailed, kQuestion, proposed, chosenFailed, chosenAgain, kLoseQuestion},
       false,
       false,
       {}},
      {"a name too long for the catalogue, then one that fits",
       missing.c_str(),
       FILE_STEP_COUNT,
       session,
       {IDCANCEL, IDYES, IDOK, IDOK, IDOK},
       {missingFailed, kQuestion, proposed, kNameTooLong, proposed, elsewhere},
       false,
       true,
       {tooLong, chosen}},
      {"the other file chosen again once it is free",
       missing.c_str(),
       FILE_STEP_REPLACE,
       session,
       {IDCANCEL, IDYES, IDOK, IDOK, IDOK},
       {missingFailed, kQuestion, proposed, chosenFailed, chosenAgain, elsewhere},
       false,
       true,
       {chosen, chosen}},
      {"no CD to lose: no other file offered",
       missing.c_str(),
       FILE_STEP_COUNT,
       {},
       {IDCANCEL},
       {Failed(DataFileFailed(missing), kNoFolder, kCancelLoses)},
       false,
       false,
       {}},
  };
  const std::string oldBytes = DataFileBytes({NamedRecord("Old", 0)});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    {
      ScratchFolder rowFolder;
      const std::string folder = CurrentFolder();
      DeleteFileA(chosen.c_str());
      WriteFileBytes("QZT.ini", std::string("PosX=10\nPosY=20\nDataCD=") + c.dataCd + "\n");
      bool oldFile = c.dataCd != missing;
      if (oldFile) WriteFileBytes(c.dataCd, oldBytes);
      StartProgramHere();
      PutRecords(c.session);
      // The version of an old file takes its name before the new file tries to.
      int versionsFirst = oldFile && c.failingStep == FILE_STEP_REPLACE ? 1 : 0;
      if (c.failingStep != FILE_STEP_COUNT) FailFileStepAfter(c.failingStep, versionsFirst);
      ExpectBoxes(CloseProgram(c.answers, c.chosenFiles.empty() ? std::vector<std::string>{chosen}
                                                                : c.chosenFiles),
                  c.boxes);
      EXPECT_FALSE(PathExists(tooLong));
      EXPECT_EQ(CurrentFolder(), folder);
      if (oldFile) {
        EXPECT_EQ(ReadFileBytes(c.dataCd), c.savedInPlace ? DataFileBytes(c.session) : oldBytes);
      }
      EXPECT_EQ(PathExists(chosen), c.savedElsewhere);
      if (c.savedElsewhere) {
        EXPECT_EQ(ReadFileBytes(chosen), DataFileBytes(c.session));
      }
      EXPECT_EQ(ListCurrentFolder(), oldFile ? "QZT.cdd QZT.cdd versions QZT.ini" : "QZT.ini");
      if (oldFile) {
        std::vector<std::string> versions = FolderNames("QZT.cdd versions");
        ASSERT_EQ(versions.size(), 1u) << "kept at the first try, not again at the retry";
        EXPECT_EQ(ReadFileBytes("QZT.cdd versions\\" + versions[0]), oldBytes);
      }
      EXPECT_EQ(ReadFileBytes("QZT.ini"), SettingsText("PosX=10\r\nPosY=20\r\n", c.dataCd));
    }
    NextRow();
  }
  DeleteFileA(chosen.c_str());
}

std::string UnreadChosen(const std::string &name) {
  return "\xab " + name +
         " \xbb est le fichier du catalogue qui n'avait pas pu \xeatre lu au d\xe9marrage : il ne "
         "sera pas remplac\xe9.\n\nChoisissez un autre fichier.";
}
std::string DamagedChosen(const std::string &name) {
  return "\xab " + name +
         " \xbb est le fichier du catalogue endommag\xe9 : il ne sera pas remplac\xe9.\n\n"
         "Choisissez un autre fichier.";
}

std::string NumberedRecoveryName(int number) {
  // The first name carries no number, so 1 gives QZT-recupere.cdd and 2 gives QZT-recupere-2.cdd.
  return number == 1 ? "QZT-recupere.cdd" : "QZT-recupere-" + std::to_string(number) + ".cdd";
}

// A data file that exists but could not be read, or is damaged and its original could not be
// kept, is never replaced; at exit the CDs of the run go to a new file beside it, made under a
// name that is free at that moment, whatever was made meanwhile and however many recovery files
// there are; and a folder that takes no file leaves the user the Save As dialog. A damaged
// file that still holds the whole table is left as it is, with no file beside it. A damaged file
// whose CDs changed is replaced by the table once its original is kept, byte for byte, as the
// one version marked as such, whatever the tries of the save; the last box says where it is and
// how to put it back.
TEST_F(ShellExitSave, UnreadDataFileIsNeverReplacedAndTheSessionsCdsAreKept) {
  ScratchFolder elsewhereFolder;
  const std::string chosen = elsewhereFolder.path() + "\\recuperes.cdd";
  const std::string dated = "dated";
  // NO_FILE: the folder takes no new file; REPLACE_ONCE: the data file's first replacement
  enum Fault { NONE, WRITE_ONCE, NO_FILE, REPLACE_ONCE };
  // A folder; held without sharing; damaged; damaged, a file where its versions' folder goes.
  enum Kept { FOLDER, LOCKED, DAMAGED, DAMAGED_NO_VERSIONS };
  struct Case {
    const char *row;
    Kept kept;
    std::vector<CdRecord> session;  // kAsLoaded: the table as the start-up load left it
    int numberedTaken;              // QZT-recupere.cdd to QZT-recupere-N.cdd exist before
    Fault fault;
    std::string madeMeanwhile;  // made by another program while the first box shows
    bool choosesTheFileInPlaceFirst;
    std::vector<int> answers;
    std::string recoveryName;  // "": none, "dated": the name with the date and time
    // kRecoveredBox: the box that names the recovery file; kOriginalKeptBox: the one that names
    // the damaged original's version, after the table replaced it
    std::vector<std::string> boxes;
  };
  const std::string kRecoveredBox = "(the recovered box)";
  const std::string kOriginalKeptBox = "(the original kept box)";
  const std::string kKeptChosen = "(the file in place refused)";
  const std::vector<CdRecord> one = {NamedRecord("New", 1)};
  const std::vector<CdRecord> kAsLoaded = {NamedRecord("(as loaded)", 0)};
  const std::string failedOffers = Failed(kRecoveryFailed, kDiskFull, kCancelOffers);
  const std::vector<CdRecord> two = {NamedRecord("New", 1), NamedRecord("Two", 0)};
  const std::string accessFailed = Failed(kRecoveryFailed, kAccessDenied, kCancelOffers);
  const std::string damagedAccessFailed =
      Failed(kRecoveryBesideDamagedFailed, kAccessDenied, kCancelOffers);
  const std::string replaceFailed = Failed(DataFileFailed("QZT.cdd"), kInUse, kCancelOffers);
  const std::string savedElsewhere = SavedElsewhere(chosen, "QZT.cdd");
  // The folder takes no file: the dialog proposes one in Documents.
  const std::string proposed = Dialog("QZT-recupere.cdd");
  // clang-format off
  const Case cases[] = {
    // row                                            kept                 session    taken fault         meanwhile           in place first answers                                     recovery file          boxes
    {"a folder of that name",                       FOLDER,              one,       0,  NONE,         "",                 false, {},                                         "QZT-recupere.cdd",    {kRecoveredBox}},
    {"a file locked by another",                    LOCKED,              two,       0,  NONE,         "",                 false, {},                                         "QZT-recupere.cdd",    {kRecoveredBox}},
    {"an earlier recovery file there",              LOCKED,              one,       1,  NONE,         "",                 false, {},                                         "QZT-recupere-2.cdd",  {kRecoveredBox}},
    {"all numbered names but the last taken",       LOCKED,              one,       98, NONE,         "",                 false, {},                                         "QZT-recupere-99.cdd", {kRecoveredBox}},
    {"every numbered name taken",                   LOCKED,              one,       99, NONE,         "",                 false, {},                                         dated,                 {kRecoveredBox}},
    {"a name taken while the user decides",         LOCKED,              one,       0,  WRITE_ONCE,   "QZT-recupere.cdd", false, {IDRETRY},                                  "QZT-recupere-2.cdd",  {failedOffers, kRecoveredBox}},
    {"no file in the folder: saved elsewhere",      LOCKED,              one,       0,  NO_FILE,      "",                 false, {IDCANCEL, IDYES, IDOK},                    "",                    {accessFailed, kQuestion, proposed, savedElsewhere}},
    {"no file in the folder: not elsewhere",        LOCKED,              one,       0,  NO_FILE,      "",                 false, {IDCANCEL, IDNO},                           "",                    {accessFailed, kQuestion}},
    {"the unread file chosen is refused",           LOCKED,              one,       0,  NO_FILE,      "",                 true,  {IDCANCEL, IDYES, IDOK, IDYES, IDOK, IDOK}, "",                    {accessFailed, kQuestion, proposed, kSystemBox, kKeptChosen, proposed, savedElsewhere}},
    {"no CD in the table",                          LOCKED,              {},        0,  NONE,         "",                 false, {},                                         "",                    {}},
    {"damaged, CDs changed",                        DAMAGED,             two,       0,  NONE,         "",                 false, {},                                         "",                    {kOriginalKeptBox}},
    {"damaged, an earlier recovery file there",     DAMAGED,             one,       1,  NONE,         "",                 false, {},                                         "",                    {kOriginalKeptBox}},
    {"damaged, the replacement tried again",        DAMAGED,             one,       0,  REPLACE_ONCE, "",                 false, {IDRETRY},                                  "",                    {replaceFailed, kOriginalKeptBox}},
    {"damaged, nothing changed",                    DAMAGED,             kAsLoaded, 0,  NONE,         "",                 false, {},                                         "",                    {}},
    {"damaged, every CD deleted",                   DAMAGED,             {},        0,  NONE,         "",                 false, {},                                         "",                    {kOriginalKeptBox}},
    {"damaged, no versions",                        DAMAGED_NO_VERSIONS, two,       0,  NONE,         "",                 false, {},                                         "QZT-recupere.cdd",    {kRecoveredBox}},
    {"damaged, no versions, a recovery file there", DAMAGED_NO_VERSIONS, one,       1,  NONE,         "",                 false, {},                                         "QZT-recupere-2.cdd",  {kRecoveredBox}},
    {"damaged, the original's copy not written",    DAMAGED,             one,       0,  WRITE_ONCE,   "",                 false, {},                                         "QZT-recupere.cdd",    {kRecoveredBox}},
    {"damaged, no versions, no CD",                 DAMAGED_NO_VERSIONS, {},        0,  NONE,         "",                 false, {},                                         "",                    {}},
    {"damaged, the damaged file chosen",            DAMAGED,             one,       0,  NO_FILE,      "",                 true,  {IDCANCEL, IDYES, IDOK, IDYES, IDOK, IDOK}, "",                    {damagedAccessFailed, kQuestion, proposed, kSystemBox, kKeptChosen, proposed, savedElsewhere}},
  };
  // clang-format on
  const std::regex datedName("QZT-recupere-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\\.cdd");
  const std::regex originalName("QZT-[0-9]{8}-[0-9]{6}-endommage\\.cdd");
  const char kVersions[] = "QZT.cdd versions";
  const std::string oldBytes = DataFileBytes({NamedRecord("Old", 0)});
  // Two CDs, of which the header counts one.
  std::string damagedBytes = DataFileBytes({NamedRecord("Old", 0), NamedRecord("Lost", 1)});
  damagedBytes.replace(12, 4, Int32Bytes(1));
  const std::string settings = "PosX=10\nPosY=20\nDataCD=QZT.cdd\n";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    {
      ScratchFolder rowFolder;
      DeleteFileA(chosen.c_str());
      HANDLE lock = INVALID_HANDLE_VALUE;
      if (c.kept == FOLDER) {
        CreateDirectoryA("QZT.cdd", NULL);
      } else if (c.kept == DAMAGED || c.kept == DAMAGED_NO_VERSIONS) {
        WriteFileBytes("QZT.cdd", damagedBytes);
        if (c.kept == DAMAGED_NO_VERSIONS) WriteFileBytes(kVersions, "not a folder");
      } else {
        WriteFileBytes("QZT.cdd", oldBytes);
        lock = CreateFileA("QZT.cdd", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(lock, INVALID_HANDLE_VALUE);
      }
      for (int n = 1; n <= c.numberedTaken; n++) WriteFileBytes(NumberedRecoveryName(n), "earlier");
      WriteFileBytes("QZT.ini", settings);
      StartProgramHere();
      const bool damaged = c.kept == DAMAGED || c.kept == DAMAGED_NO_VERSIONS;
      EXPECT_EQ(dataFileUnread, !damaged);
      EXPECT_EQ(startBoxes_.size(), 1u);
      std::vector<CdRecord> session = c.session;
      if (session.size() == 1 && std::string(session[0].name) == kAsLoaded[0].name) {
        session = {NamedRecord("Old", 0)};
      } else {
        PutRecords(c.session);
      }
      if (c.fault == WRITE_ONCE) FailFileStepAfter(FILE_STEP_WRITE, 0);
      // The version takes its name first.
      if (c.fault == REPLACE_ONCE) FailFileStepAfter(FILE_STEP_REPLACE, 1);
      if (c.fault == NO_FILE) {
        FailFileStepFromNowOn(FILE_STEP_OPEN, FILE_FAILURE_ACCESS_DENIED);
      }
      BoxEvent meanwhile = [&c](size_t number, const ShownBox &box) {
        if (number == 0 && !c.madeMeanwhile.empty()) WriteFileBytes(c.madeMeanwhile, "meanwhile");
        // The other folder takes files.
        if (box.fileDialog) ClearFileFaults();
      };
      std::vector<std::string> chosenFiles = {chosen};
      if (c.choosesTheFileInPlaceFirst) {
        chosenFiles.insert(chosenFiles.begin(), CurrentFolder() + "\\QZT.cdd");
      }
      std::vector<ShownBox> boxes = CloseProgram(c.answers, chosenFiles, meanwhile);
      if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);

      std::vector<std::string> names = FolderNames(".");
      std::string recoveryName = c.recoveryName;
      if (recoveryName == dated) {
        for (const std::string &name : names) {
          if (std::regex_match(name, datedName)) recoveryName = name;
        }
        EXPECT_NE(recoveryName, dated) << "no file with the date in its name";
      }
      // The damaged file gave way to the table once its original was kept, the one version.
      const bool replaced = !c.boxes.empty() && c.boxes.back() == kOriginalKeptBox;
      std::vector<std::string> versions;
      if (replaced) {
        versions = FolderNames(kVersions);
        ASSERT_EQ(versions.size(), 1u);
        EXPECT_TRUE(std::regex_match(versions[0], originalName)) << versions[0];
        EXPECT_EQ(ReadFileBytes(std::string(kVersions) + "\\" + versions[0]), damagedBytes);
      }
      std::vector<std::string> expectedBoxes = c.boxes;
      const std::string recoveryPath = CurrentFolder() + "\\" + recoveryName;
      for (std::string &text : expectedBoxes) {
        if (text == kRecoveredBox) {
          text = damaged ? RecoveredBesideDamaged(recoveryPath) : Recovered(recoveryPath);
        }
        if (text == kKeptChosen) {
          text = damaged ? DamagedChosen(chosenFiles[0]) : UnreadChosen(chosenFiles[0]);
        }
        if (text == kOriginalKeptBox) {
          text = DamagedOriginalKept(CurrentFolder() + "\\" + kVersions + "\\" + versions[0],
                                     CurrentFolder() + "\\QZT.cdd");
        }
      }
      ExpectBoxes(boxes, expectedBoxes);
      if (c.kept == FOLDER) {
        EXPECT_EQ(GetFileAttributesA("QZT.cdd") & FILE_ATTRIBUTE_DIRECTORY,
                  static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
      } else if (replaced) {
        EXPECT_EQ(ReadFileBytes("QZT.cdd"), DataFileBytes(session));
      } else {
        EXPECT_EQ(ReadFileBytes("QZT.cdd"), damaged ? damagedBytes : oldBytes);
      }
      if (c.kept == DAMAGED_NO_VERSIONS) {
        EXPECT_EQ(ReadFileBytes(kVersions), "not a folder");
      }
      bool elsewhere = !c.boxes.empty() && c.boxes.back() == SavedElsewhere(chosen, "QZT.cdd");
      if (c.fault == NO_FILE && !elsewhere) {
        EXPECT_EQ(ReadFileBytes("QZT.ini"), settings) << "no file in this folder";
      } else {
        EXPECT_EQ(ReadFileBytes("QZT.ini"), SettingsText("PosX=10\r\nPosY=20\r\n", "QZT.cdd"))
            << "the settings keep naming the file that stays";
      }
      for (int n = 1; n <= c.numberedTaken; n++) {
        EXPECT_EQ(ReadFileBytes(NumberedRecoveryName(n)), "earlier");
      }
      if (!c.madeMeanwhile.empty()) {
        EXPECT_EQ(ReadFileBytes(c.madeMeanwhile), "meanwhile");
      }
      // The folder of versions, or the file in its place.
      size_t expectedCount = 2 + c.numberedTaken + !c.madeMeanwhile.empty() +
                             (replaced || c.kept == DAMAGED_NO_VERSIONS);
      if (!recoveryName.empty()) {
        EXPECT_EQ(ReadFileBytes(recoveryName), DataFileBytes(session));
        expectedCount++;
      }
      EXPECT_EQ(names.size(), expectedCount) << "only the recovery file or the versions are new";
      EXPECT_EQ(PathExists(chosen), elsewhere);
      if (elsewhere) {
        EXPECT_EQ(ReadFileBytes(chosen), DataFileBytes(session));
      }
    }
    NextRow();
  }
  DeleteFileA(chosen.c_str());
}

// The Save As dialog never proposes the file that failed, but a free recovery name: beside it
// when its folder takes files, in the user's Documents when it does not. Taken as proposed,
// that name holds the CDs, and the last box gives its full path and the line that opens it.
TEST_F(ShellExitSave, SaveAsProposesAFreeRecoveryNameWhereItCanBeWritten) {
  struct Case {
    const char *row;
    const char *dataCd;
    bool readOnly;    // the data file is read-only; else its folder takes no new file
    int besideTaken;  // recovery files beside the data file already
    bool inDocuments;
    const char *proposed;
  };
  const Case cases[] = {
      {"a read-only file", "QZT.cdd", true, 0, false, "QZT-recupere.cdd"},
      {"a read-only file, a recovery file beside", "QZT.cdd", true, 1, false, "QZT-recupere-2.cdd"},
      {"a folder that takes no file", "propose.cdd", false, 0, true, "propose-recupere.cdd"},
  };
  const std::string oldBytes = DataFileBytes({NamedRecord("Old", 0)});
  const std::vector<CdRecord> session = {NamedRecord("Old", 0), NamedRecord("New", 1)};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    {
      ScratchFolder rowFolder;
      const std::string saved =
          (c.inDocuments ? DocumentsFolder() : CurrentFolder()) + "\\" + c.proposed;
      DeleteFileA(saved.c_str());
      WriteFileBytes("QZT.ini", std::string("PosX=10\nPosY=20\nDataCD=") + c.dataCd + "\n");
      WriteFileBytes(c.dataCd, oldBytes);
      if (c.readOnly) SetFileAttributesA(c.dataCd, FILE_ATTRIBUTE_READONLY);
      for (int n = 1; n <= c.besideTaken; n++) WriteFileBytes(NumberedRecoveryName(n), "earlier");
      StartProgramHere();
      PutRecords(session);
      if (!c.readOnly) FailFileStepFromNowOn(FILE_STEP_OPEN, FILE_FAILURE_ACCESS_DENIED);
      BoxEvent documentsTakeFiles = [](size_t, const ShownBox &box) {
        if (box.fileDialog) ClearFileFaults();
      };
      std::vector<ShownBox> boxes = CloseProgram({IDCANCEL, IDYES, IDOK}, {}, documentsTakeFiles);
      SetFileAttributesA(c.dataCd, FILE_ATTRIBUTE_NORMAL);
      ExpectBoxes(boxes, {Failed(DataFileFailed(c.dataCd), c.readOnly ? kReadOnly : kAccessDenied,
                                 kCancelOffers),
                          kQuestion, Dialog(c.proposed), SavedElsewhere(saved, c.dataCd)});
      EXPECT_EQ(ReadFileBytes(saved), DataFileBytes(session));
      EXPECT_EQ(ReadFileBytes(c.dataCd), oldBytes);
      for (int n = 1; n <= c.besideTaken; n++) {
        EXPECT_EQ(ReadFileBytes(NumberedRecoveryName(n)), "earlier");
      }
      if (c.inDocuments) DeleteFileA(saved.c_str());
    }
    NextRow();
  }
}

}  // namespace
