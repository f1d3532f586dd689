#include "files/input_files.h"

#include <stdio.h>

#include <algorithm>

#include "console_streams.h"
#include "file_ops.h"
#include "platform.h"

namespace {

const size_t kChunkSize = 64 * 1024;

// Reads until the limit is passed by one byte, the end, or an error.
bool ReadUpTo(FILE *stream, size_t limit, std::string *bytes, bool *tooLong) {
  static char chunk[kChunkSize];
  size_t wanted = limit + 1;
  while (bytes->size() < wanted) {
    size_t size = fread(chunk, 1, std::min(sizeof chunk, wanted - bytes->size()), stream);
    if (size == 0) break;
    bytes->append(chunk, size);
  }
  if (ferror(stream)) return false;
  *tooLong = bytes->size() > limit;
  if (*tooLong) bytes->resize(limit);
  return true;
}

}  // namespace

bool IsStandardStream(const std::string &name) { return name == "-"; }

InputRead ReadInput(const std::string &name, size_t limit, std::string *bytes, bool *tooLong) {
  bytes->clear();
  *tooLong = false;
  if (IsStandardStream(name)) {
    SetBinaryMode(stdin);
    return ReadUpTo(stdin, limit, bytes, tooLong) ? INPUT_READ : INPUT_UNREADABLE;
  }
  if (IsFolder(name.c_str())) return INPUT_FOLDER;
  FILE *stream = FileOpen(name.c_str(), "rb");
  if (stream == NULL) return FileExists(name.c_str()) ? INPUT_UNREADABLE : INPUT_MISSING;
  bool read = ReadUpTo(stream, limit, bytes, tooLong);
  fclose(stream);
  return read ? INPUT_READ : INPUT_UNREADABLE;
}
