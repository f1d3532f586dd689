#include "files/file_writes.h"

#include <stdio.h>
#include <string.h>

#include "file_ops.h"
#include "file_save.h"

namespace {

const size_t kChunkSize = 64 * 1024;

// Reads up to `size` bytes; 0 at the end of the file or on an error (told apart by ferror).
size_t ReadChunk(FILE *stream, char *chunk, size_t size) { return fread(chunk, 1, size, stream); }

bool WriteStream(FILE *stream, const std::string &bytes) {
  bool written =
      FileWrite(bytes.data(), bytes.size(), stream) == bytes.size() && FileFlushToDisk(stream);
  bool closed = FileClose(stream);
  return written && closed;
}

// What the stream holds, read back through it, against the bytes in memory.
bool StreamHolds(FILE *stream, const std::string &bytes) {
  if (fseek(stream, 0, SEEK_SET) != 0) return false;
  static char chunk[kChunkSize];
  size_t at = 0;
  for (size_t size; (size = ReadChunk(stream, chunk, sizeof chunk)) > 0; at += size) {
    if (size > bytes.size() - at || memcmp(chunk, bytes.data() + at, size) != 0) return false;
  }
  return !ferror(stream) && at == bytes.size();
}

NewCopy Placed(SaveOutcome placed) {
  return placed == SAVE_DONE         ? NEW_COPY_DONE
         : placed == SAVE_NAME_TAKEN ? NEW_COPY_NAME_TAKEN
                                     : NEW_COPY_FAILED;
}

// The bytes written beside the place, then given its name in the form asked.
SaveOutcome SaveBytes(const std::string &path, const std::string &bytes, SaveForm form) {
  FileSave save;
  if (!BeginFileSave(&save, path.c_str(), form, SAVE_BINARY, NULL)) return SAVE_FAILED;
  if (!WriteStream(save.stream, bytes)) {
    AbandonFileSave(&save);
    return SAVE_FAILED;
  }
  return FinishFileSave(&save);
}

}  // namespace

bool WriteFileReplacing(const std::string &path, const std::string &bytes) {
  return SaveBytes(path, bytes, SAVE_REPLACING) == SAVE_DONE;
}

NewCopy WriteNewFile(const std::string &path, const std::string &bytes) {
  return Placed(SaveBytes(path, bytes, SAVE_NEW_NAME));
}

NewCopy WriteCopyOfBytes(const std::string &bytes, const std::string &model,
                         const std::string &to) {
  if (FileExists(to.c_str())) return NEW_COPY_NAME_TAKEN;
  FileSave save;
  if (!BeginFileSave(&save, to.c_str(), SAVE_NEW_NAME, SAVE_BINARY, model.c_str())) {
    return NEW_COPY_FAILED;
  }
  bool written = FileWrite(bytes.data(), bytes.size(), save.stream) == bytes.size() &&
                 FileFlushToDisk(save.stream) && StreamHolds(save.stream, bytes);
  bool closed = FileClose(save.stream);
  if (!written || !closed) {
    AbandonFileSave(&save);
    return NEW_COPY_FAILED;
  }
  return Placed(FinishFileSave(&save));
}
