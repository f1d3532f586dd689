// The bottom of korvalith-cdd: its exit codes, and the helper that tells a failure. Every
// other file may include this one; it includes none of theirs but the standard streams.
#ifndef KORVALITH_CDD_FAILURE_H
#define KORVALITH_CDD_FAILURE_H

#include <string>

enum CddExit {
  CDD_EXIT_DONE = 0,             // done; for check, the file is sound
  CDD_EXIT_DATA = 1,             // the data is at fault: a damaged file, a refused import
  CDD_EXIT_ACCESS = 2,           // a usage error, or a file that cannot be read or written
  CDD_EXIT_DONE_UNREPORTED = 3,  // done, but standard output did not take the report of it,
                                 // which standard error then gives
};
// find, as grep: 0 when a CD matches, 1 when none does (CDD_EXIT_DATA), 2 on an error.
const int CDD_EXIT_NONE_FOUND = 1;

// Writes the message (UTF-8) as one line on standard error and returns the exit code.
int Fail(int exitCode, const std::string &message);

#endif
