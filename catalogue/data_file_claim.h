// One Korvalith per data file. Two copies on one data file would each write their own table at
// exit, and the one closed last would overwrite the CDs the other had saved. A running copy
// claims its data file under a name made of the file's full path, compared as Windows compares
// paths (whatever the case, the slashes or a relative form); the claim ends with the process.
// Windows build only.
#ifndef KORVALITH_DATA_FILE_CLAIM_H
#define KORVALITH_DATA_FILE_CLAIM_H

#include <windows.h>

// Claims the data file at path for this process, giving up any claim it held before. 1 when
// claimed (or when no claim can be made at all, which must not keep the user from the
// catalogue); 0 when another running Korvalith holds it.
int ClaimDataFile(const char *path);
// Records the main window in this process's claim, so that a second start can bring it forward.
void PublishClaimWindow(HWND window);
// 1 when another running Korvalith holds the data file at path.
int DataFileInUse(const char *path);
// The main window of the other Korvalith that holds the data file at path; NULL when there is
// none, or when it has not shown its window yet.
HWND DataFileHolderWindow(const char *path);
// Restores that window if it is minimised and brings it to the front, or the box it shows
// while it closes; 0 when there is none. Returns at once, even when the holder is hung.
int BringHolderToFront(const char *path);

#endif
