// A file's bytes, read whole up to a limit or written as a new file, for the program's own
// files that it keeps or compares as they are.
#ifndef KORVALITH_FILE_BYTES_H
#define KORVALITH_FILE_BYTES_H

#include <stddef.h>

#include <string>

#include "file_save.h"

enum BytesRead { BYTES_READ, BYTES_MISSING, BYTES_UNREADABLE };

// The file's bytes, at most `limit` of them; *tooLong when it holds more. BYTES_MISSING when
// no file of that name exists, BYTES_UNREADABLE when one exists but could not be opened or
// read.
BytesRead ReadFileUpTo(const char *name, size_t limit, std::string *bytes, bool *tooLong);

// Writes the bytes into a new file of that name, through the file save's SAVE_NEW_NAME form:
// never over anything there (SAVE_NAME_TAKEN then), with the attributes of `model`.
SaveOutcome SaveBytesAsNewFile(const char *name, const std::string &bytes, const char *model);

#endif
