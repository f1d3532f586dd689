// The exit save when the catalogue cannot be written where it belongs: the boxes the user sees,
// as bytes, and where the CDs of the run end up. A save that fails says why; Retry tries again;
// a Cancel that would lose the CDs first offers, once, another file through the Save As dialog.
#include <gtest/gtest.h>
#include <windows.h>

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

const char kDiskFull[] =
    "Le disque est plein : lib\xe9rez de la place, puis choisissez R\xe9"
    "essayer.";
const char kReadOnly[] =
    "Ce fichier est en lecture seule : \xf4tez-lui cet attribut (dans ses propri\xe9t\xe9s), "
    "puis choisissez R\xe9"
    "essayer.";
const char kAccessDenied[] =
    "Windows refuse d'\xe9"
    "crire dans ce dossier (acc\xe8s refus\xe9), comme dans Program Files : placez Korvalith et "
    "son catalogue dans un dossier \xe0 vous, par exemple Documents.";
const char kInUse[] =
    "Un autre programme utilise ce fichier (un logiciel de synchronisation ou un antivirus, par "
    "exemple) : fermez-le, puis choisissez R\xe9"
    "essayer.";
const char kNoFolder[] =
    "Le dossier de ce fichier est introuvable : rebranchez le disque qui le porte, puis "
    "choisissez R\xe9"
    "essayer.";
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
    "supprimez-les, puis choisissez R\xe9"
    "essayer.";
const char kGeneral[] =
    "Lib\xe9rez de la place sur le disque ou fermez le programme qui utilise ce fichier, puis "
    "choisissez R\xe9"
    "essayer.";

const char kCancelOffers[] =
    "Si vous choisissez Annuler, vous pourrez enregistrer les CD de cette session dans un autre "
    "fichier ; si ce fichier existait, il reste tel qu'il \xe9tait.";
const char kCancelLoses[] =
    "Si vous choisissez Annuler, les modifications de cette session sont perdues ; si ce "
    "fichier existait, il reste tel qu'il \xe9tait.";

const char kQuestion[] =
    "Les CD de cette session ne sont enregistr\xe9s nulle part.\n\n"
    "Voulez-vous les enregistrer dans un autre fichier, \xe0 l'endroit de votre choix ? Si vous "
    "r\xe9pondez Non, ils sont perdus.";
const char kDialogTitle[] = "Enregistrer les CD de cette session";
const char kNameTooLong[] =
    "Ce nom de fichier est trop long : avec son dossier, il ne peut compter plus de 255 "
    "caract\xe8res.\n\nChoisissez un nom plus court ou un dossier plus proche de la racine du "
    "disque.";

std::string Failed(const std::string &headline, const char *advice, const char *cancel) {
  return headline + "\n\n" + advice + "\n\n" + cancel;
}
std::string Recovered(const std::string &name) {
  return "Le fichier du catalogue \xab QZT.cdd \xbb n'avait pas pu \xeatre lu au d\xe9marrage ; "
         "il est rest\xe9 tel qu'il \xe9tait.\n\nLes CD de cette session ont \xe9t\xe9 "
         "enregistr\xe9s dans le nouveau fichier \xab " +
         name + " \xbb.";
}
std::string SavedElsewhere(const std::string &name, const std::string &dataFile) {
  return "Les CD de cette session ont \xe9t\xe9 enregistr\xe9s dans le fichier \xab " + name +
         " \xbb.\n\nAu prochain d\xe9marrage, Korvalith ouvrira de nouveau \xab " + dataFile +
         " \xbb.";
}

// "": the Save As dialog.
const char kDialog[] = "";
// A box of the system's own, such as the dialog's question before it replaces a file.
const char kSystemBox[] = "(the system's box)";

std::string CurrentFolder() {
  char folder[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof(folder), folder);
  return folder;
}

// Each box as expected: its text, or the Save As dialog; its icon and that it has no owner.
void ExpectBoxes(const std::vector<ShownBox> &boxes, const std::vector<std::string> &expected) {
  ASSERT_EQ(boxes.size(), expected.size());
  for (size_t i = 0; i < boxes.size(); i++) {
    SCOPED_TRACE("box " + std::to_string(i));
    const ShownBox &box = boxes[i];
    if (expected[i] == kSystemBox) continue;
    EXPECT_EQ(box.owner, nullptr);
    if (expected[i] == kDialog) {
      EXPECT_TRUE(box.fileDialog);
      EXPECT_EQ(box.caption, kDialogTitle);
      continue;
    }
    EXPECT_FALSE(box.fileDialog);
    EXPECT_EQ(box.caption, "Korvalith Version 1.00");
    EXPECT_EQ(box.text, expected[i]);
    LPCSTR icon = IDI_ERROR;
    if (expected[i] == kQuestion) icon = IDI_QUESTION;
    if (expected[i].find(" ne sera pas remplac\xe9") != std::string::npos) icon = IDI_WARNING;
    if (expected[i] == kNameTooLong) icon = IDI_WARNING;
    if (expected[i].find(" ont \xe9t\xe9 enregistr\xe9s ") != std::string::npos) {
      icon = IDI_INFORMATION;
    }
    EXPECT_EQ(box.icon, LoadIconA(NULL, icon));
  }
}

