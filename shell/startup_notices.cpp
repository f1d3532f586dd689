/*
 * Builds French warning texts from fixed formats and shows them in message boxes, working from
 * what the loads of the settings and the catalogue left in shared variables such as settingsFlaw,
 * startupLoad and dataFileName. TellStartupFindings runs three steps in turn: the settings, the
 * state of the data file, and whether a save could replace that file. Each step shows at most one
 * box, or none when it has nothing to tell. The last step does more than read variables: it begins
 * a save beside the data file and abandons it. Both loads must have run before, since nothing here
 * loads anything.
 */
#include "startup_notices.h"

#include <stdio.h>
#include <windows.h>

#include "data_file.h"
#include "file_ops.h"
#include "file_save.h"
#include "judged_load.h"
#include "settings.h"
#include "window_identity.h"

namespace {

// SETTINGS_FILE_NAME is joined to the format by literal concatenation, so it must stay a string
// literal, and a % in it would be read as a conversion.
const char kSettingsWithoutDataFileFormat[] =
    "Le fichier des réglages « " SETTINGS_FILE_NAME
    " » s'arrête avant sa ligne DataCD, qui nomme le fichier du catalogue : il a peut-être été "
    "coupé. Korvalith ouvre donc « %s ».";
// Takes two names in this order: the refused DataCD text, then the file opened instead. Swapped,
// they would still compile and tell the user the reverse.
const char kSettingsWithUnusableDataFileFormat[] =
    "La ligne DataCD du fichier des réglages « " SETTINGS_FILE_NAME
    " » donne « %s », qui ne peut pas être un fichier de catalogue. Korvalith ouvre donc "
    "« %s ».";
const char kSettingsUnreadFormat[] =
    "Le fichier des réglages « " SETTINGS_FILE_NAME
    " » existe mais n'a pas pu être lu. Korvalith ouvre donc « %s », sa fenêtre au centre de "
    "l'écran.";
const char kSettingsKeptFormat[] =
    "Ces réglages sont gardés tels quels dans « %s » ; à la fermeture, de nouveaux réglages "
    "prennent la place de « " SETTINGS_FILE_NAME " ».";
const char kSettingsLeftInPlace[] = "Ces réglages restent tels quels dans « " SETTINGS_FILE_NAME
                                    " » : Korvalith n'y enregistrera rien à la fermeture.";
// The INI format cuts a value at ';' and at '/'.
const char kDataCdAdvice[] =
    "Pour nommer un autre catalogue, fermez Korvalith et écrivez son chemin dans "
    "« " SETTINGS_FILE_NAME
    " », à la ligne DataCD, avec des barres obliques inverses (\\) et sans point-virgule : par "
    "exemple DataCD=C:\\Musique\\Musique.cdd";

// Filled with the file name, a part saying what was read and a part that may be empty. With 3
// taken and 1 rescued it ends "Korvalith en a lu 3 CD, alors qu'un CD entier s'y trouve encore."
const char kDamagedFormat[] = "Le fichier du catalogue « %s » est endommagé : %s%s.";
const char kNoneRead[] = "Korvalith n'en a lu aucun CD";
const char kOneRead[] = "Korvalith en a lu un CD";
const char kSomeReadFormat[] = "Korvalith en a lu %d CD";
// The leading comma belongs to this part, so that the sentence still ends cleanly when there is
// nothing more to tell.
const char kOneMore[] = ", alors qu'un CD entier s'y trouve encore";
const char kSomeMoreFormat[] = ", alors que %d CD entiers s'y trouvent encore";
const char kDamagedKept[] =
    "Ce fichier est gardé tel qu'il est : les CD de cette session ne prendront pas sa place sans "
    "qu'une copie exacte en ait été faite d'abord ; sinon, ils seront enregistrés dans un "
    "nouveau fichier, à côté de lui.";
// The quotes around the path keep it one argument when a folder name holds spaces.
const char kRepairFormat[] =
    "Pour reprendre tout ce qui peut l'être, fermez Korvalith sans rien modifier, puis tapez "
    "dans une invite de commandes :\n"
    "korvalith-cdd check --repair \"%s\"";

const char kUnreadDataFileFormat[] =
    "Le fichier du catalogue « %s » existe mais n'a pas pu être lu.\n\n"
    "Il ne sera pas remplacé : les CD ajoutés pendant cette session seront enregistrés "
    "à la fermeture du programme dans un nouveau fichier, à côté de lui.";
const char kForeignDataFileFormat[] =
    "Le fichier « %s » n'est pas un fichier de catalogue de Korvalith : aucun CD n'en a été "
    "lu.\n\n"
    "Il ne sera pas remplacé : les CD ajoutés pendant cette session seront enregistrés "
    "à la fermeture du programme dans un nouveau fichier, à côté de lui.";

// This format and the next each take the data file name alone, so that one snprintf call can serve
// whichever is chosen.
const char kReadOnlyFileFormat[] =
    "Le fichier du catalogue « %s » est en lecture seule : Korvalith ne pourra pas y enregistrer "
    "cette session à la fermeture.\n\n"
    "Pour qu'il le puisse, fermez-le, ôtez à ce fichier cet attribut (dans ses propriétés) et "
    "relancez-le. Sinon, si vous ne changez rien, rien ne sera perdu ; si vous changez quelque "
    "chose, vous pourrez à la fermeture enregistrer les CD de cette session dans un autre "
    "fichier.";
const char kReadOnlyFolderFormat[] =
    "Korvalith ne pourra pas enregistrer le catalogue « %s » à la fermeture : Windows refuse "
    "d'écrire dans son dossier (un dossier ou un disque en lecture seule, ou un accès "
    "refusé).\n\n"
    "Si vous ne changez rien, rien ne sera perdu ; si vous changez quelque chose, vous pourrez à "
    "la fermeture enregistrer les CD de cette session dans un autre fichier, par exemple dans "
    "Documents.";

void ShowWarning(const char *text) {
  MessageBoxA(NULL, text, MAIN_WINDOW_TITLE, MB_OK | MB_ICONWARNING);
}

void TellSettingsFindings(const char *keptSettings) {
  // Room for the format and both names it may take, the refused text and the data file.
  char headline[sizeof(kSettingsWithUnusableDataFileFormat) + INI_TEXT_MAX + DATA_FILE_NAME_MAX];
  // A flaw in the DataCD line is told before an unread file, and only one headline is built.
  if (settingsFlaw == SETTINGS_NO_DATA_FILE) {
    snprintf(headline, sizeof(headline), kSettingsWithoutDataFileFormat, dataFileName);
  } else if (settingsFlaw == SETTINGS_UNUSABLE_DATA_FILE) {
    snprintf(headline, sizeof(headline), kSettingsWithUnusableDataFileFormat, refusedDataCd,
             dataFileName);
  } else if (settingsFileUnread) {
    snprintf(headline, sizeof(headline), kSettingsUnreadFormat, dataFileName);
  } else {
    return;
  }
  char where[sizeof(kSettingsKeptFormat) + INI_TEXT_MAX];
  if (keptSettings[0] != '\0') {
    snprintf(where, sizeof(where), kSettingsKeptFormat, keptSettings);
  } else {
    snprintf(where, sizeof(where), "%s", kSettingsLeftInPlace);
  }
  // The last 4 bytes are the two blank lines, two characters each, that part the three texts.
  char text[sizeof(headline) + sizeof(where) + sizeof(kDataCdAdvice) + 4];
  // With no flaw in the DataCD line, as when the file could not be read at all, the advice on
  // writing that line is left out.
  if (settingsFlaw == SETTINGS_WHOLE) {
    snprintf(text, sizeof(text), "%s\n\n%s", headline, where);
  } else {
    snprintf(text, sizeof(text), "%s\n\n%s\n\n%s", headline, where, kDataCdAdvice);
  }
  ShowWarning(text);
}

// How many CDs were read, and how many more whole ones the file holds.
void DescribeWhatWasRead(char *text, size_t size) {
  char read[64];
  if (startupLoad.taken == 0) {
    snprintf(read, sizeof(read), "%s", kNoneRead);
  } else if (startupLoad.taken == 1) {
    snprintf(read, sizeof(read), "%s", kOneRead);
  } else {
    snprintf(read, sizeof(read), kSomeReadFormat, startupLoad.taken);
  }
  char more[64] = "";
  if (startupLoad.rescued == 1) {
    snprintf(more, sizeof(more), "%s", kOneMore);
  } else if (startupLoad.rescued > 1) {
    snprintf(more, sizeof(more), kSomeMoreFormat, startupLoad.rescued);
  }
  snprintf(text, size, kDamagedFormat, dataFileName, read, more);
}

void TellDamagedDataFile(void) {
  // The 128 bytes are the two 64-byte parts that DescribeWhatWasRead puts after the file name.
  char headline[sizeof(kDamagedFormat) + DATA_FILE_NAME_MAX + 128];
  DescribeWhatWasRead(headline, sizeof(headline));
  // The full path, so that the command works from any folder.
  char full[MAX_PATH * 2];
  DWORD length = GetFullPathNameA(dataFileName, sizeof(full), full, NULL);
  // GetFullPathNameA gives 0 on failure and the size it needs when the buffer is too small; either
  // way the command shows the name as the settings gave it.
  if (length == 0 || length >= sizeof(full)) lstrcpyA(full, dataFileName);
  char repair[sizeof(kRepairFormat) + sizeof(full)];
  snprintf(repair, sizeof(repair), kRepairFormat, full);
  char text[sizeof(headline) + sizeof(kDamagedKept) + sizeof(repair) + 4];
  snprintf(text, sizeof(text), "%s\n\n%s\n\n%s", headline, kDamagedKept, repair);
  ShowWarning(text);
}

void TellDataFileFindings(void) {
  const char *format = NULL;
  switch (startupLoad.kind) {
    case LOADED_SOUND:
      return;
    case LOADED_DAMAGED:
      TellDamagedDataFile();
      return;
    case LOADED_FOREIGN:
      format = kForeignDataFileFormat;
      break;
    case LOADED_UNREAD:
      format = kUnreadDataFileFormat;
      break;
  }
  // Sized for the foreign-file text, the longer of the two that can reach this point.
  char text[sizeof(kForeignDataFileFormat) + DATA_FILE_NAME_MAX];
  snprintf(text, sizeof(text), format, dataFileName);
  ShowWarning(text);
}

// Whether the exit save can put a file in the data file's place, as far as it shows now: a
// read-only file refuses it, and so does a folder where the save's first step, its file
// beside, cannot be made. That step is tried and undone.
FileFailure SaveRefusedFromTheStart(void) {
  DWORD attributes = GetFileAttributesA(dataFileName);
  // A missing file gives INVALID_FILE_ATTRIBUTES, which has every bit set and so must be ruled out
  // before the flags are read. A folder of that name is left out too.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
      (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return FILE_FAILURE_READ_ONLY;
  }
  FileSave save;
  if (BeginFileSave(&save, dataFileName, SAVE_REPLACING, SAVE_BINARY, NULL)) {
    // The stream is closed before the save is abandoned, as Windows normally refuses to delete a
    // file that is still open.
    FileClose(save.stream);
    AbandonFileSave(&save);
    return FILE_FAILURE_NONE;
  }
  // Only a refused access is passed on; another failure gives FILE_FAILURE_NONE, and so no warning
  // about the folder.
  return LastFileFailure() == FILE_FAILURE_ACCESS_DENIED ? FILE_FAILURE_ACCESS_DENIED
                                                         : FILE_FAILURE_NONE;
}

// A data file that stays as it is goes to a recovery file, whose failure the exit tells.
void TellReadOnlyDataFile(void) {
  if (dataFileUnread) return;
  FileFailure refused = SaveRefusedFromTheStart();
  if (refused == FILE_FAILURE_NONE) return;
  char text[1024 + DATA_FILE_NAME_MAX];
  snprintf(text, sizeof(text),
           refused == FILE_FAILURE_READ_ONLY ? kReadOnlyFileFormat : kReadOnlyFolderFormat,
           dataFileName);
  ShowWarning(text);
}

}  // namespace

// The settings come first because their box says which data file was opened in place of the one
// expected, and the later boxes are about that file. MessageBoxA returns when its box is closed,
// so the boxes appear one after the other.
void TellStartupFindings(const char *keptSettings) {
  TellSettingsFindings(keptSettings);
  TellDataFileFindings();
  TellReadOnlyDataFile();
}
