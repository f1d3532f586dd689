#include "files/export_guard.h"

#include "failure.h"
#include "files/data_file_access.h"
#include "files/input_files.h"
#include "formats/catalogue_csv.h"
#include "formats/data_file_judgement.h"
#include "platform.h"
#include "text/standard_streams.h"

namespace {

int Refuse(const std::string &out, const std::string &why, const EarlierOutput &kind) {
  return Fail(CDD_EXIT_ACCESS,
              SaidName(out) + why + " ; " + kind.command + " ne l'écrase qu'avec --force");
}

}  // namespace

int RefuseOverwrite(const std::string &out, bool force, bool *replacing) {
  return RefuseOverwriteOf(out, force, EarlierOutput{IsEarlierExport, "un export", "l'export"},
                           replacing);
}

int RefuseOverwriteOf(const std::string &out, bool force, const EarlierOutput &kind,
                      bool *replacing) {
  *replacing = true;
  if (force || IsStandardStream(out)) return 0;
  if (IsFolder(out.c_str())) return Fail(CDD_EXIT_ACCESS, SaidName(out) + " est un dossier");
  // Whole, so that a catalogue whose header was lost is still known by its records.
  std::string start;
  bool tooLong = false;
  switch (ReadInput(out, kInputLimit, &start, &tooLong)) {
    case INPUT_MISSING:
      *replacing = false;
      return 0;
    case INPUT_UNREADABLE:
      return Refuse(out, " existe mais ne peut être lu", kind);
    case INPUT_READ:
      break;
  }
  if (kind.isEarlier(start)) return 0;
  if (LooksLikeDataFile(start)) return Refuse(out, " est un fichier de catalogue", kind);
  return Refuse(out, std::string(" existe et n'est pas ") + kind.name + " de korvalith-cdd", kind);
}
