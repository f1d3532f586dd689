#include "data_file_claim.h"

#include <stdio.h>
#include <string.h>

namespace {

// What a claim shares with the other copies: who holds it, its window, and the path it was
// made for (the object's name is a hash of it, and a hash may collide).
struct ClaimRecord {
  DWORD processId;
  DWORD window;  // a window handle fits 32 bits in every process that shares it
  char path[MAX_PATH * 2];
};

const char kClaimNamePrefix[] = "Korvalith-DataFile-";

HANDLE claimMapping = NULL;
ClaimRecord *claimRecord = NULL;

// The path as Windows would compare it: full, long-form where the file exists, upper case.
int ComparablePath(const char *path, char *comparable, DWORD size) {
  char full[MAX_PATH * 2];
  DWORD length = GetFullPathNameA(path, sizeof full, full, NULL);
  if (length == 0 || length >= sizeof full) return 0;
  length = GetLongPathNameA(full, comparable, size);
  if (length == 0 || length >= size) {
    if (strlen(full) >= size) return 0;
    strcpy(comparable, full);
  }
  CharUpperBuffA(comparable, static_cast<DWORD>(strlen(comparable)));
  return 1;
}

// FNV-1a, 64 bits: object names are limited in length, paths are not.
unsigned long long PathHash(const char *path) {
  unsigned long long hash = 14695981039346656037ULL;
  for (const unsigned char *c = reinterpret_cast<const unsigned char *>(path); *c != 0; c++) {
    hash = (hash ^ *c) * 1099511628211ULL;
  }
  return hash;
}

void ClaimName(const char *comparable, char *name, size_t size) {
  snprintf(name, size, "%s%016llx", kClaimNamePrefix, PathHash(comparable));
}

void ReleaseClaim(void) {
  if (claimRecord != NULL) UnmapViewOfFile(claimRecord);
  if (claimMapping != NULL) CloseHandle(claimMapping);
  claimRecord = NULL;
  claimMapping = NULL;
}

// A claim found under this path's name holds it unless it was made for another path (a hash
// collision) or by this very process. A claim still being set up has no path yet: it holds.
int ClaimHolds(const ClaimRecord *record, const char *comparable) {
  if (record->processId == GetCurrentProcessId()) return 0;
  if (record->path[0] == '\0') return 1;
  return strcmp(record->path, comparable) == 0;
}

// Looks at the claim under this path's name: 1 when another process holds it; its window, if
// it has published one, goes to *window.
int FindHolder(const char *path, HWND *window) {
  char comparable[MAX_PATH * 2];
  char name[64];
  if (!ComparablePath(path, comparable, sizeof comparable)) return 0;
  ClaimName(comparable, name, sizeof name);
  HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, name);
  if (mapping == NULL) return 0;
  const ClaimRecord *record =
      static_cast<const ClaimRecord *>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  int holds = record != NULL && ClaimHolds(record, comparable);
  if (holds && window != NULL) *window = reinterpret_cast<HWND>(static_cast<UINT_PTR>(record->window));
  if (record != NULL) UnmapViewOfFile(record);
  CloseHandle(mapping);
  return holds;
}

}  // namespace

int ClaimDataFile(const char *path) {
  ReleaseClaim();
  char comparable[MAX_PATH * 2];
  char name[64];
  if (!ComparablePath(path, comparable, sizeof comparable)) return 1;
  ClaimName(comparable, name, sizeof name);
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
  record->window = 0;
  strcpy(record->path, comparable);
  record->processId = GetCurrentProcessId();
  claimMapping = mapping;
  claimRecord = record;
  return 1;
}

void PublishClaimWindow(HWND window) {
  if (claimRecord != NULL) {
    claimRecord->window = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(window));
  }
}

int DataFileInUse(const char *path) { return FindHolder(path, NULL); }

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
