// What the commands share to reach the data file: one read of its bytes, judged once, the
// core's atomic save, and the messages that go with each failure.
#ifndef KORVALITH_CDD_DATA_FILE_ACCESS_H
#define KORVALITH_CDD_DATA_FILE_ACCESS_H

#include <string>
#include <vector>

#include "catalogue.h"
#include "data_file_judgement.h"
#include "files/input_files.h"

// A data file as a command read it: once, judged and taken from the same bytes, which are
// also those that a copy of the original keeps.
struct DataFile {
  std::string path;
  bool exists;        // false only where a missing file was allowed: then sound and empty
  std::string bytes;  // as read, at most the input limit
  bool tooLong;       // the file held more: bytes is empty, and no copy of it can be kept
  DataFileJudgement judgement;
};

// Reads the file once and judges it; 0, else the exit code after the message. A missing file
// is an error unless `mayBeMissing`.
int ReadDataFile(const std::string &path, bool mayBeMissing, DataFile *file);
// 0 unless the name of a data file to write is "-", which names a standard stream for every
// other file: a catalogue is replaced in one step, which no stream can be; then the exit code
// after the message.
int RefuseStreamAsDataFile(const std::string &path);
// The same for a command that will write the file (RefuseStreamAsDataFile first): its lock is taken
// first (HoldDataFile), so that no Korvalith can save it between this read and the command's write.
// A file that a running Korvalith holds is refused (RefuseHeldFile), unread.
int ReadDataFileToWrite(const std::string &path, bool mayBeMissing, DataFile *file);

// For the commands that show a catalogue: reads and judges it, refuses a file that is no
// catalogue (exit 1), and for a damaged one says on standard error what the load leaves out.
// 0 when the command goes on with file->judgement.taken.
int ReadForShowing(const std::string &path, DataFile *file);

// The exit code of a command that showed the file in full: 1 when the file was damaged.
int ShownExit(const DataFile &file);

// "X n'est pas un fichier de catalogue de Korvalith (why)", for refusals.
std::string NotACatalogue(const DataFile &file);

// True when the data file may be written: no running Korvalith holds it (one would write its
// own table over the change at exit; on Windows or under Wine in any prefix, both builds see
// its lock), and this command now holds its lock itself, until it ends, so that a Korvalith
// started meanwhile waits for the write instead of reading the file before it.
bool HoldDataFile(const std::string &path);
// The refusal of a file that a running Korvalith holds: the exit code after the message.
int RefuseHeldFile(const std::string &path);
// 0 unless the file has several names (hard links); else the exit code after the message. The
// new file would take the place of one name only, the others keeping the old catalogue, and a
// Korvalith holding the file under another name would not be seen; writing it in place under
// every name would give up the save's whole-or-nothing replacement. So it is refused.
int RefuseSeveralNames(const std::string &path);
// Gives up the data file that RefuseHeldFile took, once the command is done: a Korvalith that
// starts meanwhile waits for it.
void ReleaseHeldFile(void);

// Before a command that holds the data file (ReadDataFileToWrite) puts a new one in its
// place: keeps the bytes that it read and judged as FILE.bak (FILE.2.bak... never over a
// file), with the file's permissions, read back and compared before it takes its name, named
// in *copy. 0 when kept, else the exit code after the message, which says why and ends with
// `tail` (" ; rien n'a été réparé").
int KeepOldDataFile(const DataFile &file, const std::string &tail, std::string *copy);

// Writes the records in the place of the data file that the command holds, through the core's
// atomic save, which first keeps the file in place as a version when the records change it
// (versions.h): from the bytes read, which the lock kept as they are in place. 0 on success,
// else the exit code after the message, which says why and whether a file was there. On a
// failure the file is as it was, and `copy`, the copy of it that the command kept first
// (KeepOldDataFile), if any, is removed; the message names it only when it could not be. The
// path of the version kept goes to *versionKept when it is given, empty when none was.
int SaveRecords(const DataFile &file, const std::vector<CdRecord> &records,
                const std::string &copy = "", std::string *versionKept = NULL);
// The same with the bytes of a whole data file, put in its place as they are: a version brought
// back byte for byte. The path of the version kept goes to *versionKept, empty when none was.
int SaveBytes(const DataFile &file, const std::string &bytes, std::string *versionKept);

#endif
