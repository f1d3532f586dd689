#include "platform.h"

namespace {

// Windows takes either slash between folders, and a drive's colon before a path of its own.
int IsFolderSeparator(char c) {
#ifdef _WIN32
  return c == '\\' || c == '/' || c == ':';
#else
  return c == '/';
#endif
}

}  // namespace

size_t PathLeafStart(const char *path) {
  size_t start = 0;
  for (size_t i = 0; path[i] != '\0'; i++) {
    if (IsFolderSeparator(path[i])) start = i + 1;
  }
  return start;
}
