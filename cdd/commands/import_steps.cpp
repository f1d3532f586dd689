// The steps that the imports share: the table read, the catalogue it goes into read and
// judged, and the new catalogue stored.
#include "commands/import_steps.h"

#include "failure.h"
#include "file_ops.h"
#include "files/input_files.h"
#include "formats/data_file_judgement.h"
#include "text/messages.h"
#include "text/standard_streams.h"

// No catalogue comes near the input limit: 300 rows of eleven cells of at most 256
// characters, each up to three bytes of UTF-8, doubled quotes included.
int ReadCsvFile(const std::string &in, std::string *csv) {
  bool tooLong = false;
  if (int failed = InputFailure(ReadInput(in, kInputLimit, csv, &tooLong), in)) return failed;
  if (tooLong) {
    return Fail(CDD_EXIT_DATA,
                SaidName(in) + " : " + OverInputLimit() + ", aucun catalogue n'est si grand");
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

// The old catalogue stays whole in a copy before the table takes its place; *copy names it,
// empty when there was no file.
int KeepOriginal(const DataFile &file, std::string *copy) {
  copy->clear();
  if (!file.exists) return 0;
  return KeepOldDataFile(file, kNothingImported, copy);
}

}  // namespace

int ReadImportTarget(const std::string &path, bool replace, DataFile *file,
                     std::vector<CdRecord> *records) {
  if (int failed = ReadDataFileToWrite(path, true, file)) return failed;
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
  if (int failed = SaveRecords(file, *records)) {
    // The original is still there as it was, as a repair leaves it.
    if (!copy.empty()) FileRemove(copy.c_str());
    return failed;
  }
  if (copy.empty()) {
    *said = CountOf(added.size(), "CD ajouté", "CD ajoutés") + " ; le catalogue en compte " +
            std::to_string(records->size());
  } else {
    *said = CountOf(records->size(), "CD importé", "CD importés") +
            " à la place du catalogue ; l'original est dans " + SaidName(copy);
  }
  return 0;
}
