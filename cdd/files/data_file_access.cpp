#include "files/data_file_access.h"

#include <string.h>

#include "data_file.h"
#include "data_file_lock.h"
#include "failure.h"
#include "files/file_names.h"
#include "files/input_files.h"
#include "text/messages.h"
#include "text/standard_streams.h"

namespace {

int NameDataFile(const std::string &path) {
  if (path.empty() || path.size() >= DATA_FILE_NAME_MAX || path.find('\0') != std::string::npos) {
    return Fail(CDD_EXIT_ACCESS, "nom de fichier vide ou de plus de " +
                                     std::to_string(DATA_FILE_NAME_MAX - 1) +
                                     " caractères : " + SaidName(path));
  }
  return 0;
}

std::string Joined(const std::vector<std::string> &parts) {
  std::string joined;
  for (const std::string &part : parts) joined += (joined.empty() ? "" : " ; ") + part;
  return joined;
}

}  // namespace

int ReadDataFile(const std::string &path, bool mayBeMissing, DataFile *file) {
  file->path = path;
  file->exists = false;
  file->bytes.clear();
  file->tooLong = false;
  file->judgement = DataFileJudgement();
  file->judgement.kind = DATA_FILE_SOUND;
  if (int failed = NameDataFile(path)) return failed;
  InputRead read = ReadInput(path, kInputLimit, &file->bytes, &file->tooLong);
  if (read == INPUT_MISSING && mayBeMissing) return 0;
  if (int failed = InputFailure(read, path)) return failed;
  file->exists = true;
  file->judgement = JudgeDataFile(file->bytes, file->tooLong);
  return 0;
}

int ReadDataFileToWrite(const std::string &path, bool mayBeMissing, DataFile *file) {
  if (IsStandardStream(path)) return RefuseStandardInputAsFile();
  if (int failed = NameDataFile(path)) return failed;
  if (!HoldDataFile(path)) return RefuseHeldFile(path);
  return ReadDataFile(path, mayBeMissing, file);
}

std::string NotACatalogue(const DataFile &file) {
  return SaidName(file.path) + " n'est pas un fichier de catalogue de Korvalith (" +
         Joined(file.judgement.findings) + ")";
}

int ReadForShowing(const std::string &path, DataFile *file) {
  if (int failed = ReadDataFile(path, false, file)) return failed;
  if (file->judgement.kind == DATA_FILE_FOREIGN) return Fail(CDD_EXIT_DATA, NotACatalogue(*file));
  if (file->judgement.kind == DATA_FILE_DAMAGED) {
    WriteError(SaidName(path) +
               " : fichier endommagé, seul ce que le programme en lit est pris ; " +
               Joined(file->judgement.findings) + " (voir « korvalith-cdd check »)");
  }
  return 0;
}

int ShownExit(const DataFile &file) {
  return file.judgement.kind == DATA_FILE_SOUND ? CDD_EXIT_DONE : CDD_EXIT_DATA;
}

bool HoldDataFile(const std::string &path) {
  bool held = DataFileInUse(path.c_str());
  return !held && TakeDataFileLock(path.c_str());
}

int RefuseHeldFile(const std::string &path) {
  return Fail(CDD_EXIT_ACCESS, SaidName(path) +
                                   " est ouvert dans Korvalith, qui le réécrirait "
                                   "en quittant ; fermez d'abord le programme");
}

void ReleaseHeldFile(void) { ReleaseDataFileLock(); }

int KeepOldDataFile(const DataFile &file, const std::string &tail, std::string *copy) {
  const std::string &path = file.path;
  // The bytes of a file past the input limit were never read: no copy could hold it whole.
  if (file.tooLong) {
    return Fail(CDD_EXIT_ACCESS, "impossible de garder une copie de " + SaidName(path) + " (" +
                                     OverInputLimit() + ")" + tail);
  }
  if (WriteUnderFreeName(
          file.bytes, path, [&](int number) { return RepairCopyName(path, number); }, copy)) {
    return 0;
  }
  return Fail(CDD_EXIT_ACCESS, "impossible de garder une copie de " + SaidName(path) + tail);
}

int SaveRecords(const DataFile &file, const std::vector<CdRecord> &records) {
  const std::string &path = file.path;
  bool existed = file.exists;
  // Each import and the repair keep within MAX_CDS before they come here, saying where.
  int count = static_cast<int>(records.size());
  if (SaveRecordsTo(path.c_str(), records.data(), count)) return 0;
  return Fail(CDD_EXIT_ACCESS, "impossible d'écrire " + SaidName(path) +
                                   (existed ? " ; le fichier est resté tel qu'il était"
                                            : " ; aucun fichier n'a été créé"));
}
