#include "file_writes.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "file_ops.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

const char kTemporarySuffix[] = ".tmp";
const size_t kChunkSize = 64 * 1024;

std::string TemporaryName(const std::string &path) { return path + kTemporarySuffix; }

// Reads up to `size` bytes; 0 at the end of the file or on an error (told apart by ferror).
size_t ReadChunk(FILE *stream, char *chunk, size_t size) { return fread(chunk, 1, size, stream); }

// Gives `from` the name `to` unless a file has it: 1 when done, 0 when the name is taken,
// -1 when the step failed otherwise.
int PlaceUnderNewName(const std::string &from, const std::string &to) {
#ifdef _WIN32
  // Without MOVEFILE_REPLACE_EXISTING the system refuses to take an existing file's place.
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return 1;
  DWORD error = GetLastError();
  return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? 0 : -1;
#else
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 1;
  if (errno == EEXIST) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A file system without that kind of rename: a hard link is made only where no name is
  // either, and the temporary name then goes.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return 1;
  }
  return errno == EEXIST ? 0 : -1;
#endif
}

bool WriteStream(FILE *stream, const std::string &bytes) {
  bool written =
      FileWrite(bytes.data(), bytes.size(), stream) == bytes.size() && FileFlushToDisk(stream);
  bool closed = FileClose(stream);
  return written && closed;
}

// Copies every byte of `from` into the new file `to`, pushed to the disk.
bool CopyBytes(const std::string &from, const std::string &to) {
  FILE *in = FileOpen(from.c_str(), "rb");
  if (in == NULL) return false;
  FILE *out = FileOpen(to.c_str(), "wb");
  if (out == NULL) {
    fclose(in);
    return false;
  }
  static char chunk[kChunkSize];
  bool copied = true;
  for (size_t size; copied && (size = ReadChunk(in, chunk, sizeof chunk)) > 0;) {
    copied = FileWrite(chunk, size, out) == size;
  }
  copied = copied && !ferror(in) && FileFlushToDisk(out);
  fclose(in);
  return FileClose(out) && copied;
}

bool SameBytes(const std::string &a, const std::string &b) {
  FILE *first = FileOpen(a.c_str(), "rb");
  FILE *second = first == NULL ? NULL : FileOpen(b.c_str(), "rb");
  bool same = second != NULL;
  static char firstChunk[kChunkSize], secondChunk[kChunkSize];
  while (same) {
    size_t firstSize = ReadChunk(first, firstChunk, sizeof firstChunk);
    size_t secondSize = ReadChunk(second, secondChunk, sizeof secondChunk);
    same = firstSize == secondSize && memcmp(firstChunk, secondChunk, firstSize) == 0;
    if (firstSize == 0) break;
  }
  same = same && !ferror(first) && !ferror(second);
  if (second != NULL) fclose(second);
  if (first != NULL) fclose(first);
  return same;
}

}  // namespace

bool ReadFileStart(const std::string &path, size_t limit, std::string *start,
                   unsigned long long *length) {
  start->clear();
  *length = 0;
  FILE *stream = FileOpen(path.c_str(), "rb");
  if (stream == NULL) return false;
  static char chunk[kChunkSize];
  for (size_t size; (size = ReadChunk(stream, chunk, sizeof chunk)) > 0;) {
    *length += size;
    if (start->size() < limit) start->append(chunk, std::min(size, limit - start->size()));
  }
  bool read = !ferror(stream);
  fclose(stream);
  return read;
}

bool WriteFileReplacing(const std::string &path, const std::string &bytes) {
  std::string temporary = TemporaryName(path);
  FILE *stream = FileOpen(temporary.c_str(), "wb");
  if (stream == NULL) return false;
  if (WriteStream(stream, bytes) && FileReplace(temporary.c_str(), path.c_str())) return true;
  FileRemove(temporary.c_str());
  return false;
}

NewCopy CopyToNewFile(const std::string &from, const std::string &to) {
  if (FileExists(to.c_str())) return NEW_COPY_NAME_TAKEN;
  std::string temporary = TemporaryName(to);
  if (!CopyBytes(from, temporary) || !SameBytes(from, temporary)) {
    FileRemove(temporary.c_str());
    return NEW_COPY_FAILED;
  }
  int placed = PlaceUnderNewName(temporary, to);
  if (placed != 1) FileRemove(temporary.c_str());
  return placed == 1 ? NEW_COPY_DONE : placed == 0 ? NEW_COPY_NAME_TAKEN : NEW_COPY_FAILED;
}
