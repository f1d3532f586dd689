#include "file_ops.h"

#include <errno.h>
#include <stdlib.h>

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
// The cause that an armed step fails for, and whether it fails again on every later call.
FileFailure faultCause[FILE_STEP_COUNT];
int faultPersists[FILE_STEP_COUNT];

FileFailure lastFailure = FILE_FAILURE_NONE;

const int kReplaceAttempts = 10;
const int kReplacePauseMs = 100;

// An armed fault counts as the failure of the call, with the cause it was armed with.
int StepFails(FileStep step) {
  if (successesBeforeFault[step] < 0) return 0;
  if (successesBeforeFault[step] > 0) {
    successesBeforeFault[step]--;
    return 0;
  }
  if (!faultPersists[step]) successesBeforeFault[step] = -1;
  lastFailure = faultCause[step];
  return 1;
}

FileFailure FailureOfErrno(int error) {
  switch (error) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return FILE_FAILURE_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS:
      return FILE_FAILURE_ACCESS_DENIED;
    case EBUSY:
    case ETXTBSY:
      return FILE_FAILURE_IN_USE;
    case ENOENT:
    case ENOTDIR:
      return FILE_FAILURE_NO_FOLDER;
    default:
      return FILE_FAILURE_OTHER;
  }
}

#ifdef _WIN32
FileFailure FailureOfSystemError(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FILE_FAILURE_DISK_FULL;
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return FILE_FAILURE_ACCESS_DENIED;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return FILE_FAILURE_IN_USE;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
    case ERROR_BAD_NETPATH:
      return FILE_FAILURE_NO_FOLDER;
    default:
      return FILE_FAILURE_OTHER;
  }
}
#endif

// Before a C run-time call whose failure is to be explained.
void ForgetCrtError(void) {
  errno = 0;
#ifdef _WIN32
  _doserrno = 0;
#endif
}

// After it failed. The Windows run-time maps both a sharing violation and access denied to
// EACCES; the system's own code, which it keeps beside errno, tells them apart.
void NoteCrtFailure(void) {
#ifdef _WIN32
  if (_doserrno != 0) {
    lastFailure = FailureOfSystemError(_doserrno);
    return;
  }
#endif
  lastFailure = FailureOfErrno(errno);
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

// The new file was made in the target's folder, and the target is not read-only: Windows
// refuses access to a file it cannot replace because another program has it open.
void NoteReplaceFailure(void) {
#ifdef _WIN32
  DWORD error = GetLastError();
  lastFailure = error == ERROR_ACCESS_DENIED ? FILE_FAILURE_IN_USE : FailureOfSystemError(error);
#else
  lastFailure = FailureOfErrno(errno);
#endif
}

}  // namespace

void FailFileStepBecause(FileStep step, int successes, FileFailure cause) {
  successesBeforeFault[step] = successes;
  faultCause[step] = cause;
  faultPersists[step] = 0;
}

void FailFileStepAfter(FileStep step, int successes) {
  FileFailure cause = FILE_FAILURE_DISK_FULL;
  if (step == FILE_STEP_OPEN) cause = FILE_FAILURE_ACCESS_DENIED;
  if (step == FILE_STEP_REPLACE) cause = FILE_FAILURE_IN_USE;
  FailFileStepBecause(step, successes, cause);
}

void FailFileStepFromNowOn(FileStep step, FileFailure cause) {
  FailFileStepBecause(step, 0, cause);
  faultPersists[step] = 1;
}

void ClearFileFaults(void) {
  for (int i = 0; i < FILE_STEP_COUNT; i++) {
    successesBeforeFault[i] = -1;
    faultPersists[i] = 0;
  }
}

FileFailure LastFileFailure(void) { return lastFailure; }

FILE *FileOpen(const char *path, const char *mode) {
  if (StepFails(FILE_STEP_OPEN)) return NULL;
  ForgetCrtError();
  FILE *stream = fopen(path, mode);
  if (stream == NULL) NoteCrtFailure();
  return stream;
}

FILE *FileOpenStream(const char *path, const char *mode) {
  if (StepFails(FILE_STEP_OPEN)) return NULL;
  ForgetCrtError();
  FILE *stream = OpenStream(path, mode);
  if (stream == NULL) NoteCrtFailure();
  return stream;
}

size_t FileWrite(const void *data, size_t size, FILE *stream) {
  if (StepFails(FILE_STEP_WRITE)) return fwrite(data, 1, size / 2, stream);
  ForgetCrtError();
  size_t written = fwrite(data, 1, size, stream);
  if (written != size) NoteCrtFailure();
  return written;
}

int FileFlushToDisk(FILE *stream) {
  ForgetCrtError();
  if (fflush(stream) != 0) {
    NoteCrtFailure();
    return 0;
  }
  if (StepFails(FILE_STEP_FLUSH)) return 0;
#ifdef _WIN32
  int pushed = _commit(_fileno(stream)) == 0;
#else
  int pushed = fsync(StreamDescriptor(stream)) == 0;
#endif
  if (!pushed) NoteCrtFailure();
  return pushed;
}

int FileClose(FILE *stream) {
  ForgetCrtError();
  int closed = fclose(stream) == 0;
  if (!closed) NoteCrtFailure();
  if (StepFails(FILE_STEP_CLOSE)) return 0;
  return closed;
}

int FileReplace(const char *from, const char *to) {
  if (StepFails(FILE_STEP_REPLACE)) return 0;
  if (IsReadOnlyFile(to)) {
    lastFailure = FILE_FAILURE_READ_ONLY;
    return 0;
  }
  for (int attempt = 1;; attempt++) {
    if (ReplaceOnce(from, to)) return 1;
    if (attempt == kReplaceAttempts || !ReplaceMayClear()) {
      NoteReplaceFailure();
      return 0;
    }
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
