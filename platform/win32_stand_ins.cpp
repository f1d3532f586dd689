// Stand-ins for the Win32 calls of the INI component and the catalogue, for builds off Windows.
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "platform.h"

char *lstrcpyA(char *dst, const char *src) { return strcpy(dst, src); }

int DeleteFileA(const char *path) {
  struct stat info;
  if (path == NULL || stat(path, &info) != 0 || S_ISDIR(info.st_mode)) return 0;
  return unlink(path) == 0;
}

short GetFileTitleA(const char *path, char *title, unsigned short size) {
  const char *name = path + PathLeafStart(path);
  size_t length = strlen(name);
  if (length == 0) return -1;
  if (length + 1 > size) return static_cast<short>(length + 1);
  memcpy(title, name, length + 1);
  return 0;
}

void Sleep(unsigned long milliseconds) {
  // 1500 ms becomes 1 second and 500000000 nanoseconds; the remainder stays below the full second
  // that nanosleep refuses.
  struct timespec pause = {static_cast<time_t>(milliseconds / 1000),
                           static_cast<long>(milliseconds % 1000) * 1000000L};
  nanosleep(&pause, NULL);
}
