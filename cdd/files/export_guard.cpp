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

// "QZT.csv" for "QZT.cdd": the same name with the output's own extension.
std::string OtherName(const std::string &catalogue, const char *extension) {
  size_t leaf = PathLeafStart(catalogue.c_str());
  size_t dot = catalogue.rfind('.');
  bool hasExtension = dot != std::string::npos && dot > leaf;
  return (hasExtension ? catalogue.substr(0, dot) : catalogue) + extension;
}

int RefuseCatalogue(const std::string &out, const EarlierOutput &kind) {
  return Fail(CDD_EXIT_ACCESS, SaidName(out) + " est un fichier de catalogue ; " + kind.command +
                                   " ne l'écrase jamais, même avec --force : donnez un autre "
                                   "nom, par exemple " +
                                   SaidName(OtherName(out, kind.extension)));
}

}  // namespace

int RefuseOverwrite(const std::string &out, bool force, bool *replacing) {
  return RefuseOverwriteOf(
      out, force, EarlierOutput{IsEarlierExport, "un export", "l'export", ".csv"}, replacing);
}

int RefuseOverwriteOf(const std::string &out, bool force, const EarlierOutput &kind,
                      bool *replacing) {
  *replacing = true;
  if (IsStandardStream(out)) return 0;
  if (IsFolder(out.c_str())) return Fail(CDD_EXIT_ACCESS, SaidName(out) + " est un dossier");
  // Whole, so that a catalogue whose header was lost is still known by its records.
  std::string start;
  bool tooLong = false;
  InputRead read = ReadInput(out, kInputLimit, &start, &tooLong);
  // A save puts a new file in the place of the name, which would take a FIFO's or a device's.
  if (IsNoFile(read)) {
    return Fail(CDD_EXIT_ACCESS, WhatIsThere(read, out) + " ; " + kind.command +
                                     " n'écrit que dans un fichier (- : la sortie standard)");
  }
  if (read == INPUT_MISSING) {
    *replacing = false;
    return 0;
  }
  // A file that cannot be read may still be replaced (a folder open to writing, a file that
  // only reading is denied), and it may be a catalogue: never, even with --force.
  if (read == INPUT_UNREADABLE) {
    return Fail(CDD_EXIT_ACCESS, SaidName(out) + " existe mais ne peut être lu ; " + kind.command +
                                     " ne remplace pas un fichier qui pourrait être un "
                                     "catalogue, même avec --force");
  }
  if (LooksLikeDataFile(start)) return RefuseCatalogue(out, kind);
  if (force || kind.isEarlier(start)) return 0;
  return Refuse(out, std::string(" existe et n'est pas ") + kind.name + " de korvalith-cdd", kind);
}
