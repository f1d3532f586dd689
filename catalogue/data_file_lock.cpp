#include "data_file_lock.h"

#include <string.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

const char kLockSuffix[] = ".verrou";

int IsSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/' || c == ':';
#else
  return c == '/';
#endif
}

// Where the last component of path begins.
size_t NameStart(const char *path) {
  size_t start = 0;
  for (size_t i = 0; path[i] != '\0'; i++) {
    if (IsSeparator(path[i])) start = i + 1;
  }
  return start;
}

}  // namespace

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

int DataFileLockPath(const char *path, char *lockPath, size_t size) {
  size_t start = NameStart(path);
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

#ifdef _WIN32

// Windows offers no look at a lock without taking it: a lock taken here is given back at
// once, and a Korvalith that starts in that instant tries again before it gives up.
int DataFileLocked(const char *path) {
  char lockPath[MAX_PATH * 2];
  if (!DataFileLockPath(path, lockPath, sizeof lockPath)) return 0;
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

// F_GETLK only looks: it takes nothing, and it reports the host lock that a Wine server sets
// for a Korvalith of any prefix.
int DataFileLocked(const char *path) {
  char lockPath[4096];
  if (!DataFileLockPath(path, lockPath, sizeof lockPath)) return 0;
  int file = open(lockPath, O_RDONLY | O_CLOEXEC);
  if (file < 0) return 0;
  struct flock range = {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = DATA_FILE_LOCK_OFFSET;
  range.l_len = 1;
  int locked = fcntl(file, F_GETLK, &range) == 0 && range.l_type != F_UNLCK;
  close(file);
  return locked;
}

#endif
