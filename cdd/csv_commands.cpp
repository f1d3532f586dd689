// export and import: the catalogue to and from a CSV file.
#include "commands.h"
#include "data_file_access.h"
#include "file_check.h"
#include "file_ops.h"
#include "file_writes.h"
#include "screen_text.h"

namespace {

// No catalogue comes near it: 300 rows of eleven cells of at most 256 characters, each up to
// three bytes of UTF-8, doubled quotes included.
const size_t kCsvLimit = 16 * 1024 * 1024;
const char kDataFileTag[] = "[QZT]";

// A slip of the arguments must not put a CSV table in the place of a catalogue.
bool HoldsADataFile(const std::string &path) {
  std::string start;
  unsigned long long length = 0;
  return ReadFileStart(path, sizeof kDataFileTag - 1, &start, &length) && start == kDataFileTag;
}

int ReadCsvFile(const std::string &path, std::string *csv) {
  unsigned long long length = 0;
  if (!ReadFileStart(path, kCsvLimit, csv, &length)) {
    if (!FileExists(path.c_str())) {
      return Fail(CDD_EXIT_ACCESS, "fichier introuvable : " + SaidName(path));
    }
    return Fail(CDD_EXIT_ACCESS, "impossible de lire le fichier " + SaidName(path));
  }
  if (length > kCsvLimit) {
    return Fail(CDD_EXIT_DATA, SaidName(path) + " : plus de 16 Mo, aucun catalogue n'est si grand");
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
  return Fail(CDD_EXIT_DATA, SaidName(path) + " est endommagé (" + findings[0] +
                                 ") ; réparez-le d'abord avec "
                                 "« korvalith-cdd check --repair »");
}

}  // namespace

int RunExport(const Invocation &invocation) {
  const std::string &path = invocation.arguments[0];
  const std::string &out = invocation.arguments[1];
  std::vector<CdRecord> records;
  if (int failed = LoadRecords(path, &records)) return failed;
  std::string csv, problem;
  if (!CatalogueToCsv(records, invocation.format, &csv, &problem)) {
    return Fail(CDD_EXIT_DATA, problem);
  }
  if (HoldsADataFile(out)) {
    return Fail(CDD_EXIT_ACCESS,
                SaidName(out) + " est un fichier de catalogue ; l'export ne l'écrase pas");
  }
  if (!WriteFileReplacing(out, csv)) {
    return Fail(CDD_EXIT_ACCESS, "impossible d'écrire " + SaidName(out));
  }
  WriteOut(CountOf(records.size(), "CD exporté", "CD exportés") + " dans " + SaidName(out) + "\n");
  return CDD_EXIT_DONE;
}

int RunImport(const Invocation &invocation) {
  const std::string &in = invocation.arguments[0];
  const std::string &path = invocation.arguments[1];
  std::string csv;
  if (int failed = ReadCsvFile(in, &csv)) return failed;
  if (int failed = RefuseDamaged(path)) return failed;
  std::vector<CdRecord> records, added;
  if (int failed = LoadTakenRecords(path, &records)) return failed;
  std::string problem;
  int room = MAX_CDS - static_cast<int>(records.size());
  if (!CsvToRecords(csv, invocation.format, room, &added, &problem)) {
    return Fail(CDD_EXIT_DATA, SaidName(in) + ", " + problem + " ; rien n'a été importé");
  }
  records.insert(records.end(), added.begin(), added.end());
  if (int failed = SaveRecords(path, records)) return failed;
  WriteOut(CountOf(added.size(), "CD ajouté", "CD ajoutés") + " ; le catalogue en compte " +
           std::to_string(records.size()) + "\n");
  return CDD_EXIT_DONE;
}
