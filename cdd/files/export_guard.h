// The export writes its table over an existing file only when that file is an earlier export,
// or anything but a catalogue with --force: a slip of the arguments must not put a CSV table
// in the place of a catalogue, a settings file or anything else, and no option makes a
// catalogue into a table.
#ifndef KORVALITH_CDD_EXPORT_GUARD_H
#define KORVALITH_CDD_EXPORT_GUARD_H

#include <string>

// 0 when the export may write `out`: no file has that name (*replacing false: the export must
// then take a free name, never one that something took meanwhile), the file is an earlier
// export (IsEarlierExport, catalogue_csv.h), or `force` is given and the file, read, is no
// catalogue. Else the exit code after a message: for a catalogue, that it is one and another
// name to give; for a file that cannot be read, or is no file, that it is never replaced; for
// another file, that --force would replace it.
int RefuseOverwrite(const std::string &out, bool force, bool *replacing);

// The same rule for another file that korvalith-cdd writes, known by its own start.
struct EarlierOutput {
  bool (*isEarlier)(const std::string &start);
  const char *name;       // "un rapport", in the refusal
  const char *command;    // "le rapport", in the refusal
  const char *extension;  // ".html", for the name that the refusal of a catalogue suggests
};
int RefuseOverwriteOf(const std::string &out, bool force, const EarlierOutput &kind,
                      bool *replacing);

#endif
