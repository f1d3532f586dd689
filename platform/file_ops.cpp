#include "file_ops.h"

#include <errno.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#endif

#include "platform.h"

namespace {

// Successes left before the armed step fails; -1 when the step is not armed.
int successesBeforeFault[FILE_STEP_COUNT] = {-1, -1, -1, -1, -1};

const int kReplaceAttempts = 10;
const int kReplacePauseMs = 100;

int StepFails(FileStep step) {
  if (successesBeforeFault[step] < 0) return 0;
  if (successesBeforeFault[step] > 0) {
    successesBeforeFault[step]--;
    return 0;
  }
  successesBeforeFault[step] = -1;
  return 1;
}

void PauseBeforeRetry(void) {
#ifdef _WIN32
  Sleep(kReplacePauseMs);
#else
  struct timespec pause = {0, kReplacePauseMs * 1000000L};
  nanosleep(&pause, NULL);
#endif
}

// Whether a failed replacement may succeed if tried again a moment later.
int ReplaceMayClear(void) {
#ifdef _WIN32
  DWORD error = GetLastError();
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
#else
  return errno == EBUSY;
#endif
}

// Windows refuses to put a file in the place of a read-only one; Wine and a POSIX rename do
// not look. A file that the user made read-only must stay as it is whatever runs the program.
int IsReadOnlyFile(const char *path) {
#ifdef _WIN32
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
#else
  return access(path, F_OK) == 0 && access(path, W_OK) != 0;
#endif
}

int ReplaceOnce(const char *from, const char *to) {
#ifdef _WIN32
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
  return rename(from, to) == 0;
#endif
}

}  // namespace

void FailFileStepAfter(FileStep step, int successes) { successesBeforeFault[step] = successes; }

void ClearFileFaults(void) {
  for (int i = 0; i < FILE_STEP_COUNT; i++) successesBeforeFault[i] = -1;
}

FILE *FileOpen(const char *path, const char *mode) {
  if (StepFails(FILE_STEP_OPEN)) return NULL;
  return fopen(path, mode);
}

FILE *FileOpenStream(const char *path, const char *mode) {
  if (StepFails(FILE_STEP_OPEN)) return NULL;
  return OpenStream(path, mode);
}

size_t FileWrite(const void *data, size_t size, FILE *stream) {
  if (StepFails(FILE_STEP_WRITE)) return fwrite(data, 1, size / 2, stream);
  return fwrite(data, 1, size, stream);
}

int FileFlushToDisk(FILE *stream) {
  if (fflush(stream) != 0) return 0;
  if (StepFails(FILE_STEP_FLUSH)) return 0;
#ifdef _WIN32
  return _commit(_fileno(stream)) == 0;
#else
  return fsync(StreamDescriptor(stream)) == 0;
#endif
}

int FileClose(FILE *stream) {
  int closed = fclose(stream) == 0;
  if (StepFails(FILE_STEP_CLOSE)) return 0;
  return closed;
}

int FileReplace(const char *from, const char *to) {
  if (StepFails(FILE_STEP_REPLACE)) return 0;
  if (IsReadOnlyFile(to)) return 0;
  for (int attempt = 1;; attempt++) {
    if (ReplaceOnce(from, to)) return 1;
    if (attempt == kReplaceAttempts || !ReplaceMayClear()) return 0;
    PauseBeforeRetry();
  }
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
