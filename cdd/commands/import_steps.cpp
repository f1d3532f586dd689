// The steps that the imports share: the table read, the catalogue it goes into read and
// judged, and the new catalogue stored.
#include "commands/import_steps.h"

#include <set>

#include "data_file_judgement.h"
#include "failure.h"
#include "files/input_files.h"
#include "record_texts.h"
#include "text/listing_rows.h"
#include "text/messages.h"
#include "text/standard_streams.h"
#include "text/text_codec.h"
#include "text/text_fold.h"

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
  // Told apart before any reading, which would meet its zero bytes as a row's fault.
  if (LooksLikeUtf16(*csv)) {
    return Fail(CDD_EXIT_DATA, SaidName(in) +
                                   " est en UTF-16 (le « Texte Unicode » d'Excel), que l'import "
                                   "ne lit pas : enregistrez-le en « CSV UTF-8 » ou en « CSV "
                                   "(séparateur : point-virgule) »" +
                                   kNothingImported);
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

// The name of the CD as two names of one CD meet; for a CD without a name, all its texts, so
// that it is taken only for one with the same ones.
std::string NameKey(const CdRecord &record) {
  std::string name = SearchForm(RecordString(record, RECORD_TEXT_NAME));
  if (!name.empty()) return name;
  std::string texts;
  for (int i = 0; i < CD_TEXT_COUNT; i++) texts += '\n' + SearchForm(RecordString(record, i));
  return texts;
}

}  // namespace

int ReadImportTarget(const std::string &path, bool replace, DataFile *file,
                     std::vector<CdRecord> *records) {
  if (int failed = ReadDataFileToWrite(path, true, file)) return failed;
  if (int failed = RefuseTarget(*file, replace)) return failed;
  if (!replace) *records = file->judgement.taken;
  return 0;
}

ImportedCds SortOutKnownCds(const std::vector<CdRecord> &present,
                            const std::vector<CdRecord> &table, bool newOnly) {
  std::set<std::string> names;
  for (const CdRecord &record : present) names.insert(NameKey(record));
  ImportedCds cds = {{}, 0, newOnly};
  for (const CdRecord &record : table) {
    bool known = names.count(NameKey(record)) > 0;
    cds.alreadyThere += known;
    if (!known || !newOnly) cds.added.push_back(record);
  }
  return cds;
}

int RefuseOverfull(const char *source, size_t present, size_t added) {
  size_t room = present < MAX_CDS ? MAX_CDS - present : 0;
  return Fail(CDD_EXIT_DATA, std::string(source) + " apporte " + std::to_string(added) +
                                 " CD et le catalogue en a " + std::to_string(present) +
                                 " : seuls " + std::to_string(room) + " y tiennent (" +
                                 std::to_string(MAX_CDS) + " au plus)" + kNothingImported);
}

int StoreImport(const DataFile &file, bool replace, std::vector<CdRecord> *records,
                const ImportedCds &cds, std::string *said) {
  const std::vector<CdRecord> &added = cds.added;
  records->insert(records->end(), added.begin(), added.end());
  std::string copy;
  if (replace) {
    if (int failed = KeepOriginal(file, &copy)) return failed;
  }
  // A file that would come back as it is needs no write.
  bool unchanged = added.empty() && file.exists && !replace;
  if (!unchanged) {
    // A failed save leaves the catalogue as it was: its copy goes too.
    if (int failed = SaveRecords(file, *records, copy)) return failed;
  }
  if (cds.alreadyThere > 0 && !cds.newOnly) {
    WriteError(std::to_string(cds.alreadyThere) +
               (cds.alreadyThere > 1 ? " de ces CD sont déjà" : " de ces CD est déjà") +
               " au catalogue ; --new-only n'ajoute que les nouveaux");
  }
  if (copy.empty()) {
    std::string there =
        cds.newOnly ? ", " + std::to_string(cds.alreadyThere) + " déjà au catalogue" : "";
    *said = CountOf(added.size(), "CD ajouté", "CD ajoutés") + there +
            " ; le catalogue en compte " + std::to_string(records->size());
  } else {
    *said = CountOf(records->size(), "CD importé", "CD importés") +
            " à la place du catalogue ; l'original est dans " + SaidName(copy);
  }
  return 0;
}
