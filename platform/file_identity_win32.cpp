#include <string.h>
#include <windows.h>

#include "file_identity.h"

namespace {

const char kLocalPrefix[] = "\\\\?\\";
const char kNetworkPrefix[] = "\\\\?\\UNC\\";

// A handle that asks nothing of the file and lets every other program do anything with it; a
// folder too opens so.
HANDLE OpenToLookAt(const char *path) {
  return CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
}

// "\\?\C:\x" is "C:\x", "\\?\UNC\server\x" is "\\server\x": the forms the other calls take.
void WithoutLongPrefix(const char *final, char *path) {
  size_t network = sizeof kNetworkPrefix - 1, local = sizeof kLocalPrefix - 1;
  if (strncmp(final, kNetworkPrefix, network) == 0) {
    strcpy(path, "\\\\");
    strcat(path, final + network);
  } else if (strncmp(final, kLocalPrefix, local) == 0) {
    strcpy(path, final + local);
  } else {
    strcpy(path, final);
  }
}

}  // namespace

int FinalFilePath(const char *path, char *finalPath, size_t size) {
  HANDLE file = OpenToLookAt(path);
  if (file == INVALID_HANDLE_VALUE) return 0;
  char final[MAX_PATH * 2];
  DWORD length = GetFinalPathNameByHandleA(file, final, sizeof final, FILE_NAME_NORMALIZED);
  CloseHandle(file);
  if (length == 0 || length >= sizeof final || length >= size) return 0;
  WithoutLongPrefix(final, finalPath);
  return 1;
}

int FileNameCount(const char *path) {
  HANDLE file = OpenToLookAt(path);
  if (file == INVALID_HANDLE_VALUE) return 0;
  BY_HANDLE_FILE_INFORMATION information;
  int count = GetFileInformationByHandle(file, &information) &&
                      !(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                  ? information.nNumberOfLinks
                  : 0;
  CloseHandle(file);
  return count;
}
