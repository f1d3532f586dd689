// The commands of korvalith-cdd, each given its arguments as the command line parsed them.
// Each returns the program's exit code.
#ifndef KORVALITH_CDD_COMMANDS_H
#define KORVALITH_CDD_COMMANDS_H

#include <string>
#include <vector>

#include "catalogue_csv.h"

enum CddExit {
  CDD_EXIT_DONE = 0,    // done; for check, the file is sound
  CDD_EXIT_DATA = 1,    // the data is at fault: a damaged file, a refused import
  CDD_EXIT_ACCESS = 2,  // a usage error, or a file that cannot be read or written
};

struct Invocation {
  std::vector<std::string> arguments;  // the positional arguments, in order
  bool repair;                         // check --repair
  bool force;          // export over any file; check --repair of a file that is no catalogue
  bool replace;        // import: the table becomes the whole catalogue
  bool encodingGiven;  // --encoding was given; else the import reads the file's own
  CsvFormat format;
};

int RunList(const Invocation &invocation);
int RunLoans(const Invocation &invocation);
int RunExport(const Invocation &invocation);
int RunImport(const Invocation &invocation);
int RunCheck(const Invocation &invocation);
int RunBackup(const Invocation &invocation);

#endif
