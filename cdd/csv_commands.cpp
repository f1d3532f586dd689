// export and import: the catalogue to and from a CSV file.
#include "commands.h"
#include "csv_files.h"
#include "data_file_access.h"
#include "export_guard.h"
#include "file_ops.h"
#include "file_writes.h"
#include "input_files.h"
#include "screen_text.h"

// No catalogue comes near the input limit: 300 rows of eleven cells of at most 256
// characters, each up to three bytes of UTF-8, doubled quotes included.
int ReadCsvFile(const std::string &in, std::string *csv) {
  bool tooLong = false;
  if (int failed = InputFailure(ReadInput(in, kInputLimit, csv, &tooLong), in)) return failed;
  if (tooLong) {
    return Fail(CDD_EXIT_DATA, SaidName(in) + " : plus de 16 Mo, aucun catalogue n'est si grand");
  }
  // Arguments given the wrong way round must not be read as a table.
  if (LooksLikeDataFile(*csv)) {
    return Fail(CDD_EXIT_DATA, SaidName(in) +
                                   " est un fichier de catalogue, pas un tableau CSV ; "
                                   "l'import s'écrit « korvalith-cdd import ENTRÉE.csv FICHIER »");
  }
  return 0;
}

namespace {

// Import adds to a catalogue only when the load takes the whole file: adding to a damaged one
// would quietly drop what the load leaves out. A replacement keeps the old file whole in its
// copy, so it may replace a damaged one; never a file that is no catalogue.
int RefuseTarget(const DataFile &file, bool replace) {
  if (file.judgement.kind == DATA_FILE_FOREIGN) {
    return Fail(CDD_EXIT_DATA, NotACatalogue(file) + " ; l'import ne le remplace pas");
  }
  if (file.judgement.kind == DATA_FILE_DAMAGED && !replace) {
    return Fail(CDD_EXIT_DATA, SaidName(file.path) + " est endommagé (" +
                                   file.judgement.findings[0] +
                                   ") ; réparez-le d'abord avec « korvalith-cdd check --repair »");
  }
  return 0;
}

// "in.csv lu en UTF-8, 1 ligne vide passée".
std::string HowRead(const std::string &in, const CsvTable &table) {
  std::string how = (IsStandardStream(in) ? std::string("entrée lue") : SaidName(in) + " lu") +
                    " en " + EncodingName(table.encoding);
  if (table.blankRows > 0) {
    how += ", " + CountOf(table.blankRows, "ligne vide passée", "lignes vides passées");
  }
  return how;
}

// The old catalogue stays whole in a copy before the table takes its place; *copy names it,
// empty when there was no file.
int KeepOriginal(const DataFile &file, std::string *copy) {
  copy->clear();
  if (!file.exists) return 0;
  return KeepOldDataFile(file.path, " ; rien n'a été importé", copy);
}

}  // namespace

int ReadImportTarget(const std::string &path, bool replace, DataFile *file,
                     std::vector<CdRecord> *records) {
  if (int failed = ReadDataFile(path, true, file)) return failed;
  if (int failed = RefuseTarget(*file, replace)) return failed;
  if (!replace) *records = file->judgement.taken;
  return 0;
}

int StoreImport(const DataFile &file, bool replace, std::vector<CdRecord> *records,
                const std::vector<CdRecord> &added, std::string *said) {
  records->insert(records->end(), added.begin(), added.end());
  std::string copy;
  if (replace) {
    if (int failed = KeepOriginal(file, &copy)) return failed;
  }
  if (int failed = SaveRecords(file.path, *records, file.exists)) return failed;
  if (copy.empty()) {
    *said = CountOf(added.size(), "CD ajouté", "CD ajoutés") + " ; le catalogue en compte " +
            std::to_string(records->size());
  } else {
    *said = CountOf(records->size(), "CD importé", "CD importés") +
            " à la place du catalogue ; l'original est dans " + SaidName(copy);
  }
  return 0;
}

int WriteCsvOut(const std::string &out, const std::string &csv, bool replacing) {
  if (IsStandardStream(out)) {
    WriteOutBytes(csv);
    return 0;
  }
  if (replacing ? WriteFileReplacing(out, csv) : WriteNewFile(out, csv) == NEW_COPY_DONE) return 0;
  if (!replacing && FileExists(out.c_str())) {
    return Fail(CDD_EXIT_ACCESS,
                SaidName(out) + " est apparu pendant l'écriture ; rien n'a été écrit");
  }
  return Fail(CDD_EXIT_ACCESS, "impossible d'écrire " + SaidName(out));
}

int RunExport(const Invocation &invocation) {
  const std::string &path = invocation.arguments[0];
  const std::string &out = invocation.arguments[1];
  bool replacing = false;
  if (int failed = RefuseOverwrite(out, invocation.force, &replacing)) return failed;
  DataFile file;
  if (int failed = ReadForShowing(path, &file)) return failed;
  std::string csv, problem;
  if (!CatalogueToCsv(file.judgement.taken, invocation.format, &csv, &problem)) {
    return Fail(CDD_EXIT_DATA, problem);
  }
  if (int failed = WriteCsvOut(out, csv, replacing)) return failed;
  if (!IsStandardStream(out)) {
    WriteOut(CountOf(file.judgement.taken.size(), "CD exporté", "CD exportés") + " dans " +
             SaidName(out) + "\n");
  }
  return ShownExit(file);
}

int RunImport(const Invocation &invocation) {
  if (invocation.discogs) return RunDiscogsImport(invocation);
  const std::string &in = invocation.arguments[0];
  const std::string &path = invocation.arguments[1];
  std::string csv;
  if (int failed = ReadCsvFile(in, &csv)) return failed;
  DataFile file;
  std::vector<CdRecord> records;
  if (int failed = ReadImportTarget(path, invocation.replace, &file, &records)) return failed;
  CsvTable table;
  std::string problem;
  const CsvEncoding *encoding = invocation.encodingGiven ? &invocation.format.encoding : NULL;
  int room = MAX_CDS - static_cast<int>(records.size());
  if (!CsvToTable(csv, invocation.format.separator, encoding, room, &table, &problem)) {
    return Fail(CDD_EXIT_DATA, SaidName(in) + ", " + problem + " ; rien n'a été importé");
  }
  std::string said;
  if (int failed = StoreImport(file, invocation.replace, &records, table.records, &said)) {
    return failed;
  }
  WriteOut(said + " (" + HowRead(in, table) + ")\n");
  return CDD_EXIT_DONE;
}
