// A lock on one byte of a small file, which every process on the machine meets: Windows checks
// a file's locks for every process, and Wine maps them onto the host's own lock of that range
// (fcntl), which every other Wine server and every native program meets. A named kernel object
// would end at the edge of one Windows session, and under Wine at the edge of one prefix.
//
// The file only carries the lock: its holder removes it while still holding the lock, so that
// whoever opened it meanwhile finds, once it has the lock, that the path names no file or
// another one, and tries again.
#ifndef KORVALITH_FILE_LOCK_H
#define KORVALITH_FILE_LOCK_H

#include <stddef.h>
#include <stdint.h>

// Room for the path of a lock file, terminator included: twice MAX_PATH on Windows.
#ifdef _WIN32
#define FILE_LOCK_PATH_MAX 520
#else
#define FILE_LOCK_PATH_MAX 4096
#endif

enum FileLockOutcome {
  FILE_LOCK_TAKEN,
  FILE_LOCK_HELD,       // another process holds it
  FILE_LOCK_AGAIN,      // the file changed hands meanwhile: another try may take it
  FILE_LOCK_IMPOSSIBLE  // no lock can be had there: a folder that takes no new file, or a file
                        // system without locks
};

struct FileLock {
  intptr_t file;     // the lock file, held open (a handle on Windows, a descriptor natively)
  intptr_t remover;  // on Windows, a handle whose close removes the file, even at a kill
};

// A FileLock that holds nothing.
#define FILE_LOCK_NONE \
  { -1, -1 }

// Opens the lock file at path, made when there is none (hidden on Windows, never reached
// through a link natively), and takes the lock of its byte at `offset` for this process at
// once, without waiting. A file made here where no lock can be had is removed again. *lock is
// changed only when the lock is taken.
enum FileLockOutcome TakeFileLock(const char *path, long offset, struct FileLock *lock);

// Removes the lock file at path while still holding it, then gives the lock up; *lock then
// holds nothing. Does nothing when it holds nothing.
void ReleaseFileLock(const char *path, struct FileLock *lock);

// 1 when another process holds the lock of the byte at `offset` of the file at path. A lock
// file that cannot be opened is one that no process could have locked either. `heldHere` says
// that this process holds that lock itself: Windows would report it as another's. Natively it
// is not needed, and not used: a process never sees its own lock there, and a child made by
// fork, which does not hold its parent's lock whatever its memory says, sees it as another's.
// Windows offers no look at a lock without taking it: the lock taken there is given back at
// once, and a process that tries to take it in that instant must try again before it gives up.
int FileLockedByAnother(const char *path, long offset, int heldHere);

// Makes `release` run at the process's normal end where the system leaves a holder's lock file
// behind (natively; on Windows the file goes with the remover at any end). Only the first call
// registers anything.
void ReleaseFileLockAtExit(void (*release)(void));

// The name that the folder holds for the existing file at path, which Windows may spell in
// another case, or short (8.3) where its folder holds it long. 0 when no such file is found
// (a name with wildcards names none), or when it does not fit, and natively always: a name
// there is spelt one way only.
int StoredFileName(const char *path, char *name, size_t size);

#endif
