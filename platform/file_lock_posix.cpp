#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_lock.h"

namespace {

struct flock LockRange(short type, long offset) {
  struct flock range = {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = offset;
  range.l_len = 1;
  return range;
}

int SameFile(int file, const char *path) {
  struct stat held, named;
  return fstat(file, &held) == 0 && stat(path, &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// The lock file, made when there is none; *made tells which. Never reached through a link.
// -1 with FILE_LOCK_AGAIN in *outcome when another process made it in between.
int OpenLockFile(const char *path, int *made, FileLockOutcome *outcome) {
  *made = 0;
  *outcome = FILE_LOCK_IMPOSSIBLE;
  int file = open(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (file >= 0 || errno != ENOENT) return file;
  file = open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  *made = file >= 0;
  if (file < 0 && errno == EEXIST) *outcome = FILE_LOCK_AGAIN;
  return file;
}

}  // namespace

FileLockOutcome TakeFileLock(const char *path, long offset, FileLock *lock) {
  int made;
  FileLockOutcome unopened;
  int file = OpenLockFile(path, &made, &unopened);
  if (file < 0) return unopened;
  struct flock range = LockRange(F_WRLCK, offset);
  if (fcntl(file, F_SETLK, &range) != 0) {
    int error = errno;
    close(file);
    if (error == EACCES || error == EAGAIN) return FILE_LOCK_HELD;
    // A place without file locks: no lock file stays behind there.
    if (made) unlink(path);
    return FILE_LOCK_IMPOSSIBLE;
  }
  // The lock is on the file this path names only if no holder removed it in between.
  if (!SameFile(file, path)) {
    close(file);
    return FILE_LOCK_AGAIN;
  }
  lock->file = file;
  return FILE_LOCK_TAKEN;
}

// A process killed while it holds the lock leaves the empty file, which the next holder takes
// over and removes.
void ReleaseFileLock(const char *path, FileLock *lock) {
  if (lock->file < 0) return;
  unlink(path);
  close(static_cast<int>(lock->file));
  lock->file = -1;
}

// F_GETLK only looks: it takes nothing, and it reports the host lock that a Wine server sets
// for a program of any prefix.
int FileLockedByAnother(const char *path, long offset, int) {
  int file = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return 0;
  struct flock range = LockRange(F_WRLCK, offset);
  int locked = fcntl(file, F_GETLK, &range) == 0 && range.l_type != F_UNLCK;
  close(file);
  return locked;
}

void ReleaseFileLockAtExit(void (*release)(void)) {
  static int registered = atexit(release);
  (void)registered;
}

int StoredFileName(const char *, char *, size_t) { return 0; }
