// Names of the copies that the program makes beside a file or in a folder; a copy never takes
// the place of an existing file, so each name has numbered variants.
#ifndef KORVALITH_CDD_FILE_NAMES_H
#define KORVALITH_CDD_FILE_NAMES_H

#include <functional>
#include <string>

#include "local_time.h"

// "QZT.cdd.bak" for number 1, then "QZT.cdd.2.bak", "QZT.cdd.3.bak"...
std::string RepairCopyName(const std::string &path, int number);

// For a file "folder/QZT.cdd" and the folder "out": "out/QZT-20261221-143000.cdd" for
// number 1, then "out/QZT-20261221-143000-2.cdd"... An empty folder means the file's own.
std::string DatedCopyName(const std::string &path, const std::string &folder, const LocalTime &time,
                          int number);

// Writes the bytes read from the file `model` into a new file, whose permissions it takes
// (WriteCopyOfBytes, file_writes.h), under the first free name that `nameFor` gives for the
// numbers 1, 2, 3...; the name taken in *copy. False when no copy could be made.
bool WriteUnderFreeName(const std::string &bytes, const std::string &model,
                        const std::function<std::string(int)> &nameFor, std::string *copy);

#endif
