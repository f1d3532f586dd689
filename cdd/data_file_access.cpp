/*
 * Moves records between a data file and the core's global table, which holds one catalogue at a
 * time. A load puts the path in `dataFileName`, lets LoadCatalogue fill `catalogue` and
 * `recordCount`, then copies the slots into the caller's vector. SaveRecords goes the other way
 * and overwrites that table, so it takes the file's lock first. Functions returning int give 0 or
 * the exit code of a message already written.
 */
#include "data_file_access.h"

#include <string.h>

#include "commands.h"
#include "data_file.h"
#include "data_file_lock.h"
#include "file_check.h"
#include "file_ops.h"
#include "file_writes.h"
#include "screen_text.h"

#ifdef _WIN32
#include "data_file_claim.h"
#endif

namespace {

// An embedded NUL is refused because strcpy would stop there and name a different, shorter path.
int NameDataFile(const std::string &path) {
  if (path.empty() || path.size() >= DATA_FILE_NAME_MAX || path.find('\0') != std::string::npos) {
    return Fail(CDD_EXIT_ACCESS,
                "nom de fichier vide ou de plus de 255 caractères : " + SaidName(path));
  }
  strcpy(dataFileName, path.c_str());
  return 0;
}

int Unreadable(const std::string &path) {
  if (!FileExists(path.c_str())) {
    return Fail(CDD_EXIT_ACCESS, "fichier introuvable : " + SaidName(path));
  }
  return Fail(CDD_EXIT_ACCESS, "impossible de lire le fichier " + SaidName(path));
}

// The load takes the records into the program's table; the commands keep their own copy.
int LoadTable(const std::string &path, std::vector<CdRecord> *records) {
  records->clear();
  if (int failed = NameDataFile(path)) return failed;
  if (!LoadCatalogue()) return Unreadable(path);
  records->assign(catalogue.slots, catalogue.slots + recordCount);
  return 0;
}

}  // namespace

int Fail(int exitCode, const std::string &message) {
  WriteError(message);
  return exitCode;
}

int DiagnosePath(const std::string &path, std::vector<std::string> *findings) {
  findings->clear();
  std::string start;
  unsigned long long length = 0;
  // `start` is capped at kDataFileLimit but `length` counts the whole file, so bytes past the cap
  // still reach the diagnosis.
  if (!ReadFileStart(path, kDataFileLimit, &start, &length)) return Unreadable(path);
  *findings = DiagnoseDataFile(start, length);
  return 0;
}

int LoadRecords(const std::string &path, std::vector<CdRecord> *records) {
  if (int failed = NameDataFile(path)) return failed;
  std::vector<std::string> findings;
  if (int failed = DiagnosePath(path, &findings)) return failed;
  if (!findings.empty()) {
    WriteError(SaidName(path) +
               " : fichier endommagé, seule sa partie saine est lue (voir "
               "« korvalith-cdd check »)");
  }
  return LoadTable(path, records);
}

int LoadTakenRecords(const std::string &path, std::vector<CdRecord> *records) {
  records->clear();
  // A missing file still has its name checked and set, and leaves `records` empty.
  if (!FileExists(path.c_str())) return NameDataFile(path);
  return LoadTable(path, records);
}

int RefuseHeldFile(const std::string &path) {
#ifdef _WIN32
  int held = DataFileInUse(path.c_str());
#else
  int held = DataFileLocked(path.c_str());
#endif
  // Held until this command ends, so that a Korvalith started meanwhile waits for the write
  // instead of reading the file before it.
  if (!held) held = !TakeDataFileLock(path.c_str());
  if (held) {
    return Fail(CDD_EXIT_ACCESS, SaidName(path) +
                                     " est ouvert dans Korvalith, qui le réécrirait "
                                     "en quittant ; fermez d'abord le programme");
  }
  return 0;
}

void ReleaseHeldFile(void) { ReleaseDataFileLock(); }

int SaveRecords(const std::string &path, const std::vector<CdRecord> &records) {
  if (int failed = NameDataFile(path)) return failed;
  if (int failed = RefuseHeldFile(path)) return failed;
  // Checked before the table is touched: 300 records pass, while a 301st would be copied past the
  // slots. The lock stays held on this return, as on the later ones, until ReleaseHeldFile.
  if (records.size() > MAX_CDS) {
    return Fail(CDD_EXIT_DATA, "le catalogue dépasserait 300 CD");
  }
  ClearCatalogue(&catalogue);
  for (size_t i = 0; i < records.size(); i++) catalogue.slots[i] = records[i];
  recordCount = static_cast<int>(records.size());
  if (SaveCatalogue()) return 0;
  return Fail(CDD_EXIT_ACCESS,
              "impossible d'écrire " + SaidName(path) + " ; le fichier est resté tel qu'il était");
}
