// The export writes its table over an existing file only when that file is exactly an earlier
// export in the same format: one that a spreadsheet saved, or to which the user added rows,
// holds work that the next export would lose. Any other file but a catalogue it replaces only with
// --force, after keeping it beside; and no option makes a catalogue into a table.
#ifndef KORVALITH_CDD_EXPORT_GUARD_H
#define KORVALITH_CDD_EXPORT_GUARD_H

#include <functional>
#include <string>

#include "formats/catalogue_csv.h"

// What a file of the output's name is to the command that would write it.
enum EarlierOutput {
  OUTPUT_OTHER,       // some other file
  OUTPUT_AS_WRITTEN,  // exactly what the command writes: it may be written again
  OUTPUT_CHANGED,     // what the command wrote once, changed since
};

// The rule of one command that writes an output: how it knows its own, and how it is named.
struct OutputKind {
  std::function<EarlierOutput(const std::string &bytes)> judge;
  const char *name;       // "un export", in the refusal
  const char *command;    // "l'export", in the refusal
  const char *extension;  // ".csv", for the name that the refusal of a catalogue suggests
  const char *usage;      // "korvalith-cdd export FICHIER SORTIE.csv"
};

// The rule of the export in that format: a file is as written when it is exactly an export in
// the same format (IsExactExport, catalogue_csv.h), changed when it begins as one in any
// (BeginsAsExport): a spreadsheet that saves a table often saves it in another format.
OutputKind ExportOutput(CsvFormat format);

// Where the command may write.
struct OutputPlace {
  bool exists;        // a file has the name, which the write replaces; else the write must
                      // take a free name, never one that something took meanwhile
  bool keep;          // --force over a file that is not exactly an earlier output: it is kept
                      // beside before the write replaces it (WriteOutput)
  std::string bytes;  // the file as the judgement read it, which the copy keeps
};

// 0 when the command may write `out`: no file has that name, the file is exactly an earlier
// output, or `force` is given and the file is no catalogue. Else the exit code after a message:
// for a catalogue, that it is one and another name to give, or when `catalogue` (the command's
// input) is none, that the two names look swapped; for an earlier output changed since, that
// it holds the user's changes; for another file, that --force would keep it first.
int RefuseOverwrite(const std::string &catalogue, const std::string &out, bool force,
                    const OutputKind &kind, OutputPlace *place);

// Writes the bytes to `out` as RefuseOverwrite allowed (WriteOutputFile, output_files.h), and
// when `place` says so keeps the file there first as OUT.bak (OUT.2.bak... never over a
// file), read back and compared, removed again should the write fail. *kept is what the
// command's report adds: " ; l'ancien fichier est gardé dans out.csv.bak", or nothing. 0, else
// the exit code after the message.
int WriteOutput(const std::string &out, const std::string &bytes, const OutputPlace &place,
                std::string *kept);

#endif
