#include "file_ops.h"

#include <errno.h>
#include <stdlib.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform.h"

namespace {

// Successes left before the armed step fails; -1 when the step is not armed.
int successesBeforeFault[FILE_STEP_COUNT] = {-1, -1, -1, -1, -1, -1};
static_assert(FILE_STEP_COUNT == 6, "every step starts unarmed");
// The cause that an armed step fails for, and whether it fails again on every later call.
FileFailure faultCause[FILE_STEP_COUNT];
int faultPersists[FILE_STEP_COUNT];
FileStepWatcher watcher = NULL;

FileFailure lastFailure = FILE_FAILURE_NONE;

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
    case ENAMETOOLONG:
      return FILE_FAILURE_NAME_TOO_LONG;
    case EISDIR:
      return FILE_FAILURE_NOT_A_FILE;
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
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:  // the system's "the file name is too long"
      return FILE_FAILURE_NAME_TOO_LONG;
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

// After a write, a flush or a close (which flushes) failed. A write that stores less than it
// was given without an error of the system's has met a full disk: Windows' WriteFile then
// reports a success for the bytes that fitted, and Wine's run-time passes on no code (errno
// EINVAL, no system code) for the write that came up short.
void NoteWriteFailure(void) {
#ifdef _WIN32
  if (_doserrno == 0 && (errno == 0 || errno == EINVAL)) {
    lastFailure = FILE_FAILURE_DISK_FULL;
    return;
  }
#endif
  NoteCrtFailure();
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
  watcher = NULL;
}

FileFailure LastFileFailure(void) { return lastFailure; }

void NoteFileFailure(FileFailure cause) { lastFailure = cause; }

void ForgetFileFailure(void) { lastFailure = FILE_FAILURE_NONE; }

void NoteSystemFailure(void) {
#ifdef _WIN32
  lastFailure = FailureOfSystemError(GetLastError());
#else
  lastFailure = FailureOfErrno(errno);
#endif
}

void WatchFileSteps(FileStepWatcher newWatcher) { watcher = newWatcher; }

// An armed fault counts as the failure of the call, with the cause it was armed with.
int FileStepFails(FileStep step, const char *path) {
  if (watcher != NULL) watcher(step, path);
  if (successesBeforeFault[step] < 0) return 0;
  if (successesBeforeFault[step] > 0) {
    successesBeforeFault[step]--;
    return 0;
  }
  if (!faultPersists[step]) successesBeforeFault[step] = -1;
  lastFailure = faultCause[step];
  return 1;
}

void WatchFileStepAgain(FileStep step, const char *path) {
  if (watcher != NULL) watcher(step, path);
}

FILE *FileOpen(const char *path, const char *mode) {
  if (FileStepFails(FILE_STEP_OPEN, path)) return NULL;
  ForgetCrtError();
  FILE *stream = fopen(path, mode);
  if (stream == NULL) NoteCrtFailure();
  return stream;
}

FILE *FileOpenStream(const char *path, const char *mode) {
  if (FileStepFails(FILE_STEP_OPEN, path)) return NULL;
  ForgetCrtError();
  FILE *stream = OpenStream(path, mode);
  if (stream == NULL) NoteCrtFailure();
  return stream;
}

size_t FileWrite(const void *data, size_t size, FILE *stream) {
  if (FileStepFails(FILE_STEP_WRITE, NULL)) return fwrite(data, 1, size / 2, stream);
  ForgetCrtError();
  size_t written = fwrite(data, 1, size, stream);
  if (written != size) NoteWriteFailure();
  return written;
}

int FileFlushToDisk(FILE *stream) {
  ForgetCrtError();
  if (fflush(stream) != 0) {
    NoteWriteFailure();
    return 0;
  }
  if (FileStepFails(FILE_STEP_FLUSH, NULL)) return 0;
#ifdef _WIN32
  int pushed = _commit(_fileno(stream)) == 0;
#else
  int pushed = fsync(StreamDescriptor(stream)) == 0;
#endif
  if (!pushed) NoteCrtFailure();
  return pushed;
}

int FileStartWriteOut(FILE *stream) {
#ifdef _WIN32
  (void)stream;
  return 1;
#else
  // A stream whose bytes could not all be handed over may hold none of them any more: the
  // failure is this call's, and the stream's writing has failed.
  ForgetCrtError();
  if (fflush(stream) != 0) {
    NoteWriteFailure();
    return 0;
  }
  // Only a start: a file system that cannot do it leaves everything to FileFlushToDisk.
  sync_file_range(StreamDescriptor(stream), 0, 0, SYNC_FILE_RANGE_WRITE);
  return 1;
#endif
}

int FileClose(FILE *stream) {
  ForgetCrtError();
  int closed = fclose(stream) == 0;
  if (!closed) NoteWriteFailure();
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
