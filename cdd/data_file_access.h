// What the commands share to reach the data file: the core's load and atomic save, with the
// messages that go with each failure.
#ifndef KORVALITH_CDD_DATA_FILE_ACCESS_H
#define KORVALITH_CDD_DATA_FILE_ACCESS_H

#include <string>
#include <vector>

#include "catalogue.h"

// Writes the message (UTF-8) as one line on standard error and returns the exit code.
int Fail(int exitCode, const std::string &message);

// The findings of the file check in *findings (empty when sound); 0 when the file could be
// read, else the exit code after the message.
int DiagnosePath(const std::string &path, std::vector<std::string> *findings);

// The records that the program's load takes from an existing data file; 0 on success, else
// the exit code after the message. A damaged file is still read, with a warning.
int LoadRecords(const std::string &path, std::vector<CdRecord> *records);

// The records the program's load takes, without a word when the file is damaged; none when
// it does not exist yet.
int LoadTakenRecords(const std::string &path, std::vector<CdRecord> *records);

// 0 when the data file may be written; else the exit code after the message. A running
// Korvalith that holds the file, on Windows or under Wine in any prefix, would write its own
// table over the change at exit; both builds see its lock. Once allowed, the command holds the
// lock itself until it ends.
int RefuseHeldFile(const std::string &path);
// Gives up the data file that RefuseHeldFile took, once the command is done: a Korvalith that
// starts meanwhile waits for it.
void ReleaseHeldFile(void);

// Writes the records as the data file, through the core's atomic save; 0 on success.
int SaveRecords(const std::string &path, const std::vector<CdRecord> &records);

#endif
