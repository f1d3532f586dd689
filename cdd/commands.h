// The commands of korvalith-cdd, each given its arguments as the command line parsed them.
// Each returns the program's exit code.
#ifndef KORVALITH_CDD_COMMANDS_H
#define KORVALITH_CDD_COMMANDS_H

#include <string>
#include <vector>

#include "catalogue_csv.h"
#include "loan_dates.h"

enum CddExit {
  CDD_EXIT_DONE = 0,    // done; for check, the file is sound
  CDD_EXIT_DATA = 1,    // the data is at fault: a damaged file, a refused import
  CDD_EXIT_ACCESS = 2,  // a usage error, or a file that cannot be read or written
};
// find, as grep: 0 when a CD matches, 1 when none does (CDD_EXIT_DATA), 2 on an error.
const int CDD_EXIT_NONE_FOUND = 1;

struct Invocation {
  std::vector<std::string> arguments;  // the positional arguments, in order
  bool repair;                         // check --repair
  bool force;          // export and report over any file; check --repair of a file that is no
                       // catalogue
  bool replace;        // import: the table becomes the whole catalogue
  bool encodingGiven;  // --encoding was given; else the import reads the file's own
  CsvFormat format;
  bool formatGiven;    // --separator or --encoding
  CalendarDate today;  // --today, else the system's
  long olderThanDays;  // --older-than; -1 without it
  bool discogs;        // import: the file is Discogs' collection export
  bool allFormats;     // import --discogs: every format, not only compact discs
  bool skip;           // import --discogs: what cannot be stored is left out, not refused
  std::string folder;  // import --discogs: only this collection folder; empty for all
};

int RunList(const Invocation &invocation);
int RunLoans(const Invocation &invocation);
int RunFind(const Invocation &invocation);
int RunReport(const Invocation &invocation);
int RunExport(const Invocation &invocation);
int RunImport(const Invocation &invocation);
int RunDiscogsImport(const Invocation &invocation);
int RunCheck(const Invocation &invocation);
int RunBackup(const Invocation &invocation);

#endif
