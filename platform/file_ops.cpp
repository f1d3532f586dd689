#include "file_ops.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform.h"

namespace {

// Successes left before the armed step fails; -1 when the step is not armed.
int successesBeforeFault[FILE_STEP_COUNT] = {-1, -1, -1, -1, -1, -1};
static_assert(FILE_STEP_COUNT == 6, "every step starts unarmed");
FileStepWatcher watcher = NULL;

}  // namespace

void FailFileStepAfter(FileStep step, int successes) { successesBeforeFault[step] = successes; }

void ClearFileFaults(void) {
  for (int i = 0; i < FILE_STEP_COUNT; i++) successesBeforeFault[i] = -1;
  watcher = NULL;
}

void WatchFileSteps(FileStepWatcher newWatcher) { watcher = newWatcher; }

int FileStepFails(FileStep step, const char *path) {
  if (watcher != NULL) watcher(step, path);
  if (successesBeforeFault[step] < 0) return 0;
  if (successesBeforeFault[step] > 0) {
    successesBeforeFault[step]--;
    return 0;
  }
  successesBeforeFault[step] = -1;
  return 1;
}

FILE *FileOpen(const char *path, const char *mode) {
  if (FileStepFails(FILE_STEP_OPEN, path)) return NULL;
  return fopen(path, mode);
}

size_t FileWrite(const void *data, size_t size, FILE *stream) {
  if (FileStepFails(FILE_STEP_WRITE, NULL)) return fwrite(data, 1, size / 2, stream);
  return fwrite(data, 1, size, stream);
}

int FileFlushToDisk(FILE *stream) {
  if (fflush(stream) != 0) return 0;
  if (FileStepFails(FILE_STEP_FLUSH, NULL)) return 0;
#ifdef _WIN32
  return _commit(_fileno(stream)) == 0;
#else
  return fsync(StreamDescriptor(stream)) == 0;
#endif
}

int FileClose(FILE *stream) {
  int closed = fclose(stream) == 0;
  if (FileStepFails(FILE_STEP_CLOSE, NULL)) return 0;
  return closed;
}

int FileRemove(const char *path) { return remove(path) == 0; }

int FileExists(const char *path) {
#ifdef _WIN32
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
#else
  struct stat info;
  return stat(path, &info) == 0;
#endif
}
