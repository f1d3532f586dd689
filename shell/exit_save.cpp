#include "exit_save.h"

#include <stdio.h>
#include <string.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <commdlg.h>

#include "catalogue.h"
#include "data_file.h"
#include "data_file_claim.h"
#include "file_ops.h"
#include "platform.h"
#include "settings.h"
#include "window_identity.h"

namespace {

const char kDataFileFailedFormat[] =
    "Le catalogue n'a pas pu être enregistré dans le fichier « %s ».";
const char kRecoveryFailedFormat[] =
    "Les CD de cette session n'ont pas pu être enregistrés dans un nouveau fichier à côté de "
    "« %s », qui n'avait pas pu être lu au démarrage.";

// What the user can do about each cause of a failed save.
struct FailureAdvice {
  FileFailure cause;
  const char *advice;
};

const FailureAdvice kFailureAdvice[] = {
    {FILE_FAILURE_DISK_FULL,
     "Le disque est plein : libérez de la place, puis choisissez Réessayer."},
    {FILE_FAILURE_READ_ONLY,
     "Ce fichier est en lecture seule : ôtez-lui cet attribut (dans ses propriétés), puis "
     "choisissez Réessayer."},
    {FILE_FAILURE_ACCESS_DENIED,
     "Windows refuse d'écrire dans ce dossier (accès refusé), comme dans Program Files : placez "
     "Korvalith et son catalogue dans un dossier à vous, par exemple Documents."},
    {FILE_FAILURE_IN_USE,
     "Un autre programme utilise ce fichier (un logiciel de synchronisation ou un antivirus, par "
     "exemple) : fermez-le, puis choisissez Réessayer."},
    {FILE_FAILURE_NO_FOLDER,
     "Le dossier de ce fichier est introuvable : rebranchez le disque qui le porte, puis "
     "choisissez Réessayer."},
    // Nothing changes these between two tries: the box says so rather than advise a Retry.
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
     "choisissez Réessayer."},
};
// When the system gave no cause that the user can act on.
const char kGeneralAdvice[] =
    "Libérez de la place sur le disque ou fermez le programme qui utilise ce fichier, puis "
    "choisissez Réessayer.";

const char kCancelOffersAnotherFile[] =
    "Si vous choisissez Annuler, vous pourrez enregistrer les CD de cette session dans un autre "
    "fichier ; si ce fichier existait, il reste tel qu'il était.";
const char kCancelLosesTheSession[] =
    "Si vous choisissez Annuler, les modifications de cette session sont perdues ; si ce "
    "fichier existait, il reste tel qu'il était.";

const char kAnotherFileQuestion[] =
    "Les CD de cette session ne sont enregistrés nulle part.\n\n"
    "Voulez-vous les enregistrer dans un autre fichier, à l'endroit de votre choix ? Si vous "
    "répondez Non, ils sont perdus.";
const char kAnotherFileTitle[] = "Enregistrer les CD de cette session";
const char kCatalogueFilter[] =
    "Catalogues Korvalith (*.cdd)\0*.cdd\0Tous les fichiers (*.*)\0*.*\0";

const char kUnreadFileChosenFormat[] =
    "« %s » est le fichier du catalogue qui n'avait pas pu être lu au démarrage : il ne sera "
    "pas remplacé.\n\n"
    "Choisissez un autre fichier.";

const char kNameTooLong[] =
    "Ce nom de fichier est trop long : avec son dossier, il ne peut compter plus de 255 "
    "caractères.\n\n"
    "Choisissez un nom plus court ou un dossier plus proche de la racine du disque.";

const char kRecoveredFormat[] =
    "Le fichier du catalogue « %s » n'avait pas pu être lu au démarrage ; il est resté tel "
    "qu'il était.\n\n"
    "Les CD de cette session ont été enregistrés dans le nouveau fichier « %s ».";
const char kSavedElsewhereFormat[] =
    "Les CD de cette session ont été enregistrés dans le fichier « %s ».\n\n"
    "Au prochain démarrage, Korvalith ouvrira de nouveau « %s ».";

// Where the CDs of this run are being saved.
enum SaveTarget {
  TARGET_DATA_FILE,  // the data file read at start-up, replaced in one step
  TARGET_RECOVERY,   // a new file beside a data file that could not be read
  TARGET_CHOSEN      // a file the user chose after a failed save
};

struct SessionSave {
  SaveTarget target;
  char name[DATA_FILE_NAME_MAX];  // the file to save into, or the recovery file last tried
  int anotherFileOffered;
};

const char *AdviceFor(FileFailure cause) {
  for (const FailureAdvice &entry : kFailureAdvice) {
    if (entry.cause == cause) return entry.advice;
  }
  return kGeneralAdvice;
}

// With no CD in the table there is nothing to keep in another place.
int SessionHasCds(void) { return recordCount > 0; }

// Whether a Cancel now is followed by the offer of another file.
int AnotherFileStillOffered(const SessionSave *save) {
  return !save->anotherFileOffered && SessionHasCds();
}

// The data file that the run read is kept as a version before the table takes its place; a
// file that the user chose after a failed save is no catalogue of this run's.
int SaveOnce(SessionSave *save) {
  if (save->target == TARGET_RECOVERY) return SaveRecoveryCatalogue(save->name);
  if (save->target == TARGET_DATA_FILE) return SaveCatalogueKeepingVersion(save->name);
  return SaveCatalogueTo(save->name);
}

