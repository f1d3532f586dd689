// export and import: the catalogue to and from a CSV file.
#include "commands.h"
#include "csv_files.h"
#include "data_file_access.h"
#include "file_check.h"
#include "file_names.h"
#include "file_ops.h"
#include "file_writes.h"
#include "screen_text.h"

namespace {

// No catalogue comes near it: 300 rows of eleven cells of at most 256 characters, each up to
// three bytes of UTF-8, doubled quotes included.
const size_t kCsvLimit = 16 * 1024 * 1024;
const char kDataFileTag[] = "[QZT]";

}  // namespace

int ReadCsvFile(const std::string &path, std::string *csv) {
  unsigned long long length = 0;
  if (!ReadFileStart(path, kCsvLimit, csv, &length)) {
    if (!FileExists(path.c_str())) {
      return Fail(CDD_EXIT_ACCESS, Said("fichier introuvable : ") + SaidName(path));
    }
    return Fail(CDD_EXIT_ACCESS, Said("impossible de lire le fichier ") + SaidName(path));
  }
  if (length > kCsvLimit) {
    return Fail(CDD_EXIT_DATA, SaidName(path) + Said(" : plus de 16 Mo, aucun catalogue "
                                                     "n'est si grand"));
  }
  return 0;
}

// Import adds to a catalogue only when the load would take the whole file: adding to a
// damaged one would quietly drop what the load leaves out.
int RefuseDamaged(const std::string &path) {
  if (!FileExists(path.c_str())) return 0;
  std::vector<std::string> findings;
  if (int failed = DiagnosePath(path, &findings)) return failed;
  if (findings.empty()) return 0;
  return Fail(CDD_EXIT_DATA, SaidName(path) + Said(" est endommag\xe9 (") + Said(findings[0]) +
                                 Said(") ; r\xe9parez-le d'abord avec "
                                      "\xab korvalith-cdd check --repair \xbb"));
}

int CatalogueToAddTo(const std::string &path, bool replace, std::vector<CdRecord> *records) {
  records->clear();
  if (replace) return 0;
  if (int failed = RefuseDamaged(path)) return failed;
  return LoadTakenRecords(path, records);
}

int KeepReplacedCatalogue(const std::string &path, std::string *copy) {
  copy->clear();
  if (!FileExists(path.c_str())) return 0;
  // Before the copy, so that a refusal leaves nothing behind.
  if (int failed = RefuseHeldFile(path)) return failed;
  if (CopyUnderFreeName(
          path, [&](int number) { return RepairCopyName(path, number); }, copy)) {
    return 0;
  }
  return Fail(CDD_EXIT_ACCESS,
              "impossible de garder une copie de " + SaidName(path) + " ; rien n'a été importé");
}

std::string ReplacedNote(const std::string &copy) {
  return copy.empty() ? "" : " ; l'ancien catalogue est gardé dans " + SaidName(copy);
}

bool HoldsADataFile(const std::string &path) {
  std::string start;
  unsigned long long length = 0;
  return ReadFileStart(path, sizeof kDataFileTag - 1, &start, &length) && start == kDataFileTag;
}

int RunExport(const Invocation &invocation) {
  const std::string &path = invocation.arguments[0];
  const std::string &out = invocation.arguments[1];
  std::vector<CdRecord> records;
  if (int failed = LoadRecords(path, &records)) return failed;
  std::string csv, problem;
  if (!CatalogueToCsv(records, invocation.format, &csv, &problem)) {
    return Fail(CDD_EXIT_DATA, Said(problem));
  }
  if (HoldsADataFile(out)) {
    return Fail(CDD_EXIT_ACCESS, SaidName(out) + Said(" est un fichier de catalogue ; "
                                                      "l'export ne l'\xe9"
                                                      "crase pas"));
  }
  if (!WriteFileReplacing(out, csv)) {
    return Fail(CDD_EXIT_ACCESS, Said("impossible d'\xe9"
                                      "crire ") +
                                     SaidName(out));
  }
  WriteOut(Said(CountOf(records.size(), "CD export\xe9", "CD export\xe9s") + " dans ") +
           SaidName(out) + "\n");
  return CDD_EXIT_DONE;
}

int RunImport(const Invocation &invocation) {
  if (invocation.discogs) return RunDiscogsImport(invocation);
  const std::string &in = invocation.arguments[0];
  const std::string &path = invocation.arguments[1];
  std::string csv;
  if (int failed = ReadCsvFile(in, &csv)) return failed;
  std::vector<CdRecord> records, added;
  if (int failed = CatalogueToAddTo(path, invocation.replace, &records)) return failed;
  std::string problem;
  int room = MAX_CDS - static_cast<int>(records.size());
  if (!CsvToRecords(csv, invocation.format, room, &added, &problem)) {
    return Fail(CDD_EXIT_DATA, SaidName(in) + Said(", " + problem +
                                                   " ; rien n'a \xe9t\xe9 "
                                                   "import\xe9"));
  }
  records.insert(records.end(), added.begin(), added.end());
  std::string copy;
  if (invocation.replace) {
    if (int failed = KeepReplacedCatalogue(path, &copy)) return failed;
  }
  if (int failed = SaveRecords(path, records)) return failed;
  WriteOut(Said(CountOf(added.size(), "CD ajout\xe9", "CD ajout\xe9s") +
                " ; le catalogue en compte " + std::to_string(records.size())) +
           ReplacedNote(copy) + "\n");
  return CDD_EXIT_DONE;
}
