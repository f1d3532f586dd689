/*
 * Asks the file system about the path, following links; a failed lookup gives 0.
 */
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "file_identity.h"

int FinalFilePath(const char *path, char *finalPath, size_t size) {
  struct stat status;
  if (stat(path, &status) != 0) return 0;
  char real[PATH_MAX];
  if (realpath(path, real) == NULL) return 0;
  size_t length = strlen(real);
  // The terminator counts too: a path of 10 characters needs a size of 11 or more.
  if (length >= size) return 0;
  memcpy(finalPath, real, length + 1);
  return 1;
}

int FileNameCount(const char *path) {
  struct stat status;
  if (stat(path, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  return static_cast<int>(status.st_nlink);
}
