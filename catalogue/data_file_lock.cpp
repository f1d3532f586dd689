#include "data_file_lock.h"

#include <string.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform.h"

namespace {

const char kLockSuffix[] = ".verrou";

// A lock that korvalith-cdd holds while it looks or writes, or one given up with its file at
// another copy's exit, is free again within these tries.
const int kLockAttempts = 40;
const int kLockPauseMs = 50;

enum LockOutcome { LOCK_TAKEN, LOCK_HELD, LOCK_AGAIN, LOCK_IMPOSSIBLE };

#ifdef _WIN32
const size_t kLockPathMax = MAX_PATH * 2;
#else
const size_t kLockPathMax = 4096;
#endif
char heldLockPath[kLockPathMax];

// The name of the lock file beside a data file of that name: a dot, the name with its ASCII
// letters in upper case, and ".verrou". Case differences that Windows ignores then give one
// lock file, and a name that differs only so on a Linux folder shares its lock: a refusal too
// many, never one too few. 0 when it does not fit in size bytes.
int DataFileLockName(const char *fileName, char *lockName, size_t size) {
  size_t length = strlen(fileName);
  if (length == 0 || 1 + length + sizeof kLockSuffix > size) return 0;
  lockName[0] = '.';
  for (size_t i = 0; i < length; i++) {
    char c = fileName[i];
    lockName[1 + i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  memcpy(lockName + 1 + length, kLockSuffix, sizeof kLockSuffix);
  return 1;
}

LockOutcome TryLock(void);
int HoldingLock(void);

// Whether this process holds the lock of the data file at path, named as it was taken.
int HeldHere(const char *path) {
  char lockPath[kLockPathMax];
  return HoldingLock() && DataFileLockPath(path, lockPath, sizeof lockPath) &&
         strcmp(lockPath, heldLockPath) == 0;
}

}  // namespace

int DataFileLockPath(const char *path, char *lockPath, size_t size) {
  size_t start = PathLeafStart(path);
  if (start >= size) return 0;
  memcpy(lockPath, path, start);
#ifdef _WIN32
  // An existing file's name as its folder holds it: in its own case, and long where the path
  // gives its short (8.3) name. A name with wildcards names no file.
  WIN32_FIND_DATAA found;
  HANDLE search =
      strpbrk(path + start, "*?") != NULL ? INVALID_HANDLE_VALUE : FindFirstFileA(path, &found);
  if (search != INVALID_HANDLE_VALUE) {
    FindClose(search);
    return DataFileLockName(found.cFileName, lockPath + start, size - start);
  }
#endif
  return DataFileLockName(path + start, lockPath + start, size - start);
}

int TakeDataFileLock(const char *path) {
  if (HeldHere(path)) return 1;
  ReleaseDataFileLock();
  if (!DataFileLockPath(path, heldLockPath, sizeof heldLockPath)) return 1;
  LockOutcome outcome = LOCK_IMPOSSIBLE;
  for (int attempt = 0; attempt < kLockAttempts; attempt++) {
    if (attempt > 0) Sleep(kLockPauseMs);
    outcome = TryLock();
    if (outcome == LOCK_TAKEN || outcome == LOCK_IMPOSSIBLE) return 1;
  }
  return outcome != LOCK_HELD;
}

#ifdef _WIN32

namespace {

HANDLE lockFile = INVALID_HANDLE_VALUE;
// A second handle that removes the lock file when it closes, even when the process is killed.
// Only the holder opens one: whoever closes such a handle dooms the file.
HANDLE lockRemover = INVALID_HANDLE_VALUE;

int HoldingLock(void) { return lockFile != INVALID_HANDLE_VALUE; }

int SameFile(HANDLE file, const char *path) {
  BY_HANDLE_FILE_INFORMATION held, named;
  HANDLE again = CreateFileA(path, FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (again == INVALID_HANDLE_VALUE) return 0;
  int same = GetFileInformationByHandle(file, &held) && GetFileInformationByHandle(again, &named) &&
             held.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
             held.nFileIndexHigh == named.nFileIndexHigh &&
             held.nFileIndexLow == named.nFileIndexLow;
  CloseHandle(again);
  return same;
}

// A lock file that cannot be opened: one whose removal waits for its last handle, which
// Windows refuses to open, is worth another try; a folder that takes no new file is not.
LockOutcome Unopened(void) {
  if (GetLastError() != ERROR_ACCESS_DENIED) return LOCK_IMPOSSIBLE;
  if (GetFileAttributesA(heldLockPath) != INVALID_FILE_ATTRIBUTES) return LOCK_AGAIN;
  DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? LOCK_IMPOSSIBLE
                                                                        : LOCK_AGAIN;
}

LockOutcome TryLock(void) {
  HANDLE file = CreateFileA(heldLockPath, GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, NULL);
  if (file == INVALID_HANDLE_VALUE) return Unopened();
  int made = GetLastError() != ERROR_ALREADY_EXISTS;
  OVERLAPPED range = {};
  range.Offset = DATA_FILE_LOCK_OFFSET;
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
    DWORD error = GetLastError();
    CloseHandle(file);
    if (error == ERROR_LOCK_VIOLATION) return LOCK_HELD;
    // A place without file locks: no lock file stays behind there.
    if (made) DeleteFileA(heldLockPath);
    return LOCK_IMPOSSIBLE;
  }
  // The lock is on the file this path names only if no holder removed it in between.
  if (!SameFile(file, heldLockPath)) {
    CloseHandle(file);
    return LOCK_AGAIN;
  }
  lockFile = file;
  lockRemover =
      CreateFileA(heldLockPath, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  NULL, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, NULL);
  return LOCK_TAKEN;
}

}  // namespace

void ReleaseDataFileLock(void) {
  if (lockFile == INVALID_HANDLE_VALUE) return;
  // Removed while still locked: whoever opened it meanwhile finds, once it has the lock, that
  // its path names no file or another one, and tries again.
  if (lockRemover != INVALID_HANDLE_VALUE) {
    CloseHandle(lockRemover);
  } else {
    DeleteFileA(heldLockPath);
  }
  CloseHandle(lockFile);
  lockFile = INVALID_HANDLE_VALUE;
  lockRemover = INVALID_HANDLE_VALUE;
}

// Windows offers no look at a lock without taking it: a lock taken here is given back at
// once, and a Korvalith that starts in that instant tries again before it gives up.
int DataFileLocked(const char *path) {
  char lockPath[kLockPathMax];
  if (HeldHere(path) || !DataFileLockPath(path, lockPath, sizeof lockPath)) return 0;
  HANDLE file =
      CreateFileA(lockPath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return 0;
  OVERLAPPED range = {};
  range.Offset = DATA_FILE_LOCK_OFFSET;
  int locked = 0;
  if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range)) {
    UnlockFileEx(file, 0, 1, 0, &range);
  } else {
    locked = GetLastError() == ERROR_LOCK_VIOLATION;
  }
  CloseHandle(file);
  return locked;
}

#else

namespace {

int lockFile = -1;

int HoldingLock(void) { return lockFile >= 0; }

struct flock LockRange(short type) {
  struct flock range = {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = DATA_FILE_LOCK_OFFSET;
  range.l_len = 1;
  return range;
}

int SameFile(int file, const char *path) {
  struct stat held, named;
  return fstat(file, &held) == 0 && stat(path, &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// The lock file, made when there is none; *made tells which. Never reached through a link.
// -1 with LOCK_AGAIN in *outcome when another process made it in between.
int OpenLockFile(int *made, LockOutcome *outcome) {
  *made = 0;
  *outcome = LOCK_IMPOSSIBLE;
  int file = open(heldLockPath, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (file >= 0 || errno != ENOENT) return file;
  file = open(heldLockPath, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  *made = file >= 0;
  if (file < 0 && errno == EEXIST) *outcome = LOCK_AGAIN;
  return file;
}

LockOutcome TryLock(void) {
  int made;
  LockOutcome unopened;
  int file = OpenLockFile(&made, &unopened);
  if (file < 0) return unopened;
  struct flock range = LockRange(F_WRLCK);
  if (fcntl(file, F_SETLK, &range) != 0) {
    int error = errno;
    close(file);
    if (error == EACCES || error == EAGAIN) return LOCK_HELD;
    // A place without file locks: no lock file stays behind there.
    if (made) unlink(heldLockPath);
    return LOCK_IMPOSSIBLE;
  }
  // The lock is on the file this path names only if no holder removed it in between.
  if (!SameFile(file, heldLockPath)) {
    close(file);
    return LOCK_AGAIN;
  }
  lockFile = file;
  static int releaseAtExit = atexit(ReleaseDataFileLock);
  (void)releaseAtExit;
  return LOCK_TAKEN;
}

}  // namespace

// Removed while still locked, as on Windows. A process killed meanwhile leaves the empty file,
// which the next holder takes over and removes.
void ReleaseDataFileLock(void) {
  if (lockFile < 0) return;
  unlink(heldLockPath);
  close(lockFile);
  lockFile = -1;
}

// F_GETLK only looks: it takes nothing, and it reports the host lock that a Wine server sets
// for a Korvalith of any prefix.
int DataFileLocked(const char *path) {
  char lockPath[kLockPathMax];
  if (!DataFileLockPath(path, lockPath, sizeof lockPath)) return 0;
  int file = open(lockPath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return 0;
  struct flock range = LockRange(F_WRLCK);
  int locked = fcntl(file, F_GETLK, &range) == 0 && range.l_type != F_UNLCK;
  close(file);
  return locked;
}

#endif
