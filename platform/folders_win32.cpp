/*
 * Tests, makes, removes and lists folders through the ANSI Win32 calls; MakeFolder leans on
 * IsFolder to tell a folder already there from a file of that name.
 */
#include <stdio.h>
#include <string.h>

#include "platform.h"

bool IsFolder(const char *path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

char FolderSeparator(void) { return '\\'; }

bool MakeFolder(const char *path) {
  if (CreateDirectoryA(path, NULL)) return true;
  return GetLastError() == ERROR_ALREADY_EXISTS && IsFolder(path);
}

bool RemoveEmptyFolder(const char *path) { return RemoveDirectoryA(path) != 0; }

bool VisitFolder(const char *path, void (*visit)(const char *name, bool isFolder, void *context),
                 void *context) {
  char pattern[MAX_PATH * 2];
  int length = snprintf(pattern, sizeof pattern, "%s\\*", path);
  // A pattern cut short could list another folder, so a path of more than 517 bytes (520 less "\*"
  // and the terminator) is refused before the search.
  if (length < 0 || length >= static_cast<int>(sizeof pattern)) return false;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern, &found);
  // An empty drive root has no "." entry, so nothing is found there: it counts as read, without a
  // visit.
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    if (strcmp(found.cFileName, ".") == 0 || strcmp(found.cFileName, "..") == 0) continue;
    visit(found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, context);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return true;
}