void ShowInformation(const char *text) {
  MessageBoxA(NULL, text, MAIN_WINDOW_TITLE, MB_OK | MB_ICONINFORMATION);
}

// The old file (or the unread one) is still there, untouched; the box says why the save
// failed and what to do, and whether a Cancel loses the session. 1 when the user asks for
// another try.
int AskToRetrySave(const SessionSave *save, FileFailure cause) {
  char headline[sizeof(kRecoveryFailedFormat) + DATA_FILE_NAME_MAX];
  if (save->target == TARGET_RECOVERY) {
    snprintf(headline, sizeof(headline), kRecoveryFailedFormat, dataFileName);
  } else {
    snprintf(headline, sizeof(headline), kDataFileFailedFormat, save->name);
  }
  char text[sizeof(headline) + 512];
  snprintf(text, sizeof(text), "%s\n\n%s\n\n%s", headline, AdviceFor(cause),
           AnotherFileStillOffered(save) ? kCancelOffersAnotherFile : kCancelLosesTheSession);
  return MessageBoxA(NULL, text, MAIN_WINDOW_TITLE, MB_RETRYCANCEL | MB_ICONERROR) == IDRETRY;
}

// The last part of a path, which the dialog proposes as the new file's name.
const char *FileTitleOf(const char *path) { return path + PathLeafStart(path); }

// The dialog offers to replace an existing file, but the one that could not be read at
// start-up must stay as it is.
int IsUnreadDataFile(const char *name) {
  if (!dataFileUnread) return 0;
  char chosen[MAX_PATH * 2];
  char unread[MAX_PATH * 2];
  return ComparablePath(name, chosen, sizeof(chosen)) &&
         ComparablePath(dataFileName, unread, sizeof(unread)) && strcmp(chosen, unread) == 0;
}

void RefuseUnreadDataFile(const char *name) {
  char text[sizeof(kUnreadFileChosenFormat) + DATA_FILE_NAME_MAX];
  snprintf(text, sizeof(text), kUnreadFileChosenFormat, name);
  MessageBoxA(NULL, text, MAIN_WINDOW_TITLE, MB_OK | MB_ICONWARNING);
}

// The standard Save As dialog, until the user chooses a file that may be written or gives up;
// 1 with the chosen file's name in save->name. The settings are written into the current
// folder after this, so the dialog must leave it as it was.
int ChooseAnotherFile(SessionSave *save) {
  char chosen[DATA_FILE_NAME_MAX];
  snprintf(chosen, sizeof(chosen), "%s", FileTitleOf(save->name));
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof(dialog);
  dialog.lpstrFilter = kCatalogueFilter;
  dialog.lpstrFile = chosen;
  dialog.nMaxFile = sizeof(chosen);
  dialog.lpstrTitle = kAnotherFileTitle;
  dialog.lpstrDefExt = "cdd";
  dialog.Flags =
      OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  char folder[MAX_PATH];
  DWORD folderLength = GetCurrentDirectoryA(sizeof(folder), folder);
  BOOL accepted;
  for (;;) {
    accepted = GetSaveFileNameA(&dialog);
    if (accepted && IsUnreadDataFile(chosen)) {
      RefuseUnreadDataFile(chosen);
    } else if (!accepted && CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
      // Not a Cancel: the user chose a file, whose name the catalogue cannot hold.
      MessageBoxA(NULL, kNameTooLong, MAIN_WINDOW_TITLE, MB_OK | MB_ICONWARNING);
      snprintf(chosen, sizeof(chosen), "%s", FileTitleOf(save->name));
    } else {
      break;
    }
  }
  if (folderLength > 0 && folderLength < sizeof(folder)) SetCurrentDirectoryA(folder);
  if (!accepted) return 0;
  save->target = TARGET_CHOSEN;
  lstrcpyA(save->name, chosen);
  return 1;
}

// Asked once, after the first Cancel that would lose the CDs of this run.
int OfferAnotherFile(SessionSave *save) {
  save->anotherFileOffered = 1;
  if (MessageBoxA(NULL, kAnotherFileQuestion, MAIN_WINDOW_TITLE, MB_YESNO | MB_ICONQUESTION) !=
      IDYES) {
    return 0;
  }
  return ChooseAnotherFile(save);
}

void ReportSaved(const SessionSave *save) {
  char text[sizeof(kRecoveredFormat) + 2 * DATA_FILE_NAME_MAX];
  if (save->target == TARGET_RECOVERY) {
    snprintf(text, sizeof(text), kRecoveredFormat, dataFileName, save->name);
  } else if (save->target == TARGET_CHOSEN) {
    snprintf(text, sizeof(text), kSavedElsewhereFormat, save->name, dataFileName);
  } else {
    return;
  }
  ShowInformation(text);
}

}  // namespace

int SaveSessionCatalogue(int mayAsk) {
  // An unread data file stays as it is; with no CD typed there is nothing to keep beside it.
  if (dataFileUnread && !SessionHasCds()) return 1;
  SessionSave save = {};
  save.target = dataFileUnread ? TARGET_RECOVERY : TARGET_DATA_FILE;
  lstrcpyA(save.name, dataFileName);
  while (!SaveOnce(&save)) {
    if (!mayAsk) return 0;
    if (AskToRetrySave(&save, LastFileFailure())) continue;
    if (!AnotherFileStillOffered(&save) || !OfferAnotherFile(&save)) return 0;
  }
  if (mayAsk) ReportSaved(&save);
  return 1;
}
