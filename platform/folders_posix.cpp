#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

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

bool RemoveEmptyFolder(const char *path) { return rmdir(path) == 0; }

namespace {

// The kind that the folder's entry gives, which spares a look at each file; a link, or a file
// system that gives no kind, is looked at.
bool EntryIsFolder(const char *folder, const struct dirent *entry) {
  if (entry->d_type == DT_DIR) return true;
  if (entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN) return false;
  std::string path = std::string(folder) + "/" + entry->d_name;
  return IsFolder(path.c_str());
}

}  // namespace

bool VisitFolder(const char *path, void (*visit)(const char *name, bool isFolder, void *context),
                 void *context) {
  DIR *folder = opendir(path);
  if (folder == NULL) return false;
  while (struct dirent *entry = readdir(folder)) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    visit(entry->d_name, EntryIsFolder(path, entry), context);
  }
  closedir(folder);
  return true;
}
