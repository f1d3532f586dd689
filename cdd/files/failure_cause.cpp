#include "files/failure_cause.h"

namespace {

struct CauseWords {
  FileFailure cause;
  const char *words;
};

// A folder that refuses new files is what a user meets as access denied: the file itself,
// when the user made it read-only, has its own cause.
const CauseWords kCauseWords[] = {
    {FILE_FAILURE_DISK_FULL, "le disque est plein"},
    {FILE_FAILURE_READ_ONLY, "le fichier est en lecture seule"},
    {FILE_FAILURE_ACCESS_DENIED, "le dossier est en lecture seule"},
    {FILE_FAILURE_IN_USE, "un autre programme tient le fichier"},
    {FILE_FAILURE_NO_FOLDER, "le dossier n'existe pas"},
    {FILE_FAILURE_NAME_TOO_LONG, "nom trop long"},
    {FILE_FAILURE_NOT_A_FILE, "ce nom est celui d'un dossier, pas d'un fichier"},
    {FILE_FAILURE_SEVERAL_NAMES, "le fichier porte plusieurs noms (des liens physiques)"},
    {FILE_FAILURE_NO_FREE_NAME,
     "les noms de fichier temporaire à côté (.tmp) sont tous pris par des fichiers qui ne sont "
     "pas à Korvalith"},
    {FILE_FAILURE_OTHER, "erreur inattendue du système"},
};

}  // namespace

std::string FileFailureWords(FileFailure cause) {
  for (const CauseWords &entry : kCauseWords) {
    if (entry.cause == cause) return entry.words;
  }
  return "";
}

std::string LastFailureCause(void) {
  std::string words = FileFailureWords(LastFileFailure());
  return words.empty() ? "" : " : " + words;
}
