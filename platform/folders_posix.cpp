#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include "platform.h"

bool IsFolder(const char *path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

char FolderSeparator(void) { return '/'; }

bool MakeFolder(const char *path) {
  if (mkdir(path, 0777) == 0) return true;
  // A link to a folder is a folder here, as it is to every other call.
  return errno == EEXIST && IsFolder(path);
}

bool VisitFolder(const char *path, void (*visit)(const char *name, void *context), void *context) {
  DIR *folder = opendir(path);
  if (folder == NULL) return false;
  while (struct dirent *entry = readdir(folder)) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    visit(entry->d_name, context);
  }
  closedir(folder);
  return true;
}
