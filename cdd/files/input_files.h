// Reading what a command is given: a file, or standard input for the name "-", read once and
// never beyond the input limit and one byte, whatever the file is (a device, a sparse file).
#ifndef KORVALITH_CDD_INPUT_FILES_H
#define KORVALITH_CDD_INPUT_FILES_H

#include <stddef.h>

#include <string>

#include "data_file_judgement.h"

// Larger inputs are no catalogue and no table the export writes; none is read beyond it.
const size_t kInputLimit = kDataFileReadLimit;

enum InputRead {
  INPUT_READ,
  INPUT_MISSING,     // no file of that name
  INPUT_FOLDER,      // it is a folder
  INPUT_UNREADABLE,  // it exists but could not be opened or read
};

// The name that stands for standard input or standard output.
bool IsStandardStream(const std::string &name);

// At most `limit` bytes of the file in *bytes; *tooLong when it held more.
InputRead ReadInput(const std::string &name, size_t limit, std::string *bytes, bool *tooLong);

#endif
