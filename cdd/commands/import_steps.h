// The steps that the imports (CSV and Discogs) share.
#ifndef KORVALITH_CDD_IMPORT_STEPS_H
#define KORVALITH_CDD_IMPORT_STEPS_H

#include <string>
#include <vector>

#include "files/data_file_access.h"

// The bytes of a table to import ("-": standard input); 0 when read, else the exit code after
// the message.
int ReadCsvFile(const std::string &in, std::string *csv);

// The data file that an import writes, read and judged (it may not exist yet), and the records
// the import adds to: the catalogue's, none for a replacement. 0, else the exit code after
// the message (a damaged file only a replacement may take, a file that is no catalogue none).
int ReadImportTarget(const std::string &path, bool replace, DataFile *file,
                     std::vector<CdRecord> *records);

// Adds `added` to the records (those of the catalogue, or none for a replacement), keeps the
// original first when `replace`, and writes the data file; *said is what the import tells:
// "3 CD ajoutés ; le catalogue en compte 7", or the replacement and its copy. 0 when written,
// else the exit code after the message; a write that fails leaves the catalogue as it was and
// removes the copy (SaveRecords).
int StoreImport(const DataFile &file, bool replace, std::vector<CdRecord> *records,
                const std::vector<CdRecord> &added, std::string *said);

#endif