using ShellExitSave = ProgramTest;

// A file that another program holds open while the save runs.
class HeldFile {
 public:
  explicit HeldFile(const char *name)
      : handle_(CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL)) {}
  ~HeldFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HeldFile(const HeldFile &) = delete;
  HeldFile &operator=(const HeldFile &) = delete;
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// The box names the cause that the failing call gave, with what to do about it; the old file
// stays as it was and the settings are saved either way.
TEST_F(ShellExitSave, FailedSaveSaysWhyAndWhatToDo) {
  enum Setup { NO_OLD_FILE, OLD_FILE, OLD_FILE_HELD, OLD_FILE_READ_ONLY, OLD_FILE_SECOND_NAME };
  struct Case {
    const char *row;
    const char *dataCd;
    Setup setup;
    FileStep failingStep;  // FILE_STEP_COUNT: no fault armed, the system's own failure
    FileFailure cause;
    const char *advice;
  };
  const Case cases[] = {
      {"the folder does not exist", "missing\\QZT.cdd", NO_OLD_FILE, FILE_STEP_COUNT,
       FILE_FAILURE_NONE, kNoFolder},
      {"another program holds the file", "QZT.cdd", OLD_FILE_HELD, FILE_STEP_COUNT,
       FILE_FAILURE_NONE, kInUse},
      {"a read-only file", "QZT.cdd", OLD_FILE_READ_ONLY, FILE_STEP_COUNT, FILE_FAILURE_NONE,
       kReadOnly},
      {"the disk is full", "QZT.cdd", OLD_FILE, FILE_STEP_WRITE, FILE_FAILURE_DISK_FULL, kDiskFull},
      {"the folder takes no new file", "QZT.cdd", OLD_FILE, FILE_STEP_OPEN,
       FILE_FAILURE_ACCESS_DENIED, kAccessDenied},
      {"a cause the system does not name", "QZT.cdd", OLD_FILE, FILE_STEP_FLUSH, FILE_FAILURE_OTHER,
       kGeneral},
      {"a name too long", "QZT.cdd", OLD_FILE, FILE_STEP_OPEN, FILE_FAILURE_NAME_TOO_LONG,
       kTooLong},
      {"a folder of that name", "QZT.cdd", OLD_FILE, FILE_STEP_OPEN, FILE_FAILURE_NOT_A_FILE,
       kNotAFile},
      {"every name beside held by another's", "QZT.cdd", OLD_FILE, FILE_STEP_OPEN,
       FILE_FAILURE_NO_FREE_NAME, kNoFreeName},
      {"a second name of the file", "QZT.cdd", OLD_FILE_SECOND_NAME, FILE_STEP_COUNT,
       FILE_FAILURE_NONE, kSeveralNames},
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
      PutRecords({NamedRecord("New", 1)});
      HeldFile held(c.setup == OLD_FILE_HELD ? c.dataCd : "");
      ASSERT_EQ(held.held(), c.setup == OLD_FILE_HELD);
      if (c.failingStep != FILE_STEP_COUNT) FailFileStepBecause(c.failingStep, 0, c.cause);
      std::vector<ShownBox> boxes = CloseProgram({IDCANCEL, IDNO});
      ExpectBoxes(boxes, {Failed(DataFileFailed(c.dataCd), c.advice, kCancelOffers), kQuestion});
      SetFileAttributesA(c.dataCd, FILE_ATTRIBUTE_NORMAL);
      if (c.setup != NO_OLD_FILE) {
        EXPECT_EQ(ReadFileBytes(c.dataCd), oldBytes);
      }
      if (c.setup == OLD_FILE_SECOND_NAME) {
        EXPECT_EQ(ReadFileBytes("second.cdd"), oldBytes);
        DeleteFileA("second.cdd");
      }
      // A file that only refuses its replacement has been kept as a version before: the new
      // one was whole by then.
      bool versionKept = c.setup == OLD_FILE_HELD || c.setup == OLD_FILE_READ_ONLY;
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
// another file, and the Save As dialog gives its place. The settings keep naming the data file
// and go where they were, whatever folder the dialog went through.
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
      {"cancelled, then the dialog cancelled",
       missing.c_str(),
       FILE_STEP_COUNT,
       session,
       {IDCANCEL, IDYES, IDCANCEL},
       {missingFailed, kQuestion, kDialog},
       false,
       false,
       {}},
      {"cancelled, then saved elsewhere",
       missing.c_str(),
       FILE_STEP_COUNT,
       session,
       {IDCANCEL, IDYES, IDOK},
       {missingFailed, kQuestion, kDialog, SavedElsewhere(chosen, missing)},
       false,
       true,
       {}},
      {"the other file fails too, cancelled",
       missing.c_str(),
       FILE_STEP_REPLACE,
       session,
       {IDCANCEL, IDYES, IDOK, IDCANCEL},
       {missingFailed, kQuestion, kDialog, Failed(DataFileFailed(chosen), kInUse, kCancelLoses)},
       false,
       false,
       {}},
      {"a name too long for the catalogue, then one that fits",
       missing.c_str(),
       FILE_STEP_COUNT,
       session,
       {IDCANCEL, IDYES, IDOK, IDOK, IDOK},
       {missingFailed, kQuestion, kDialog, kNameTooLong, kDialog, SavedElsewhere(chosen, missing)},
       false,
       true,
       {tooLong, chosen}},
      {"the other file retried",
       missing.c_str(),
       FILE_STEP_REPLACE,
       session,
       {IDCANCEL, IDYES, IDOK, IDRETRY},
       {missingFailed, kQuestion, kDialog, Failed(DataFileFailed(chosen), kInUse, kCancelLoses),
        SavedElsewhere(chosen, missing)},
       false,
       true,
       {}},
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

std::string NumberedRecoveryName(int number) {
  return number == 1 ? "QZT-recupere.cdd" : "QZT-recupere-" + std::to_string(number) + ".cdd";
}

// A data file that exists but could not be read is never replaced; at exit the CDs of the run
// go to a new file beside it, made under a name that is free at that moment, whatever was made
// meanwhile and however many recovery files there are; and a folder that takes no file leaves
// the user the Save As dialog.
TEST_F(ShellExitSave, UnreadDataFileIsNeverReplacedAndTheSessionsCdsAreKept) {
  ScratchFolder elsewhereFolder;
  const std::string chosen = elsewhereFolder.path() + "\\recuperes.cdd";
  const std::string dated = "dated";
  enum Fault { NONE, WRITE_ONCE, NO_FILE };  // NO_FILE: the folder takes no new file
  struct Case {
    const char *row;
    bool folder;  // the unread data file is a folder; else a file held open without sharing
    std::vector<CdRecord> session;
    int numberedTaken;  // QZT-recupere.cdd to QZT-recupere-N.cdd exist before
    Fault fault;
    std::string madeMeanwhile;  // made by another program while the first box shows
    bool choosesTheUnreadFileFirst;
    std::vector<int> answers;
    std::string recoveryName;        // "": none, "dated": the name with the date and time
    std::vector<std::string> boxes;  // kRecoveredBox: the box that names the recovery file
  };
  const std::string kRecoveredBox = "(the recovered box)";
  const std::string kUnreadChosen = "(the unread file refused)";
  const std::vector<CdRecord> one = {NamedRecord("New", 1)};
  const std::string failedOffers = Failed(kRecoveryFailed, kDiskFull, kCancelOffers);
  const std::vector<CdRecord> two = {NamedRecord("New", 1), NamedRecord("Two", 0)};
  const std::string accessFailed = Failed(kRecoveryFailed, kAccessDenied, kCancelOffers);
  const std::string savedElsewhere = SavedElsewhere(chosen, "QZT.cdd");
  // clang-format off
  const Case cases[] = {
    // row                                     folder session taken fault   meanwhile           unread first answers                                    recovery file          boxes
    {"a folder of that name",                  true,  one,  0,  NONE,       "",                 false, {},                                          "QZT-recupere.cdd",    {kRecoveredBox}},
    {"a file locked by another",               false, two,  0,  NONE,       "",                 false, {},                                          "QZT-recupere.cdd",    {kRecoveredBox}},
    {"an earlier recovery file there",         false, one,  1,  NONE,       "",                 false, {},                                          "QZT-recupere-2.cdd",  {kRecoveredBox}},
    {"all numbered names but the last taken",  false, one,  98, NONE,       "",                 false, {},                                          "QZT-recupere-99.cdd", {kRecoveredBox}},
    {"every numbered name taken",              false, one,  99, NONE,       "",                 false, {},                                          dated,                 {kRecoveredBox}},
    {"a name taken while the user decides",    false, one,  0,  WRITE_ONCE, "QZT-recupere.cdd", false, {IDRETRY},                                   "QZT-recupere-2.cdd",  {failedOffers, kRecoveredBox}},
    {"no file in the folder: saved elsewhere", false, one,  0,  NO_FILE,    "",                 false, {IDCANCEL, IDYES, IDOK},                     "",                    {accessFailed, kQuestion, kDialog, savedElsewhere}},
    {"no file in the folder: not elsewhere",   false, one,  0,  NO_FILE,    "",                 false, {IDCANCEL, IDNO},                            "",                    {accessFailed, kQuestion}},
    {"the unread file chosen is refused",      false, one,  0,  NO_FILE,    "",                 true,  {IDCANCEL, IDYES, IDOK, IDYES, IDOK, IDOK}, "",                    {accessFailed, kQuestion, kDialog, kSystemBox, kUnreadChosen, kDialog, savedElsewhere}},
    {"no CD in the table",                     false, {},   0,  NONE,       "",                 false, {},                                          "",                    {}},
  };
  // clang-format on
  const std::regex datedName("QZT-recupere-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}\\.cdd");
  const std::string oldBytes = DataFileBytes({NamedRecord("Old", 0)});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    {
      ScratchFolder rowFolder;
      DeleteFileA(chosen.c_str());
      HANDLE lock = INVALID_HANDLE_VALUE;
      if (c.folder) {
        CreateDirectoryA("QZT.cdd", NULL);
      } else {
        WriteFileBytes("QZT.cdd", oldBytes);
        lock = CreateFileA("QZT.cdd", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
        ASSERT_NE(lock, INVALID_HANDLE_VALUE);
      }
      for (int n = 1; n <= c.numberedTaken; n++) WriteFileBytes(NumberedRecoveryName(n), "earlier");
      WriteFileBytes("QZT.ini", "PosX=10\nPosY=20\n");
      StartProgramHere();
      EXPECT_EQ(dataFileUnread, 1);
      EXPECT_EQ(startBoxes_.size(), 1u);
      PutRecords(c.session);
      if (c.fault == WRITE_ONCE) FailFileStepAfter(FILE_STEP_WRITE, 0);
      if (c.fault == NO_FILE) {
        FailFileStepFromNowOn(FILE_STEP_OPEN, FILE_FAILURE_ACCESS_DENIED);
      }
      BoxEvent meanwhile = [&c](size_t number, const ShownBox &box) {
        if (number == 0 && !c.madeMeanwhile.empty()) WriteFileBytes(c.madeMeanwhile, "meanwhile");
        // The other folder takes files.
        if (box.fileDialog) ClearFileFaults();
      };
      std::vector<std::string> chosenFiles = {chosen};
      if (c.choosesTheUnreadFileFirst) {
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
      std::vector<std::string> expectedBoxes = c.boxes;
      for (std::string &text : expectedBoxes) {
        if (text == kRecoveredBox) text = Recovered(recoveryName);
        if (text == kUnreadChosen) text = UnreadChosen(chosenFiles[0]);
      }
      ExpectBoxes(boxes, expectedBoxes);
      if (c.folder) {
        EXPECT_EQ(GetFileAttributesA("QZT.cdd") & FILE_ATTRIBUTE_DIRECTORY,
                  static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
      } else {
        EXPECT_EQ(ReadFileBytes("QZT.cdd"), oldBytes);
      }
      bool elsewhere = !c.boxes.empty() && c.boxes.back() == SavedElsewhere(chosen, "QZT.cdd");
      if (c.fault == NO_FILE && !elsewhere) {
        EXPECT_EQ(ReadFileBytes("QZT.ini"), "PosX=10\nPosY=20\n") << "no file in this folder";
      } else {
        EXPECT_EQ(ReadFileBytes("QZT.ini"), SettingsText("PosX=10\r\nPosY=20\r\n", "QZT.cdd"))
            << "the settings keep naming the unread file";
      }
      for (int n = 1; n <= c.numberedTaken; n++) {
        EXPECT_EQ(ReadFileBytes(NumberedRecoveryName(n)), "earlier");
      }
      if (!c.madeMeanwhile.empty()) {
        EXPECT_EQ(ReadFileBytes(c.madeMeanwhile), "meanwhile");
      }
      size_t expectedCount = 2 + c.numberedTaken + !c.madeMeanwhile.empty();
      if (!recoveryName.empty()) {
        EXPECT_EQ(ReadFileBytes(recoveryName), DataFileBytes(c.session));
        expectedCount++;
      }
      EXPECT_EQ(names.size(), expectedCount) << "only the recovery file is new";
      EXPECT_EQ(PathExists(chosen), elsewhere);
      if (elsewhere) {
        EXPECT_EQ(ReadFileBytes(chosen), DataFileBytes(c.session));
      }
    }
    NextRow();
  }
  DeleteFileA(chosen.c_str());
}

}  // namespace
