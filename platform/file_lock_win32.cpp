#include <string.h>
#include <windows.h>

#include "file_lock.h"
#include "platform.h"

namespace {

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE AsHandle(intptr_t value) { return reinterpret_cast<HANDLE>(value); }
intptr_t AsValue(HANDLE handle) { return reinterpret_cast<intptr_t>(handle); }

int SameFile(HANDLE file, const char *path) {
  BY_HANDLE_FILE_INFORMATION held, named;
  HANDLE again = CreateFileA(path, FILE_READ_ATTRIBUTES, kShareAll, NULL, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, NULL);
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
FileLockOutcome Unopened(const char *path) {
  if (GetLastError() != ERROR_ACCESS_DENIED) return FILE_LOCK_IMPOSSIBLE;
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return FILE_LOCK_AGAIN;
  DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FILE_LOCK_IMPOSSIBLE
                                                                        : FILE_LOCK_AGAIN;
}

BOOL LockByte(HANDLE file, long offset) {
  OVERLAPPED range = {};
  range.Offset = static_cast<DWORD>(offset);
  return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &range);
}

void UnlockByte(HANDLE file, long offset) {
  OVERLAPPED range = {};
  range.Offset = static_cast<DWORD>(offset);
  UnlockFileEx(file, 0, 1, 0, &range);
}

}  // namespace

FileLockOutcome TakeFileLock(const char *path, long offset, FileLock *lock) {
  HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, kShareAll, NULL, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_HIDDEN, NULL);
  if (file == INVALID_HANDLE_VALUE) return Unopened(path);
  int made = GetLastError() != ERROR_ALREADY_EXISTS;
  if (!LockByte(file, offset)) {
    DWORD error = GetLastError();
    CloseHandle(file);
    if (error == ERROR_LOCK_VIOLATION) return FILE_LOCK_HELD;
    // A place without file locks: no lock file stays behind there.
    if (made) DeleteFileA(path);
    return FILE_LOCK_IMPOSSIBLE;
  }
  // The lock is on the file this path names only if no holder removed it in between.
  if (!SameFile(file, path)) {
    CloseHandle(file);
    return FILE_LOCK_AGAIN;
  }
  lock->file = AsValue(file);
  // Only the holder opens a remover: whoever closes such a handle dooms the file.
  lock->remover = AsValue(
      CreateFileA(path, DELETE, kShareAll, NULL, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, NULL));
  return FILE_LOCK_TAKEN;
}

void ReleaseFileLock(const char *path, FileLock *lock) {
  if (AsHandle(lock->file) == INVALID_HANDLE_VALUE) return;
  if (AsHandle(lock->remover) != INVALID_HANDLE_VALUE) {
    CloseHandle(AsHandle(lock->remover));
  } else {
    DeleteFileA(path);
  }
  CloseHandle(AsHandle(lock->file));
  lock->file = AsValue(INVALID_HANDLE_VALUE);
  lock->remover = AsValue(INVALID_HANDLE_VALUE);
}

int FileLockedByAnother(const char *path, long offset, int heldHere) {
  if (heldHere) return 0;
  HANDLE file =
      CreateFileA(path, GENERIC_READ, kShareAll, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) return 0;
  int locked = 0;
  if (LockByte(file, offset)) {
    UnlockByte(file, offset);
  } else {
    locked = GetLastError() == ERROR_LOCK_VIOLATION;
  }
  CloseHandle(file);
  return locked;
}

void ReleaseFileLockAtExit(void (*)(void)) {}

int StoredFileName(const char *path, char *name, size_t size) {
  if (strpbrk(path + PathLeafStart(path), "*?") != NULL) return 0;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  FindClose(search);
  size_t length = strlen(found.cFileName);
  if (length >= size) return 0;
  memcpy(name, found.cFileName, length + 1);
  return 1;
}
