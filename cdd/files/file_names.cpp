#include "files/file_names.h"

#include <vector>

#include "files/file_writes.h"
#include "platform.h"
#include "versions.h"

namespace {

// Enough for a folder of copies made in the same second; past it something is wrong.
const int kMostNumbers = 1000;

// True when the place is empty or ends in a separator (on Windows a drive's colon too).
bool EndsInSeparator(const std::string &place) {
  return PathLeafStart(place.c_str()) == place.size();
}

std::string Numbered(int number, const char *before) {
  return number == 1 ? "" : before + std::to_string(number);
}

}  // namespace

std::string RepairCopyName(const std::string &path, int number) {
  return path + Numbered(number, ".") + ".bak";
}

// The name itself is the one that the versions of a data file take, so that a copy and a
// version of one file read alike.
std::string DatedCopyName(const std::string &path, const std::string &folder, const LocalTime &time,
                          int number) {
  size_t leafStart = PathLeafStart(path.c_str());
  std::string place = folder.empty() ? path.substr(0, leafStart) : folder;
  if (!EndsInSeparator(place)) place += FolderSeparator();
  VersionStamp stamp = {time, number, VERSION_SAVED};
  std::vector<char> leaf(path.size() + 64);
  if (!DatedCopyLeaf(path.c_str(), &stamp, leaf.data(), leaf.size())) return "";
  return place + leaf.data();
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
