#include "data_file_lock.h"

#include <string.h>

#include "file_identity.h"
#include "file_lock.h"
#include "platform.h"

namespace {

const char kLockSuffix[] = ".verrou";

// A lock that korvalith-cdd holds while it looks or writes, or one given up with its file at
// another copy's exit, is free again within these tries.
const int kLockAttempts = 40;
const int kLockPauseMs = 50;

char heldLockPath[FILE_LOCK_PATH_MAX];
FileLock heldLock = FILE_LOCK_NONE;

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

int HoldingLock(void) { return heldLock.file != -1; }

// Whether this process holds the lock of the data file at path, named as it was taken.
int HeldHere(const char *path) {
  char lockPath[FILE_LOCK_PATH_MAX];
  return HoldingLock() && DataFileLockPath(path, lockPath, sizeof lockPath) &&
         strcmp(lockPath, heldLockPath) == 0;
}

FileLockOutcome TryLock(void) {
  FileLockOutcome outcome = TakeFileLock(heldLockPath, DATA_FILE_LOCK_OFFSET, &heldLock);
  if (outcome == FILE_LOCK_TAKEN) ReleaseFileLockAtExit(ReleaseDataFileLock);
  return outcome;
}

}  // namespace

int DataFileLockPath(const char *givenPath, char *lockPath, size_t size) {
  // The file that the path names in the end, so that a link to a held file, or a folder
  // reached through one, meets the lock of that file.
  char finalPath[FILE_LOCK_PATH_MAX];
  const char *path = FinalFilePath(givenPath, finalPath, sizeof finalPath) ? finalPath : givenPath;
  size_t start = PathLeafStart(path);
  if (start >= size) return 0;
  memcpy(lockPath, path, start);
  // An existing file's name as its folder holds it, so that every spelling of one file's path
  // gives one lock file.
  char stored[FILE_LOCK_PATH_MAX];
  const char *name = StoredFileName(path, stored, sizeof stored) ? stored : path + start;
  return DataFileLockName(name, lockPath + start, size - start);
}

int TakeDataFileLock(const char *path) {
  if (HeldHere(path)) return 1;
  ReleaseDataFileLock();
  if (!DataFileLockPath(path, heldLockPath, sizeof heldLockPath)) return 1;
  FileLockOutcome outcome = FILE_LOCK_IMPOSSIBLE;
  for (int attempt = 0; attempt < kLockAttempts; attempt++) {
    if (attempt > 0) Sleep(kLockPauseMs);
    outcome = TryLock();
    if (outcome == FILE_LOCK_TAKEN || outcome == FILE_LOCK_IMPOSSIBLE) return 1;
  }
  return outcome != FILE_LOCK_HELD;
}

void ReleaseDataFileLock(void) { ReleaseFileLock(heldLockPath, &heldLock); }

int DataFileLockHeld(const char *path) { return HeldHere(path); }

int DataFileLocked(const char *path) {
  char lockPath[FILE_LOCK_PATH_MAX];
  if (!DataFileLockPath(path, lockPath, sizeof lockPath)) return 0;
  return FileLockedByAnother(lockPath, DATA_FILE_LOCK_OFFSET, HeldHere(path));
}
