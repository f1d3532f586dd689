// A command of korvalith-cdd as the command line knows it: its name, its arguments, the
// options it takes and its help line, each command's written in its own file beside its code
// (list.cpp holds kListCommand), and the arguments and options that the command line gives it.
#ifndef KORVALITH_CDD_COMMAND_H
#define KORVALITH_CDD_COMMAND_H

#include <string>
#include <vector>

#include "commands/cd_fields.h"
#include "failure.h"
#include "formats/catalogue_csv.h"
#include "text/loan_dates.h"

enum OptionFlag {
  OPTION_SEPARATOR = 1,
  OPTION_ENCODING = 2,
  OPTION_REPAIR = 4,
  OPTION_FORCE = 8,
  OPTION_REPLACE = 16,
  OPTION_TODAY = 32,
  OPTION_OLDER_THAN = 64,
  OPTION_DISCOGS = 128,
  OPTION_ALL_FORMATS = 256,
  OPTION_FOLDER = 512,
  OPTION_SKIP = 1024,
  OPTION_NEW_ONLY = 2048,
  OPTION_CD = 4096,
  OPTION_FIELDS = 8192,  // every option that sets a field of the CD (cd_fields.h)
  OPTION_TO = 16384,
  OPTION_FROM = 32768,
  OPTION_DATE = 65536,
  OPTION_REMOVE = 131072,
};

struct Invocation {
  std::vector<std::string> arguments;  // the positional arguments, in order
  bool repair;                         // check --repair
  bool force;           // export and report over any file; check --repair of a file that is no
                        // catalogue
  bool replace;         // import: the table becomes the whole catalogue
  bool newOnly;         // import: only the CDs whose name the catalogue does not have
  bool separatorGiven;  // --separator was given; else the import finds it from the header
  bool encodingGiven;   // --encoding was given; else the import reads the file's own
  CsvFormat format;
  bool formatGiven;    // --separator or --encoding
  CalendarDate today;  // --today, else the system's
  AgeLimit olderThan;  // --older-than; a count of -1 without it
  bool discogs;        // import: the file is Discogs' collection export
  bool allFormats;     // import --discogs: every format, not only compact discs
  bool skip;           // import --discogs: what cannot be stored is left out, not refused
  std::string folder;  // import --discogs: only this collection folder; empty for all
  bool cds;            // restore --cd: only the CDs named, added to the catalogue
  std::vector<FieldSetting> fields;  // edit, add, borrow: the fields set, in the order given
  std::string to;                    // lend --to: the borrower
  std::string from;                  // borrow --from: the lender
  std::string date;                  // lend, borrow --date: as given; empty for today
  bool remove;                       // return --remove: the borrowed CD leaves the catalogue
};

// As many words as a command line holds.
const int kAnyNumber = 1 << 20;

struct CommandSpec {
  const char *name;
  const char *arguments;  // as the help shows them
  int leastArguments;
  int mostArguments;
  unsigned options;  // OptionFlag bits
  const char *summary;
  // Runs the command and returns the program's exit code.
  int (*run)(const Invocation &invocation);
};

#endif
