#include "exit_save.h"

#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <string>
#include <vector>
// After windows.h, whose types they use.
#include <commdlg.h>
#include <shlobj.h>

#include "catalogue.h"
#include "data_file.h"
#include "data_file_claim.h"
#include "file_ops.h"
#include "judged_load.h"
#include "platform.h"
#include "settings.h"
#include "versions.h"
#include "window_identity.h"

namespace {

const char kDataFileFailedFormat[] =
    "Le catalogue n'a pas pu être enregistré dans le fichier « %s ».";
const char kRecoveryFailedFormat[] =
    "Les CD de cette session n'ont pas pu être enregistrés dans un nouveau fichier à côté de "
    "« %s », %s";
// Why the file in place stays as it is, after its name.
const char kUnreadAtStart[] = "qui n'avait pas pu être lu au démarrage.";
const char kDamagedAtStart[] = "qui est endommagé.";

// What the user can do about each cause of a failed save. No text names a button: their
// labels are the system's, and differ from one Windows to another.
struct FailureAdvice {
  FileFailure cause;
  const char *advice;
};

const FailureAdvice kFailureAdvice[] = {
    {FILE_FAILURE_DISK_FULL, "Le disque est plein : libérez de la place, puis essayez de nouveau."},
    {FILE_FAILURE_READ_ONLY,
     "Ce fichier est en lecture seule : ôtez-lui cet attribut (dans ses propriétés), puis "
     "essayez de nouveau."},
    {FILE_FAILURE_ACCESS_DENIED,
     "Windows refuse d'écrire dans ce dossier (accès refusé), comme dans Program Files : placez "
     "Korvalith et son catalogue dans un dossier à vous, par exemple Documents."},
    {FILE_FAILURE_IN_USE,
     "Un autre programme utilise ce fichier (un logiciel de synchronisation ou un antivirus, par "
     "exemple) : fermez-le, puis essayez de nouveau."},
    {FILE_FAILURE_NO_FOLDER,
     "Le dossier de ce fichier est introuvable : rebranchez le disque qui le porte, puis "
     "essayez de nouveau."},
    // Nothing changes these between two tries: the box says so rather than advise a new try.
    {FILE_FAILURE_NAME_TOO_LONG,
     "Le nom de ce fichier, avec celui de son dossier, est trop long pour Windows : un nouvel "
     "essai échouerait de même."},
    {FILE_FAILURE_NOT_A_FILE,
     "Ce nom est celui d'un dossier, pas d'un fichier : un nouvel essai échouerait de même."},
    {FILE_FAILURE_SEVERAL_NAMES,
     "Ce fichier porte plusieurs noms sur le disque (des liens physiques), dont un seul "
     "recevrait les CD : un nouvel essai échouerait de même."},
    {FILE_FAILURE_NO_FREE_NAME,
     "Les noms de fichier temporaire à côté de ce fichier, qui finissent par .tmp, sont tous "
     "pris par des fichiers qui ne sont pas à Korvalith : déplacez-les ou supprimez-les, puis "
     "essayez de nouveau."},
};
// When the system gave no cause that the user can act on.
const char kGeneralAdvice[] =
    "Libérez de la place sur le disque ou fermez le programme qui utilise ce fichier, puis "
    "essayez de nouveau.";

const char kNoTryOffersAnotherFile[] =
    "Si vous n'essayez pas de nouveau, vous pourrez enregistrer les CD de cette session dans un "
    "autre fichier ; si ce fichier existait, il reste tel qu'il était.";
const char kNoTryLosesTheSession[] =
    "Si vous n'essayez pas de nouveau, les modifications de cette session sont perdues ; si ce "
    "fichier existait, il reste tel qu'il était.";

const char kNothingLostFormat[] =
    "Le catalogue n'a pas pu être enregistré dans le fichier « %s », mais rien n'est perdu : ce "
    "fichier contient déjà, tel quel, le catalogue de cette session.";

const char kAnotherFileQuestion[] =
    "Les CD de cette session ne sont enregistrés nulle part.\n\n"
    "Voulez-vous les enregistrer dans un autre fichier, à l'endroit de votre choix ? Sinon, ils "
    "sont perdus.";
const char kLoseTheSessionQuestion[] =
    "Les CD de cette session ne sont enregistrés dans aucun fichier.\n\n"
    "Voulez-vous vraiment les perdre ? Sinon, vous pourrez choisir un autre fichier.";
const char kAnotherFileTitle[] = "Enregistrer les CD de cette session";
const char kCatalogueFilter[] =
    "Catalogues Korvalith (*.cdd)\0*.cdd\0Tous les fichiers (*.*)\0*.*\0";

const char kChosenFileFailedFormat[] =
    "Les CD de cette session n'ont pas pu être enregistrés dans le fichier « %s ».\n\n%s\n\n"
    "Choisissez un autre fichier, ou celui-ci de nouveau.";

const char kUnreadFileChosenFormat[] =
    "« %s » est le fichier du catalogue qui n'avait pas pu être lu au démarrage : il ne sera "
    "pas remplacé.\n\n"
    "Choisissez un autre fichier.";
const char kDamagedFileChosenFormat[] =
    "« %s » est le fichier du catalogue endommagé : il ne sera pas remplacé.\n\n"
    "Choisissez un autre fichier.";

const char kNameTooLong[] =
    "Ce nom de fichier est trop long : avec son dossier, il ne peut compter plus de 255 "
    "caractères.\n\n"
    "Choisissez un nom plus court ou un dossier plus proche de la racine du disque.";

const char kRecoveredFormat[] =
    "Le fichier du catalogue « %s » n'avait pas pu être lu au démarrage ; il est resté tel "
    "qu'il était.\n\n"
    "Les CD de cette session ont été enregistrés dans le nouveau fichier :\n%s";
const char kRecoveredBesideDamagedFormat[] =
    "Le fichier du catalogue « %s », endommagé, est resté tel qu'il était : aucune copie exacte "
    "n'a pu en être gardée avant de le remplacer.\n\n"
    "Les CD de cette session ont été enregistrés dans le nouveau fichier :\n%s";
// The damaged file gave way to the table of the session only once its original was kept: where
// it is, and the command that puts it back, as the versions number it now.
const char kDamagedOriginalKeptFormat[] =
    "Le fichier du catalogue « %s », endommagé, a été remplacé par les CD de cette session : "
    "une copie exacte en a été gardée d'abord, parmi ses versions :\n%s\n\n"
    "Pour le remettre en place tel qu'il était, tapez, Korvalith fermé, dans une invite de "
    "commandes :\n"
    "korvalith-cdd restore \"%s\" %d\n"
    "(« korvalith-cdd versions » le liste comme l'original endommagé.)";
const char kSavedElsewhereFormat[] =
    "Les CD de cette session ont été enregistrés dans le fichier :\n%s";
// How the CDs saved elsewhere come back: the settings name the file to open.
const char kNextStartFormat[] =
    "Au prochain démarrage, Korvalith ouvrira de nouveau « %s ». Pour qu'il ouvre ce fichier-ci, "
    "écrivez, Korvalith fermé, dans son fichier de réglages « %s », la ligne :\n"
    "DataCD=%s";
// The settings cut a value at ';': that path cannot be given there as it is.
const char kNextStartSemicolonFormat[] =
    "Au prochain démarrage, Korvalith ouvrira de nouveau « %s ». Pour qu'il ouvre ce fichier-ci, "
    "déplacez-le, Korvalith fermé, dans un dossier dont le chemin n'a pas de point-virgule, puis "
    "écrivez ce chemin dans son fichier de réglages « %s », à la ligne DataCD.";

// Where the CDs of this run are being saved.
enum SaveTarget {
  TARGET_DATA_FILE,  // the data file read at start-up, replaced in one step
  TARGET_RECOVERY,   // a new file beside a data file that must stay as it is
  TARGET_CHOSEN      // a file the user chose after a failed save
};

struct SessionSave {
  SaveTarget target;
  char name[DATA_FILE_NAME_MAX];  // the file to save into, or the recovery file last tried
};

const char *AdviceFor(FileFailure cause) {
  for (const FailureAdvice &entry : kFailureAdvice) {
    if (entry.cause == cause) return entry.advice;
  }
  return kGeneralAdvice;
}

// With no CD in the table there is nothing to keep in another place.
int SessionHasCds(void) { return recordCount > 0; }

int DataFileDamaged(void) { return startupLoad.kind == LOADED_DAMAGED; }

// The version that holds the damaged original, once it is kept; empty until then.
char damagedOriginalKept[FILE_SAVE_NAME_MAX];

// A version that does not read back as the original is none: it goes, so that no listing
// shows it as one.
int KeptWhole(const char *version, const std::string &bytes) {
  if (FileHolds(version, bytes.data(), bytes.size())) return 1;
  FileRemove(version);
  return 0;
}

// Before a table that holds less than the damaged file in place takes its place, that file
// must be kept as it is, byte for byte, with the data file's versions, under a name that says
// it is the damaged original. 1 once it is kept and read back, and may be replaced; 0 when it
// was not kept, and must then stay as it is while the session goes to a recovery file. The
// save that follows finds the same bytes in place, kept already.
int KeepDamagedOriginal(const char *path) {
  damagedOriginalKept[0] = '\0';
  std::string bytes;
  bool tooLong = false;
  if (ReadDataFileBytes(path, &bytes, &tooLong) != BYTES_READ || tooLong) return 0;
  char kept[FILE_SAVE_NAME_MAX];
  if (!KeepVersion(path, bytes.data(), bytes.size(), VERSION_DAMAGED_ORIGINAL, kept, sizeof kept) ||
      !KeptWhole(kept, bytes)) {
    return 0;
  }
  NoteVersionKept(path, kept);
  lstrcpyA(damagedOriginalKept, kept);
  return 1;
}

// A damaged file holds all that the table holds, and more: as long as the table is the one
// loaded from it, replacing it would only lose what « check --repair » takes back.
int DamagedFileHoldsTheTable(void) {
  return DataFileDamaged() && CatalogueImage() == startupLoad.loadedImage;
}

// The data file stays as it is when it could not be read, holds no catalogue, or is damaged
// and could not be kept first.
int DataFileMustStay(void) {
  return dataFileUnread || (DataFileDamaged() && !KeepDamagedOriginal(dataFileName));
}

// Whether this exit save leaves the data file as it is, DataFileMustStay as it found it once.
int dataFileStays;

// The data file that the run read is kept as a version before the table takes its place; a
// file that the user chose after a failed save is no catalogue of this run's.
int SaveOnce(SessionSave *save) {
  if (save->target == TARGET_RECOVERY) return SaveRecoveryCatalogue(save->name);
  if (save->target == TARGET_DATA_FILE) return SaveCatalogueKeepingVersion(save->name);
  return SaveCatalogueTo(save->name);
}

void ShowBox(const char *text, UINT icon) {
  MessageBoxA(NULL, text, MAIN_WINDOW_TITLE, MB_OK | icon);
}

int AskYesOrNo(const char *text, UINT icon) {
  return MessageBoxA(NULL, text, MAIN_WINDOW_TITLE, MB_YESNO | icon) == IDYES;
}

// The old file (or the one that stays) is still there, untouched; the box says why the save
// failed and what to do, and whether giving up loses the session. 1 when the user asks for
// another try.
int AskToRetrySave(const SessionSave *save, FileFailure cause) {
  char headline[sizeof(kRecoveryFailedFormat) + sizeof(kUnreadAtStart) + DATA_FILE_NAME_MAX];
  if (save->target == TARGET_RECOVERY) {
    snprintf(headline, sizeof(headline), kRecoveryFailedFormat, dataFileName,
             dataFileUnread ? kUnreadAtStart : kDamagedAtStart);
  } else {
    snprintf(headline, sizeof(headline), kDataFileFailedFormat, save->name);
  }
  char text[sizeof(headline) + 512];
  snprintf(text, sizeof(text), "%s\n\n%s\n\n%s", headline, AdviceFor(cause),
           SessionHasCds() ? kNoTryOffersAnotherFile : kNoTryLosesTheSession);
  return MessageBoxA(NULL, text, MAIN_WINDOW_TITLE, MB_RETRYCANCEL | MB_ICONERROR) == IDRETRY;
}

void TellNothingLost(void) {
  char text[sizeof(kNothingLostFormat) + DATA_FILE_NAME_MAX];
  snprintf(text, sizeof(text), kNothingLostFormat, dataFileName);
  ShowBox(text, MB_ICONINFORMATION);
}

// The full form of a path, for a box that the user may copy it from; as given when it has
// none.
void FullPathOf(const char *path, char *full, DWORD size) {
  DWORD length = GetFullPathNameA(path, size, full, NULL);
  if (length == 0 || length >= size) snprintf(full, size, "%s", path);
}

// A folder that takes no new file, or is not there, takes no recovery file either; nor does
// one whose names are too long already.
int FolderTakesNoFile(FileFailure cause) {
  return cause == FILE_FAILURE_ACCESS_DENIED || cause == FILE_FAILURE_NO_FOLDER ||
         cause == FILE_FAILURE_NAME_TOO_LONG;
}

int DocumentsFolder(char *folder) {
  return SHGetFolderPathA(NULL, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, NULL, SHGFP_TYPE_CURRENT,
                          folder) == S_OK;
}

// The name that the Save As dialog proposes: never the file that failed, but a free recovery
// name, beside the data file or, when its folder takes no file, in the user's Documents.
void ProposeRecoveryFile(SessionSave *save, FileFailure cause) {
  char documents[MAX_PATH];
  const char *folder = FolderTakesNoFile(cause) && DocumentsFolder(documents) ? documents : NULL;
  char name[DATA_FILE_NAME_MAX];
  if (FreeRecoveryFileName(folder, name)) {
    FullPathOf(name, save->name, sizeof(save->name));
  } else {
    save->name[0] = '\0';
  }
}

// The dialog offers to replace an existing file, but the data file that must stay as it is
// may not be chosen.
int IsDataFileThatStays(const char *name) {
  if (!dataFileStays) return 0;
  char chosen[MAX_PATH * 2];
  char kept[MAX_PATH * 2];
  return ComparablePath(name, chosen, sizeof(chosen)) &&
         ComparablePath(dataFileName, kept, sizeof(kept)) && strcmp(chosen, kept) == 0;
}

void RefuseDataFileThatStays(const char *name) {
  char text[sizeof(kUnreadFileChosenFormat) + DATA_FILE_NAME_MAX];
  snprintf(text, sizeof(text), dataFileUnread ? kUnreadFileChosenFormat : kDamagedFileChosenFormat,
           name);
  ShowBox(text, MB_ICONWARNING);
}

// The standard Save As dialog, opened on save->name, until the user chooses a file that may
// be written or cancels; 1 with the chosen file's name in save->name. The settings are written
// into the current folder after this, so the dialog must leave it as it was.
int ChooseAnotherFile(SessionSave *save) {
  char proposed[DATA_FILE_NAME_MAX];
  lstrcpyA(proposed, save->name);
  char folder[DATA_FILE_NAME_MAX];
  snprintf(folder, sizeof(folder), "%.*s", static_cast<int>(PathLeafStart(proposed)), proposed);
  char chosen[DATA_FILE_NAME_MAX];
  lstrcpyA(chosen, proposed + PathLeafStart(proposed));
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof(dialog);
  dialog.lpstrFilter = kCatalogueFilter;
  dialog.lpstrFile = chosen;
  dialog.nMaxFile = sizeof(chosen);
  dialog.lpstrInitialDir = folder[0] != '\0' ? folder : NULL;
  dialog.lpstrTitle = kAnotherFileTitle;
  dialog.lpstrDefExt = "cdd";
  dialog.Flags =
      OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  char current[MAX_PATH];
  DWORD currentLength = GetCurrentDirectoryA(sizeof(current), current);
  BOOL accepted;
  for (;;) {
    accepted = GetSaveFileNameA(&dialog);
    if (accepted && IsDataFileThatStays(chosen)) {
      RefuseDataFileThatStays(chosen);
      lstrcpyA(chosen, proposed + PathLeafStart(proposed));
    } else if (!accepted && CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
      // Not a Cancel: the user chose a file, whose name the catalogue cannot hold.
      ShowBox(kNameTooLong, MB_ICONWARNING);
      lstrcpyA(chosen, proposed + PathLeafStart(proposed));
    } else {
      break;
    }
  }
  if (currentLength > 0 && currentLength < sizeof(current)) SetCurrentDirectoryA(current);
  if (!accepted) return 0;
  lstrcpyA(save->name, chosen);
  return 1;
}

void TellChosenFileFailed(const SessionSave *save, FileFailure cause) {
  char text[sizeof(kChosenFileFailedFormat) + DATA_FILE_NAME_MAX + 512];
  snprintf(text, sizeof(text), kChosenFileFailedFormat, save->name, AdviceFor(cause));
  ShowBox(text, MB_ICONERROR);
}

// What the last box says after where the CDs went: how the next start finds them.
void DescribeNextStart(const char *saved, char *text, size_t size) {
  char settings[MAX_PATH];
  FullPathOf(SETTINGS_FILE_NAME, settings, sizeof(settings));
  if (strchr(saved, ';') != NULL) {
    snprintf(text, size, kNextStartSemicolonFormat, dataFileName, settings);
  } else {
    snprintf(text, size, kNextStartFormat, dataFileName, settings, saved);
  }
}

// The number that korvalith-cdd gives the version at path among those of the data file.
int VersionNumberOf(const char *path) {
  std::vector<Version> versions = ListVersions(dataFileName);
  for (size_t i = 0; i < versions.size(); i++) {
    if (versions[i].path == path) return static_cast<int>(i + 1);
  }
  return 0;
}

// Once the damaged original is kept and the table in its place: where the original is, and the
// command that puts it back.
void TellDamagedOriginalKept(void) {
  int number = VersionNumberOf(damagedOriginalKept);
  if (number == 0) return;
  char version[MAX_PATH * 2];
  FullPathOf(damagedOriginalKept, version, sizeof(version));
  char full[MAX_PATH * 2];
  FullPathOf(dataFileName, full, sizeof(full));
  char text[sizeof(kDamagedOriginalKeptFormat) + DATA_FILE_NAME_MAX + 2 * sizeof(full) + 16];
  snprintf(text, sizeof(text), kDamagedOriginalKeptFormat, dataFileName, version, full, number);
  ShowBox(text, MB_ICONINFORMATION);
}

// Where the CDs went, by their file's full path, and how to open it: the last box of a save
// that did not go to the data file. One that did says so only when it replaced a damaged file.
void ReportSaved(const SessionSave *save) {
  if (save->target == TARGET_DATA_FILE) {
    if (damagedOriginalKept[0] != '\0') TellDamagedOriginalKept();
    return;
  }
  char saved[MAX_PATH * 2];
  FullPathOf(save->name, saved, sizeof(saved));
  char where[sizeof(kRecoveredBesideDamagedFormat) + 2 * MAX_PATH * 2];
  if (save->target == TARGET_CHOSEN) {
    snprintf(where, sizeof(where), kSavedElsewhereFormat, saved);
  } else {
    snprintf(where, sizeof(where),
             dataFileUnread ? kRecoveredFormat : kRecoveredBesideDamagedFormat, dataFileName,
             saved);
  }
  char nextStart[sizeof(kNextStartFormat) + 3 * MAX_PATH * 2];
  DescribeNextStart(saved, nextStart, sizeof(nextStart));
  char text[sizeof(where) + sizeof(nextStart) + 2];
  snprintf(text, sizeof(text), "%s\n\n%s", where, nextStart);
  ShowBox(text, MB_ICONINFORMATION);
}

// The Save As dialog until the CDs are saved or the user, asked plainly, lets them go. A file
// that fails brings the dialog back after a box that says why.
int SaveInChosenFile(SessionSave *save, FileFailure cause) {
  ProposeRecoveryFile(save, cause);
  save->target = TARGET_CHOSEN;
  for (;;) {
    if (!ChooseAnotherFile(save)) {
      if (AskYesOrNo(kLoseTheSessionQuestion, MB_ICONWARNING | MB_DEFBUTTON2)) return 0;
      continue;
    }
    if (SaveOnce(save)) {
      ReportSaved(save);
      return 1;
    }
    TellChosenFileFailed(save, LastFileFailure());
  }
}

// After a failed save: new tries as long as the user asks for them, then, with CDs to lose,
// the offer of another file.
int AskUntilSaved(SessionSave *save, FileFailure cause) {
  while (AskToRetrySave(save, cause)) {
    if (SaveOnce(save)) {
      ReportSaved(save);
      return 1;
    }
    cause = LastFileFailure();
  }
  if (!SessionHasCds() || !AskYesOrNo(kAnotherFileQuestion, MB_ICONQUESTION)) return 0;
  return SaveInChosenFile(save, cause);
}

}  // namespace

int SaveSessionCatalogue(int mayAsk) {
  if (DamagedFileHoldsTheTable()) return 1;
  dataFileStays = DataFileMustStay();
  SessionSave save = {};
  save.target = dataFileStays ? TARGET_RECOVERY : TARGET_DATA_FILE;
  // A file that stays keeps what it holds; with no CD typed there is nothing to keep beside it.
  if (save.target == TARGET_RECOVERY && !SessionHasCds()) return 1;
  lstrcpyA(save.name, dataFileName);
  if (SaveOnce(&save)) {
    if (mayAsk) ReportSaved(&save);
    return 1;
  }
  FileFailure cause = LastFileFailure();
  // The file in place may hold this very table: a read-only one, unchanged since the start.
  if (save.target == TARGET_DATA_FILE && FileHoldsCatalogue(dataFileName)) {
    if (mayAsk) TellNothingLost();
    return 1;
  }
  if (!mayAsk) return 0;
  return AskUntilSaved(&save, cause);
}
