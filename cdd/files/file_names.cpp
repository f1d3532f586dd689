#include "files/file_names.h"

#include <stdio.h>
#include <time.h>

#include "files/file_writes.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Enough for a folder of copies made in the same second; past it something is wrong.
const int kMostNumbers = 1000;
const char kDefaultExtension[] = ".cdd";

#ifdef _WIN32
const char kFolderSeparator = '\\';
bool IsFolderSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }
#else
const char kFolderSeparator = '/';
bool IsFolderSeparator(char c) { return c == '/'; }
#endif

// Where the last component of the path begins.
size_t LeafStart(const std::string &path) {
  size_t start = path.size();
  while (start > 0 && !IsFolderSeparator(path[start - 1])) start--;
  return start;
}

std::string Numbered(int number, const char *before) {
  return number == 1 ? "" : before + std::to_string(number);
}

std::string Stamp(const LocalTime &time) {
  char stamp[32];
  snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", time.year, time.month, time.day,
           time.hour, time.minute, time.second);
  return stamp;
}

}  // namespace

LocalTime CurrentLocalTime(void) {
#ifdef _WIN32
  SYSTEMTIME now;
  GetLocalTime(&now);
  return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
#else
  time_t now = time(NULL);
  struct tm local;
  localtime_r(&now, &local);
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
#endif
}

std::string RepairCopyName(const std::string &path, int number) {
  return path + Numbered(number, ".") + ".bak";
}

std::string DatedCopyName(const std::string &path, const std::string &folder, const LocalTime &time,
                          int number) {
  size_t leafStart = LeafStart(path);
  std::string leaf = path.substr(leafStart);
  size_t dot = leaf.rfind('.');
  std::string stem = dot == std::string::npos || dot == 0 ? leaf : leaf.substr(0, dot);
  std::string extension = stem.size() == leaf.size() ? kDefaultExtension : leaf.substr(dot);
  std::string place = folder.empty() ? path.substr(0, leafStart) : folder;
  if (!place.empty() && !IsFolderSeparator(place.back())) place += kFolderSeparator;
  return place + stem + "-" + Stamp(time) + Numbered(number, "-") + extension;
}

namespace {

bool MakeUnderFreeName(const std::function<NewCopy(const std::string &)> &make,
                       const std::function<std::string(int)> &nameFor, std::string *copy) {
  for (int number = 1; number <= kMostNumbers; number++) {
    *copy = nameFor(number);
    NewCopy made = make(*copy);
    if (made != NEW_COPY_NAME_TAKEN) return made == NEW_COPY_DONE;
  }
  return false;
}

}  // namespace

bool CopyUnderFreeName(const std::string &from, const std::function<std::string(int)> &nameFor,
                       std::string *copy) {
  return MakeUnderFreeName([&](const std::string &to) { return CopyToNewFile(from, to); }, nameFor,
                           copy);
}

bool WriteUnderFreeName(const std::string &bytes, const std::string &model,
                        const std::function<std::string(int)> &nameFor, std::string *copy) {
  return MakeUnderFreeName(
      [&](const std::string &to) { return WriteCopyOfBytes(bytes, model, to); }, nameFor, copy);
}
