/*
 * Reads a data file once into a DataFile, judges those bytes, and reuses them for the copy and the
 * save. A command that only shows a catalogue goes through ReadForShowing and takes no lock. One
 * that writes starts with ReadDataFileToWrite, may call KeepOldDataFile, then saves with
 * SaveRecords or SaveBytes. The lock spans all these steps until ReleaseHeldFile, which keeps the
 * bytes in memory equal to those on disk.
 */
#include "files/data_file_access.h"

#include <string.h>

#include "data_file.h"
#include "data_file_lock.h"
#include "failure.h"
#include "file_identity.h"
#include "file_ops.h"
#include "file_save.h"
#include "files/failure_cause.h"
#include "files/file_names.h"
#include "files/input_files.h"
#include "text/messages.h"
#include "text/standard_streams.h"

namespace {

int NameDataFile(const std::string &path) {
  // The path goes on as a C string, which would end at an embedded NUL and name another file.
  if (path.empty() || path.size() >= DATA_FILE_NAME_MAX || path.find('\0') != std::string::npos) {
    return Fail(CDD_EXIT_ACCESS, "nom de fichier vide ou de plus de " +
                                     std::to_string(DATA_FILE_NAME_MAX - 1) +
                                     " caractères : " + SaidName(path));
  }
  return 0;
}

std::string Joined(const std::vector<std::string> &parts) {
  std::string joined;
  // The separator goes in only once something is joined: "a" and "b" give "a ; b", and a single
  // finding stands alone.
  for (const std::string &part : parts) joined += (joined.empty() ? "" : " ; ") + part;
  return joined;
}

}  // namespace

int RefuseSeveralNames(const std::string &path) {
  int names = FileNameCount(path.c_str());
  if (names <= 1) return 0;
  return Fail(CDD_EXIT_ACCESS, SaidName(path) + " porte " + std::to_string(names) +
                                   " noms sur le disque (des liens physiques) : le réécrire "
                                   "n'en changerait qu'un ; travaillez sur une copie qui n'a "
                                   "qu'un nom");
}

int ReadDataFile(const std::string &path, bool mayBeMissing, DataFile *file) {
  file->path = path;
  file->exists = false;
  file->bytes.clear();
  file->tooLong = false;
  file->judgement = DataFileJudgement();
  // Set before any return, so a missing file that is allowed comes back sound, with no bytes and
  // `exists` false. Import relies on this to start a new catalogue.
  file->judgement.kind = DATA_FILE_SOUND;
  if (int failed = NameDataFile(path)) return failed;
  InputRead read = ReadInput(path, kInputLimit, &file->bytes, &file->tooLong);
  if (read == INPUT_MISSING && mayBeMissing) return 0;
  if (int failed = InputFailure(read, path)) return failed;
  file->exists = true;
  file->judgement = JudgeDataFile(file->bytes, file->tooLong);
  return 0;
}

int RefuseStreamAsDataFile(const std::string &path) {
  if (!IsStandardStream(path)) return 0;
  return Fail(CDD_EXIT_ACCESS,
              "- désigne l'entrée ou la sortie standard, où aucun catalogue ne s'écrit ni ne se "
              "copie : nommez le fichier du catalogue (./- pour un fichier nommé « - »)");
}

int ReadDataFileToWrite(const std::string &path, bool mayBeMissing, DataFile *file) {
  if (int failed = RefuseStreamAsDataFile(path)) return failed;
  if (int failed = NameDataFile(path)) return failed;
  if (int failed = RefuseSeveralNames(path)) return failed;
  // The lock comes before the read: taken after it, a Korvalith could save in between and the
  // command would then overwrite that change. If the read fails the lock is still held.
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
  // Damage is only a warning here and the command goes on; ShownExit later turns the same
  // judgement into exit code 1.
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
  // The lock is tried only when no one is found using the file. False covers both cases, a file in
  // use and a lock that could not be taken.
  return !held && TakeDataFileLock(path.c_str());
}

