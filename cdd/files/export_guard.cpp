/*
 * Decides whether a command's output may take its name, then writes it there. RefuseOverwrite
 * reads what the name holds into an OutputPlace and returns 0, or an exit code after a message.
 * WriteOutput must then be given that same place: its exists, keep and bytes choose between
 * replacing and creating, and supply the copy of the old file. An OutputKind brings the judge and
 * the wording, so the rule itself names no particular output.
 */
#include "files/export_guard.h"

#include "data_file_judgement.h"
#include "failure.h"
#include "file_ops.h"
#include "files/data_file_access.h"
#include "files/file_names.h"
#include "files/input_files.h"
#include "files/output_files.h"
#include "formats/catalogue_csv.h"
#include "platform.h"
#include "text/messages.h"
#include "text/standard_streams.h"

namespace {

int Refuse(const std::string &out, const std::string &why, const OutputKind &kind) {
  return Fail(CDD_EXIT_ACCESS, SaidName(out) + why + " ; " + kind.command +
                                   " ne l'écrase qu'avec --force, qui en garde d'abord une copie");
}

int RefuseChanged(const std::string &out, const OutputKind &kind) {
  return Fail(CDD_EXIT_ACCESS, SaidName(out) + " n'est plus tel que korvalith-cdd l'a écrit (un " +
                                   "tableur l'a enregistré, des lignes y ont été ajoutées ou " +
                                   "changées, ou il est d'un autre format) ; " + kind.command +
                                   " ne l'écrase pas : donnez un autre nom, ou --force en garde "
                                   "d'abord une copie");
}

// "QZT.csv" for "QZT.cdd": the same name with the output's own extension.
std::string OtherName(const std::string &catalogue, const char *extension) {
  // The dot must lie past the start of the leaf. In "r.v2/QZT" the last dot is at 1 and the leaf
  // starts at 5, so the result is "r.v2/QZT.csv"; a leading dot, as in ".cdd", is no extension
  // either and gives ".cdd.csv".
  size_t leaf = PathLeafStart(catalogue.c_str());
  size_t dot = catalogue.rfind('.');
  bool hasExtension = dot != std::string::npos && dot > leaf;
  return (hasExtension ? catalogue.substr(0, dot) : catalogue) + extension;
}

bool IsCatalogue(const std::string &path) {
  std::string bytes;
  bool tooLong = false;
  return ReadInput(path, kInputLimit, &bytes, &tooLong) == INPUT_READ && LooksLikeDataFile(bytes);
}

int RefuseCatalogue(const std::string &catalogue, const std::string &out, const OutputKind &kind) {
  // Standard input can be read only once, so a catalogue given as "-" is not judged here and gets
  // the general refusal below.
  if (!IsStandardStream(catalogue) && !IsCatalogue(catalogue)) {
    return Fail(CDD_EXIT_ACCESS, SaidName(out) + " est un fichier de catalogue, et " +
                                     SaidName(catalogue) + " n'en est pas un : les deux noms " +
                                     "sont-ils inversés ? " + kind.command + " s'écrit « " +
                                     kind.usage + " »");
  }
  return Fail(CDD_EXIT_ACCESS, SaidName(out) + " est un fichier de catalogue ; " + kind.command +
                                   " ne l'écrase jamais, même avec --force : donnez un autre "
                                   "nom, par exemple " +
                                   SaidName(OtherName(out, kind.extension)));
}

}  // namespace

OutputKind ExportOutput(CsvFormat format) {
  // The format is captured by value because the judge leaves inside the OutputKind and outlives
  // the parameter.
  auto judge = [format](const std::string &bytes) {
    if (IsExactExport(bytes, format)) return OUTPUT_AS_WRITTEN;
    return BeginsAsExport(bytes) ? OUTPUT_CHANGED : OUTPUT_OTHER;
  };
  return {judge, "un export", "l'export", ".csv", "korvalith-cdd export FICHIER SORTIE.csv"};
}

int RefuseOverwrite(const std::string &catalogue, const std::string &out, bool force,
                    const OutputKind &kind, OutputPlace *place) {
  place->exists = true;
  place->keep = false;
  place->bytes.clear();
  // exists stays true here, which WriteOutputFile does not look at for standard output.
  if (IsStandardStream(out)) return 0;
  if (IsFolder(out.c_str())) return Fail(CDD_EXIT_ACCESS, SaidName(out) + " est un dossier");
  // Whole, so that a catalogue whose header was lost is still known by its records.
  bool tooLong = false;
  InputRead read = ReadInput(out, kInputLimit, &place->bytes, &tooLong);
  // A save puts a new file in the place of the name, which would take a FIFO's or a device's.
  if (IsNoFile(read)) {
    return Fail(CDD_EXIT_ACCESS, WhatIsThere(read, out) + " ; " + kind.command +
                                     " n'écrit que dans un fichier (- : la sortie standard)");
  }
  if (read == INPUT_MISSING) {
    place->exists = false;
    return 0;
  }
  // A file that cannot be read may still be replaced (a folder open to writing, a file that
  // only reading is denied), and it may be a catalogue: never, even with --force.
  if (read == INPUT_UNREADABLE) {
    return Fail(CDD_EXIT_ACCESS, SaidName(out) + " existe mais ne peut être lu ; " + kind.command +
                                     " ne remplace pas un fichier qui pourrait être un "
                                     "catalogue, même avec --force");
  }
  // This comes before any look at `force`, so that --force cannot get past it.
  if (LooksLikeDataFile(place->bytes)) return RefuseCatalogue(catalogue, out, kind);
  // ReadInput hands back no bytes for a file over the limit, so there would be nothing to make the
  // copy from.
  if (tooLong) {
    return Fail(CDD_EXIT_ACCESS,
                SaidName(out) + " existe et fait " + OverInputLimit() + ", ce " +
                    "dont korvalith-cdd ne garde pas de copie : donnez un autre nom");
  }
  EarlierOutput earlier = kind.judge(place->bytes);
  // keep is still false: an output exactly as written is replaced without --force and without a
  // copy.
  if (earlier == OUTPUT_AS_WRITTEN) return 0;
  place->keep = force;
  if (force) return 0;
  if (earlier == OUTPUT_CHANGED) return RefuseChanged(out, kind);
  return Refuse(out, std::string(" existe et n'est pas ") + kind.name + " de korvalith-cdd", kind);
}

int WriteOutput(const std::string &out, const std::string &bytes, const OutputPlace &place,
                std::string *kept) {
  kept->clear();
  std::string copy;
  auto nameFor = [&](int number) { return RepairCopyName(out, number); };
  // The copy is made first, from the bytes that were judged and not from a second read; if it
  // fails, the output is left untouched. For "T.csv" the names tried are "T.csv.bak", then
  // "T.csv.2.bak".
  if (place.keep && !WriteUnderFreeName(place.bytes, out, nameFor, &copy)) {
    return Fail(CDD_EXIT_ACCESS,
                "impossible de garder une copie de " + SaidName(out) + " ; rien n'a été écrit");
  }
  // With exists false the write only takes a free name, so a file that appeared since the check is
  // refused, not replaced.
  if (int failed = WriteOutputFile(out, bytes, place.exists)) {
    // The old file is still there as it was: its copy would only be one more file to explain.
    if (place.keep) FileRemove(copy.c_str());
    return failed;
  }
  // Set only once the write has succeeded, so that no message announces a copy that was removed.
  if (place.keep) *kept = " ; l'ancien fichier est gardé dans " + SaidName(copy);
  return 0;
}
