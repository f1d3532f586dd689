// One Korvalith per data file. Two copies on one data file would each write their own table at
// exit, and the one closed last would overwrite the CDs the other had saved. A running copy
// claims its data file twice: under a name made of the file's full path, compared as Windows
// compares paths (whatever the case, the slashes, a relative or a short 8.3 form), which the
// copies of one Windows session or Wine prefix share with the window to bring forward; and by
// the lock of data_file_lock.h, which every process on the machine meets. The claim ends with
// the process. Windows build only.
#ifndef KORVALITH_DATA_FILE_CLAIM_H
#define KORVALITH_DATA_FILE_CLAIM_H

#include <stddef.h>
#include <windows.h>

// What a named claim shares with the other copies: who holds it, its window, and the path it
// was made for (the object's name is a hash of it, and a hash may collide). The holder writes
// `complete` last; until it reads CLAIM_COMPLETE the claim is still being written, and holds.
struct ClaimRecord {
  DWORD processId;
  DWORD window;  // a window handle fits 32 bits in every process that shares it
  char path[MAX_PATH * 2];
  DWORD complete;
};

#define CLAIM_COMPLETE 0x4B525643u

// The path as Windows would compare it: full, in its long form, upper case; two names of one
// file give the same. 0 when it does not fit in size bytes.
int ComparablePath(const char *path, char *comparable, DWORD size);

// The name of the named claim for the data file at path.
void ClaimName(const char *path, char *name, size_t size);

// Claims the data file at path for this process, giving up any claim it held before. 1 when
// claimed (or when no claim can be made at all, which must not keep the user from the
// catalogue); 0 when another running Korvalith holds it.
int ClaimDataFile(const char *path);
// Gives the claim up, removing its lock file; once the exit save is done.
void ReleaseDataFileClaim(void);
// Records the main window in this process's claim, so that a second start can bring it forward.
void PublishClaimWindow(HWND window);
// The main window of the other Korvalith of this session or prefix that holds the data file at
// path; NULL when there is none, or when it has not shown its window yet.
HWND DataFileHolderWindow(const char *path);
// Restores that window if it is minimised and brings it to the front, or the box it shows
// while it closes; 0 when there is none. Returns at once, even when the holder is hung.
int BringHolderToFront(const char *path);

#endif