// Tests nothing itself: the caller has already had false from HoldDataFile.
int RefuseHeldFile(const std::string &path) {
  return Fail(CDD_EXIT_ACCESS, SaidName(path) +
                                   " est ouvert dans Korvalith, qui le réécrirait "
                                   "en quittant ; fermez d'abord le programme");
}

void ReleaseHeldFile(void) { ReleaseDataFileLock(); }

int KeepOldDataFile(const DataFile &file, const std::string &tail, std::string *copy) {
  const std::string &path = file.path;
  // Every name taken says nothing of its own: no earlier failure may speak for it.
  ForgetFileFailure();
  // The bytes of a file past the input limit were never read: no copy could hold it whole.
  if (file.tooLong) {
    return Fail(CDD_EXIT_ACCESS, "impossible de garder une copie de " + SaidName(path) + " (" +
                                     OverInputLimit() + ")" + tail);
  }
  // Writes the bytes held in memory rather than reading the file again, so the copy is exactly
  // what was judged. The lambda supplies the candidate name for each number.
  if (WriteUnderFreeName(
          file.bytes, path, [&](int number) { return RepairCopyName(path, number); }, copy)) {
    return 0;
  }
  return Fail(CDD_EXIT_ACCESS,
              "impossible de garder une copie de " + SaidName(path) + LastFailureCause() + tail);
}

namespace {

// After a failed save the file is as it was, so its copy only repeats it; one that cannot go
// is named, so that the user knows what it is.
std::string RemovedCopy(const std::string &copy) {
  // An empty `copy` means none was made, and the test stops before FileRemove. A removal that
  // succeeds also adds nothing to the message.
  if (copy.empty() || FileRemove(copy.c_str())) return "";
  return " ; sa copie " + SaidName(copy) + " est restée";
}

// A file larger than what was read is read whole by the save itself.
BytesInPlace InPlaceOf(const DataFile &file) {
  // A null pointer means no file was there, while an existing empty file gives a non-null pointer
  // with size 0. The pointer borrows from `file.bytes`, so `file` must stay alive and unchanged
  // until the save returns.
  return {file.exists ? file.bytes.data() : NULL, file.bytes.size()};
}

// The save did not take the place of the data file, which is as it was.
int SaveFailed(const DataFile &file, const std::string &copy) {
  std::string cause = LastFailureCause();  // the save's, whatever the copy's removal meets
  return Fail(CDD_EXIT_ACCESS, "impossible d'écrire " + SaidName(file.path) + cause +
                                   (file.exists ? " ; le fichier est resté tel qu'il était"
                                                : " ; aucun fichier n'a été créé") +
                                   RemovedCopy(copy));
}

}  // namespace

int SaveRecords(const DataFile &file, const std::vector<CdRecord> &records, const std::string &copy,
                std::string *versionKept) {
  // Each import and the repair keep within MAX_CDS before they come here, saying where.
  int count = static_cast<int>(records.size());
  // `bytes` is empty for a file past the input limit, and passing it would present the file as
  // empty; NULL is passed instead.
  BytesInPlace inPlace = InPlaceOf(file);
  char kept[FILE_SAVE_NAME_MAX];
  int saved = SaveRecordsKeepingVersion(file.path.c_str(), records.data(), count,
                                        file.tooLong ? NULL : &inPlace, kept, sizeof kept);
  if (versionKept != NULL) *versionKept = kept;
  return saved ? 0 : SaveFailed(file, copy);
}

int SaveBytes(const DataFile &file, const std::string &bytes, std::string *versionKept) {
  BytesInPlace inPlace = InPlaceOf(file);
  char kept[FILE_SAVE_NAME_MAX];
  int saved = SaveBytesKeepingVersion(file.path.c_str(), bytes, file.tooLong ? NULL : &inPlace,
                                      kept, sizeof kept);
  *versionKept = kept;
  // No copy is handed to this function, so the empty name makes SaveFailed remove nothing.
  return saved ? 0 : SaveFailed(file, "");
}
