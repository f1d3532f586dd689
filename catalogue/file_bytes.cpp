/*
 * Reads gather chunks in the caller's string; writes go through a begun file save, which ends
 * either abandoned or finished.
 */
#include "file_bytes.h"

#include <stdio.h>

#include "file_ops.h"

namespace {

// Reads until the end or one byte past the limit, whichever comes first.
int ReadUpToLimit(FILE *stream, size_t limit, std::string *bytes, bool *tooLong) {
  char chunk[64 * 1024];
  size_t got;
  while ((got = fread(chunk, 1, sizeof chunk, stream)) > 0) {
    bytes->append(chunk, got);
    // A file of exactly limit bytes passes; with limit 10, an eleventh byte sets the flag and is
    // cut off.
    if (bytes->size() > limit) {
      bytes->resize(limit);
      *tooLong = true;
      return 1;
    }
  }
  // fread gives 0 at the end and on an error alike.
  return !ferror(stream);
}

}  // namespace

BytesRead ReadFileUpTo(const char *name, size_t limit, std::string *bytes, bool *tooLong) {
  bytes->clear();
  *tooLong = false;
  FILE *stream = FileOpen(name, "rb");
  if (stream == NULL) return FileExists(name) ? BYTES_UNREADABLE : BYTES_MISSING;
  int read = ReadUpToLimit(stream, limit, bytes, tooLong);
  FileClose(stream);
  return read ? BYTES_READ : BYTES_UNREADABLE;
}

SaveOutcome SaveBytesAsNewFile(const char *name, const std::string &bytes, const char *model) {
  FileSave save;
  if (!BeginFileSave(&save, name, SAVE_NEW_NAME, SAVE_BINARY, model)) return SAVE_FAILED;
  int written = FileWrite(bytes.data(), bytes.size(), save.stream) == bytes.size() &&
                FileFlushToDisk(save.stream);
  // Closed even after a failed write, and before the save is abandoned or finished.
  int closed = FileClose(save.stream);
  if (!written || !closed) {
    AbandonFileSave(&save);
    return SAVE_FAILED;
  }
  return FinishFileSave(&save);
}
