#include <sys/stat.h>

#include "platform.h"

bool IsFolder(const char *path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

char FolderSeparator(void) { return '/'; }
