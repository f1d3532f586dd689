// The steps that the commands editing the catalogue share (edit, lend, borrow, return, add,
// delete): the catalogue read to be written, the day of a loan, a new CD, the write and its
// report.
#ifndef KORVALITH_CDD_EDIT_STEPS_H
#define KORVALITH_CDD_EDIT_STEPS_H

#include <string>
#include <vector>

#include "commands/command.h"
#include "files/data_file_access.h"

// The catalogue to edit, held and read (ReadDataFileToWrite), its CDs in *records. Only a
// catalogue that the load takes whole is edited, as import adds only to one: a damaged one
// would lose what the load leaves out. A missing file is an empty catalogue when
// `mayBeMissing`. 0, else the exit code after the message.
int ReadCatalogueToEdit(const std::string &path, bool mayBeMissing, DataFile *file,
                        std::vector<CdRecord> *records);

// For a command of the form "FICHIER CD ...": the catalogue to edit (ReadCatalogueToEdit, which
// must be there) and the place in *records of the CD that the second argument names
// (ChooseCd). 0, else the exit code after the message.
int ReadCdToEdit(const Invocation &invocation, DataFile *file, std::vector<CdRecord> *records,
                 size_t *index);

// The day of a loan as the record keeps it, "21/12/2026": --date read as a loan date is typed
// (ReadLoanDate), today without it. 0, else the exit code after the message.
int LoanDay(const Invocation &invocation, std::string *day);

// A new CD with the settings, the user's own unless `notMine`, at the end of the catalogue,
// which it must not take past MAX_CDS. 0, else the exit code after the message.
int AppendCd(const std::vector<FieldSetting> &settings, int notMine,
             std::vector<CdRecord> *records);

// 0 when the settings give the CD a name; else the exit code after the message, which says
// that `command` needs --nom.
int RequireName(const std::vector<FieldSetting> &settings, const char *command);

// Writes the records in the catalogue's place (SaveRecords), then shows `shown` and reports
// `done` (its one line, without its end). 0, else the exit code after the message.
int StoreEdit(const DataFile &file, const std::vector<CdRecord> &records, const std::string &shown,
              const std::string &done);

// A CD as `list` shows it, after a word: "avant", "supprimé".
struct CdLine {
  std::string word;
  CdRecord record;
  size_t index;  // its place, from 0
};
// The CDs one line each, aligned (UTF-8).
std::string CdLines(const std::vector<CdLine> &lines);

// " ; le catalogue en compte 5".
std::string CatalogueCount(const std::vector<CdRecord> &records);

#endif
