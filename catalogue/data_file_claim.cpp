#include "data_file_claim.h"

#include <stdio.h>
#include <string.h>

#include "data_file_lock.h"
#include "file_identity.h"

namespace {

const char kClaimNamePrefix[] = "Korvalith-DataFile-";

HANDLE claimMapping = NULL;
ClaimRecord *claimRecord = NULL;

// The longest part of a full path that exists, in its long form, then the rest as given:
// GetLongPathNameA fails for a path that does not exist, such as a data file not saved yet in
// a folder given by its short (8.3) name.
int LongForm(const char *full, char *longForm, DWORD size) {
  char existing[MAX_PATH * 2];
  size_t cut = strlen(full);
  if (cut >= sizeof existing) return 0;
  memcpy(existing, full, cut + 1);
  for (;;) {
    DWORD length = GetLongPathNameA(existing, longForm, size);
    if (length > 0 && length < size) {
      if (length + strlen(full + cut) >= size) return 0;
      strcpy(longForm + length, full + cut);
      return 1;
    }
    // The root ("C:\") is the last part worth trying: a drive without it, or a bare server
    // name, would mean another folder.
    char *separator = strrchr(existing, '\\');
    if (separator == NULL || separator[1] == '\0' || separator - existing < 2) return 0;
    int rootSeparator = separator - existing == 2 && existing[1] == ':';
    cut = static_cast<size_t>(separator - existing) + (rootSeparator ? 1 : 0);
    existing[cut] = '\0';
  }
}

}  // namespace

int ComparablePath(const char *givenPath, char *comparable, DWORD size) {
  // An existing file by the path it has in the end, its links followed (Wine's host links too).
  char finalPath[MAX_PATH * 2];
  const char *path = FinalFilePath(givenPath, finalPath, sizeof finalPath) ? finalPath : givenPath;
  char full[MAX_PATH * 2];
  DWORD length = GetFullPathNameA(path, sizeof full, full, NULL);
  if (length == 0 || length >= sizeof full) return 0;
  if (!LongForm(full, comparable, size)) {
    if (length >= size) return 0;
    strcpy(comparable, full);
  }
  CharUpperBuffA(comparable, static_cast<DWORD>(strlen(comparable)));
  return 1;
}

namespace {

// FNV-1a, 64 bits: object names are limited in length, paths are not.
unsigned long long PathHash(const char *path) {
  unsigned long long hash = 14695981039346656037ULL;
  for (const unsigned char *c = reinterpret_cast<const unsigned char *>(path); *c != 0; c++) {
    hash = (hash ^ *c) * 1099511628211ULL;
  }
  return hash;
}

void ComparableClaimName(const char *comparable, char *name, size_t size) {
  snprintf(name, size, "%s%016llx", kClaimNamePrefix, PathHash(comparable));
}

void ReleaseNamedClaim(void) {
  if (claimRecord != NULL) UnmapViewOfFile(claimRecord);
  if (claimMapping != NULL) CloseHandle(claimMapping);
  claimRecord = NULL;
  claimMapping = NULL;
}

// A claim found under this path's name holds it unless it was made for another path (a hash
// collision) or by this very process. One still being written may have any part of its path
// and process id, and holds until its mark says it is whole.
int ClaimHolds(const ClaimRecord *record, const char *comparable) {
  if (record->complete != CLAIM_COMPLETE) return 1;
  MemoryBarrier();
  if (record->processId == GetCurrentProcessId()) return 0;
  return strcmp(record->path, comparable) == 0;
}

// Looks at the claim under this path's name: 1 when another process holds it; its window, if
// it has published one, goes to *window.
int FindHolder(const char *path, HWND *window) {
  char comparable[MAX_PATH * 2];
  char name[64];
  if (!ComparablePath(path, comparable, sizeof comparable)) return 0;
  ComparableClaimName(comparable, name, sizeof name);
  HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, name);
  if (mapping == NULL) return 0;
  const ClaimRecord *record =
      static_cast<const ClaimRecord *>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  int holds = record != NULL && ClaimHolds(record, comparable);
  if (holds && window != NULL) {
    *window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(record->window));
  }
  if (record != NULL) UnmapViewOfFile(record);
  CloseHandle(mapping);
  return holds;
}

// The claim for the other copies of this Windows session (or Wine prefix), with the window
// that a second start brings forward. 0 when another copy holds it.
int TakeNamedClaim(const char *comparable) {
  char name[64];
  ComparableClaimName(comparable, name, sizeof name);
  HANDLE mapping =
      CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, sizeof(ClaimRecord), name);
  if (mapping == NULL) return 1;
  int existed = GetLastError() == ERROR_ALREADY_EXISTS;
  ClaimRecord *record = static_cast<ClaimRecord *>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
  if (record == NULL) {
    CloseHandle(mapping);
    return 1;
  }
  if (existed && ClaimHolds(record, comparable)) {
    UnmapViewOfFile(record);
    CloseHandle(mapping);
    return 0;
  }
  record->complete = 0;
  MemoryBarrier();
  record->window = 0;
  strcpy(record->path, comparable);
  record->processId = GetCurrentProcessId();
  MemoryBarrier();
  record->complete = CLAIM_COMPLETE;
  claimMapping = mapping;
  claimRecord = record;
  return 1;
}

}  // namespace

void ClaimName(const char *path, char *name, size_t size) {
  char comparable[MAX_PATH * 2];
  if (!ComparablePath(path, comparable, sizeof comparable)) comparable[0] = '\0';
  ComparableClaimName(comparable, name, size);
}

int ClaimDataFile(const char *path) {
  ReleaseDataFileClaim();
  char comparable[MAX_PATH * 2];
  if (!ComparablePath(path, comparable, sizeof comparable)) return 1;
  if (!TakeNamedClaim(comparable)) return 0;
  if (!TakeDataFileLock(path)) {
    ReleaseNamedClaim();
    return 0;
  }
  return 1;
}

void ReleaseDataFileClaim(void) {
  ReleaseDataFileLock();
  ReleaseNamedClaim();
}

void PublishClaimWindow(HWND window) {
  if (claimRecord != NULL) {
    claimRecord->window = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(window));
  }
}

int DataFileInUse(const char *path) { return FindHolder(path, NULL) || DataFileLocked(path); }

HWND DataFileHolderWindow(const char *path) {
  HWND window = NULL;
  if (!FindHolder(path, &window)) return NULL;
  return IsWindow(window) ? window : NULL;
}

namespace {

BOOL CALLBACK FindShownWindow(HWND window, LPARAM found) {
  if (!IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
  *reinterpret_cast<HWND *>(found) = window;
  return FALSE;
}

// The window through which the holder speaks to the user: its main window, or while that is
// hidden (it is closing and asks whether to try its save again) the box it shows meanwhile.
HWND HolderWindowToShow(HWND mainWindow) {
  if (IsWindowVisible(mainWindow)) return mainWindow;
  HWND shown = NULL;
  EnumThreadWindows(GetWindowThreadProcessId(mainWindow, NULL), FindShownWindow,
                    reinterpret_cast<LPARAM>(&shown));
  return shown != NULL ? shown : mainWindow;
}

}  // namespace

// Nothing here waits for the holder: a hung holder must not hang this start too, and
// ShowWindow on another process's window waits for that process to answer.
int BringHolderToFront(const char *path) {
  HWND window = DataFileHolderWindow(path);
  if (window == NULL) return 0;
  HWND shown = HolderWindowToShow(window);
  if (IsIconic(shown)) ShowWindowAsync(shown, SW_RESTORE);
  SetForegroundWindow(shown);
  return 1;
}
