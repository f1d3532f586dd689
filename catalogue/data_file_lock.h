// The lock that tells every running Korvalith on the machine, and korvalith-cdd, that a data
// file is held: a lock on one byte (file_lock.h), which every Windows session, every Wine
// prefix and every native program meets. It lies on a small empty file beside the data file,
// since the data file itself may not exist yet and each save replaces it. The holder removes
// it when the claim ends.
#ifndef KORVALITH_DATA_FILE_LOCK_H
#define KORVALITH_DATA_FILE_LOCK_H

#include <stddef.h>

// The locked byte. The lock file holds nothing, so no reader ever meets Windows' mandatory
// lock; a range below 2^63 is one that Wine passes on to the host.
#define DATA_FILE_LOCK_OFFSET 0

// The lock file's path for the data file at path: for an existing file, beside the file that
// the path names in the end (links followed: file_identity.h), under a name made of that
// file's as its folder spells it; for a file not there yet, beside the path as given. 0 when it
// does not fit.
int DataFileLockPath(const char *path, char *lockPath, size_t size);

// Takes the lock of the data file at path for this process, giving up any it held, until
// ReleaseDataFileLock or the process's end. A lock held for an instant (korvalith-cdd's look,
// or its write) is waited for a while. 0 when another process holds it; 1 when taken, or when
// no lock file can be made there (a folder that takes no new file, where no save can be made
// either).
int TakeDataFileLock(const char *path);
// Removes the lock file while still holding it, then gives the lock up.
void ReleaseDataFileLock(void);

// 1 when this process holds the lock of the data file at path, taken under that name.
int DataFileLockHeld(const char *path);

// 1 when another process holds the lock of the data file at path. A lock file that cannot be
// opened is one that no Korvalith could have locked either.
int DataFileLocked(const char *path);

// 1 when a running Korvalith holds the data file at path: its lock, and on Windows also its
// claim in this session or prefix (data_file_claim.h), which a copy starting up takes first.
int DataFileInUse(const char *path);

#endif
