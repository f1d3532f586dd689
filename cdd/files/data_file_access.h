// What the commands share to reach the data file: one read of its bytes, judged once, the
// core's atomic save, and the messages that go with each failure.
#ifndef KORVALITH_CDD_DATA_FILE_ACCESS_H
#define KORVALITH_CDD_DATA_FILE_ACCESS_H

#include <string>
#include <vector>

#include "catalogue.h"
#include "files/input_files.h"
#include "formats/data_file_judgement.h"

// 0 when the file was read; else the exit code after the message that says why it was not.
int InputFailure(InputRead read, const std::string &name);

// A data file as a command read it: once, judged and taken from the same bytes.
struct DataFile {
  std::string path;
  bool exists;  // false only where a missing file was allowed: then sound and empty
  DataFileJudgement judgement;
};

// Reads the file once and judges it; 0, else the exit code after the message. A missing file
// is an error unless `mayBeMissing`.
int ReadDataFile(const std::string &path, bool mayBeMissing, DataFile *file);

// For the commands that show a catalogue: reads and judges it, refuses a file that is no
// catalogue (exit 1), and for a damaged one says on standard error what the load leaves out.
// 0 when the command goes on with file->judgement.taken.
int ReadForShowing(const std::string &path, DataFile *file);

// The exit code of a command that showed the file in full: 1 when the file was damaged.
int ShownExit(const DataFile &file);

// "X n'est pas un fichier de catalogue de Korvalith (why)", for refusals.
std::string NotACatalogue(const DataFile &file);

// 0 when the data file may be written; else the exit code after the message. A running
// Korvalith that holds the file, on Windows or under Wine in any prefix, would write its own
// table over the change at exit; both builds see its lock. Once allowed, the command holds the
// lock itself until it ends.
int RefuseHeldFile(const std::string &path);
// Gives up the data file that RefuseHeldFile took, once the command is done: a Korvalith that
// starts meanwhile waits for it.
void ReleaseHeldFile(void);

// Before a command puts a new data file in the place of the old one: refuses as
// RefuseHeldFile does, then keeps the old file whole as FILE.bak (FILE.2.bak... never over a
// file), named in *copy. 0 when kept, else the exit code after the message, which ends with
// `tail` (" ; rien n'a été réparé").
int KeepOldDataFile(const std::string &path, const std::string &tail, std::string *copy);

// Writes the records as the data file, through the core's atomic save; 0 on success.
// `existed` says whether a file was there, for the message when the write fails.
int SaveRecords(const std::string &path, const std::vector<CdRecord> &records, bool existed);

#endif
