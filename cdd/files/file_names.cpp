#include "files/file_names.h"

#include <stdio.h>

#include "files/file_writes.h"
#include "platform.h"

namespace {

// Enough for a folder of copies made in the same second; past it something is wrong.
const int kMostNumbers = 1000;
const char kDefaultExtension[] = ".cdd";

// True when the place is empty or ends in a separator (on Windows a drive's colon too).
bool EndsInSeparator(const std::string &place) {
  return PathLeafStart(place.c_str()) == place.size();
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

std::string RepairCopyName(const std::string &path, int number) {
  return path + Numbered(number, ".") + ".bak";
}

std::string DatedCopyName(const std::string &path, const std::string &folder, const LocalTime &time,
                          int number) {
  size_t leafStart = PathLeafStart(path.c_str());
  std::string leaf = path.substr(leafStart);
  size_t dot = leaf.rfind('.');
  std::string stem = dot == std::string::npos || dot == 0 ? leaf : leaf.substr(0, dot);
  std::string extension = stem.size() == leaf.size() ? kDefaultExtension : leaf.substr(dot);
  std::string place = folder.empty() ? path.substr(0, leafStart) : folder;
  if (!EndsInSeparator(place)) place += FolderSeparator();
  return place + stem + "-" + Stamp(time) + Numbered(number, "-") + extension;
}

bool WriteUnderFreeName(const std::string &bytes, const std::string &model,
                        const std::function<std::string(int)> &nameFor, std::string *copy) {
  for (int number = 1; number <= kMostNumbers; number++) {
    *copy = nameFor(number);
    NewCopy made = WriteCopyOfBytes(bytes, model, *copy);
    if (made != NEW_COPY_NAME_TAKEN) return made == NEW_COPY_DONE;
  }
  return false;
}
