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

// The CDs that an import brings, sorted against those of the catalogue.
struct ImportedCds {
  std::vector<CdRecord> added;  // the CDs to add
  size_t alreadyThere;          // CDs of the table whose name a CD of the catalogue has
  bool newOnly;                 // those are left out of `added` (import --new-only)
};

// Sorts out the CDs of `table` whose name is a CD's of `present`, as a reader tells names
// apart (SearchForm, text_fold.h), or for a CD without a name whose every text is: left out
// when `newOnly`, only counted otherwise.
ImportedCds SortOutKnownCds(const std::vector<CdRecord> &present,
                            const std::vector<CdRecord> &table, bool newOnly);

// The refusal of an import that would pass MAX_CDS: "la collection apporte 7 CD et le
// catalogue en a 295 : seuls 5 y tiennent"; `source` is "la collection" or "le tableau".
// The exit code after the message.
int RefuseOverfull(const char *source, size_t present, size_t added);

// Adds the CDs to the records (those of the catalogue, or none for a replacement), keeps the
// original first when `replace`, and writes the data file, unless nothing is added to a file
// that exists; *said is what the import tells: "3 CD ajoutés ; le catalogue en compte 7" (with
// ", 2 déjà au catalogue" after --new-only), or the replacement and its copy. Without
// --new-only, CDs already there are told on standard error, with the option that leaves them
// out. 0 when written, else the exit code after the message; a write that fails leaves the
// catalogue as it was and removes the copy (SaveRecords).
int StoreImport(const DataFile &file, bool replace, std::vector<CdRecord> *records,
                const ImportedCds &cds, std::string *said);

#endif
