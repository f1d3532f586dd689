// The steps that every import and every written table or page shares.
#ifndef KORVALITH_CDD_CSV_FILES_H
#define KORVALITH_CDD_CSV_FILES_H

#include <string>
#include <vector>

#include "catalogue.h"

// The bytes of a table to import; 0 when read, else the exit code after the message.
int ReadCsvFile(const std::string &path, std::string *csv);

// 0 when the data file may take an import (it is sound or does not exist yet), else the exit
// code after the message.
int RefuseDamaged(const std::string &path);

// For an import that takes the catalogue's place: the records to add to, none with
// `replace`, else those of the sound file (or none when it does not exist yet); 0 when they
// could be read, else the exit code after the message.
int CatalogueToAddTo(const std::string &path, bool replace, std::vector<CdRecord> *records);

// Before an import takes the catalogue's place, the old file is kept as FILE.bak (FILE.2.bak...
// never over a file); *copy names it, empty when there was no file. 0 when kept, else the
// exit code after the message.
int KeepReplacedCatalogue(const std::string &path, std::string *copy);

// " ; l'ancien catalogue est gardé dans QZT.cdd.bak" for the copy that an import kept; "" for none.
std::string ReplacedNote(const std::string &copy);

// True when the file begins as a data file does. A slip of the arguments must not put a
// table or a page in the place of a catalogue: the commands that write other files refuse it.
bool HoldsADataFile(const std::string &path);

#endif
