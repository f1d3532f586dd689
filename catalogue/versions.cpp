#include "versions.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "data_file_lock.h"
#include "file_lock.h"
#include "file_ops.h"
#include "file_save.h"
#include "platform.h"

namespace {

// Enough for the versions of one second; past it something is wrong.
const int kMostNumbers = 1000;
const char kDefaultExtension[] = ".cdd";
const long long kSecondsADay = 24 * 60 * 60;

// Where the data file's name begins and where its extension does (its end when it has none; a
// name that begins with its only dot has none).
struct LeafParts {
  const char *name;
  size_t stemLength;
  const char *extension;
};

LeafParts PartsOf(const char *dataPath) {
  LeafParts parts;
  parts.name = dataPath + PathLeafStart(dataPath);
  const char *dot = strrchr(parts.name, '.');
  int hasExtension = dot != NULL && dot != parts.name;
  parts.stemLength = hasExtension ? static_cast<size_t>(dot - parts.name) : strlen(parts.name);
  parts.extension = hasExtension ? dot : kDefaultExtension;
  return parts;
}

// The data file's path with its name as its folder holds it, when it exists.
int SpelledPath(const char *dataPath, char *spelled, size_t size) {
  size_t leafStart = PathLeafStart(dataPath);
  char stored[FILE_SAVE_NAME_MAX];
  const char *name =
      StoredFileName(dataPath, stored, sizeof stored) ? stored : dataPath + leafStart;
  int length = snprintf(spelled, size, "%.*s%s", static_cast<int>(leafStart), dataPath, name);
  return length > 0 && static_cast<size_t>(length) < size;
}

int IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int IsRealTime(const LocalTime &time) {
  return time.year >= 1 && time.month >= 1 && time.month <= 12 && time.day >= 1 &&
         time.day <= DaysInMonth(time.year, time.month) && time.hour >= 0 && time.hour <= 23 &&
         time.minute >= 0 && time.minute <= 59 && time.second >= 0 && time.second <= 59;
}

// Days from 1 March of year 0 in the proleptic Gregorian calendar, so that the leap day ends
// each year of the count.
long long DayNumber(int year, int month, int day) {
  long long shiftedYear = month <= 2 ? year - 1 : year;
  long long era = shiftedYear / 400;
  long long yearOfEra = shiftedYear - era * 400;
  long long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
}

// Local times are compared as the clock shows them: an hour that a change of season repeats
// or skips moves an age by that hour, which a rule counted in days can bear.
long long SecondsOf(const LocalTime &time) {
  return DayNumber(time.year, time.month, time.day) * kSecondsADay + time.hour * 3600LL +
         time.minute * 60LL + time.second;
}

// `count` decimal digits at text, as a number.
int ReadDigits(const char *text, int count) {
  int value = 0;
  for (int i = 0; i < count; i++) value = value * 10 + (text[i] - '0');
  return value;
}

// "-2", "-3"... as DatedCopyLeaf writes them: digits without a leading zero, from 2 on; the
// number in *number and where it ends, or NULL.
const char *ReadNumberSuffix(const char *text, int *number) {
  if (text[0] != '-' || text[1] < '1' || text[1] > '9') return NULL;
  const char *end = text + 1;
  long long value = 0;
  while (*end >= '0' && *end <= '9' && value <= kMostNumbers) value = value * 10 + (*end++ - '0');
  if (value < 2 || value > kMostNumbers) return NULL;
  *number = static_cast<int>(value);
  return end;
}

// VERSION_DAMAGED_MARK at text, if it is there: the kind in *kind and where the name goes on.
const char *ReadKindMark(const char *text, VersionKind *kind) {
  size_t length = sizeof VERSION_DAMAGED_MARK - 1;
  *kind =
      strncmp(text, VERSION_DAMAGED_MARK, length) == 0 ? VERSION_DAMAGED_ORIGINAL : VERSION_SAVED;
  return *kind == VERSION_DAMAGED_ORIGINAL ? text + length : text;
}

// "AAAAMMJJ-HHMMSS" at text into *time; where it ends, or NULL. Each character is looked at
// only once those before it held, so that a short name is never read past its end.
const char *ReadStampTime(const char *text, LocalTime *time) {
  for (int i = 0; i < 15; i++) {
    int isDigit = text[i] >= '0' && text[i] <= '9';
    if (i == 8 ? text[i] != '-' : !isDigit) return NULL;
  }
  time->year = ReadDigits(text, 4);
  time->month = ReadDigits(text + 4, 2);
  time->day = ReadDigits(text + 6, 2);
  time->hour = ReadDigits(text + 9, 2);
  time->minute = ReadDigits(text + 11, 2);
  time->second = ReadDigits(text + 13, 2);
  return IsRealTime(*time) ? text + 15 : NULL;
}

int JoinPath(const char *folder, const char *leaf, char *path, size_t size) {
  int length = snprintf(path, size, "%s%c%s", folder, FolderSeparator(), leaf);
  return length > 0 && static_cast<size_t>(length) < size;
}

struct FolderListing {
  const char *dataPath;  // as spelled in the folder
  const char *folder;
  std::vector<Version> *versions;
};

void TakeVersionName(const char *name, bool isFolder, void *context) {
  FolderListing *listing = static_cast<FolderListing *>(context);
  Version version;
  char path[FILE_SAVE_NAME_MAX];
  if (isFolder || !ReadDatedCopyLeaf(listing->dataPath, name, &version.stamp)) return;
  if (!JoinPath(listing->folder, name, path, sizeof path)) return;
  version.path = path;
  listing->versions->push_back(version);
}

// The bytes into a new file of that name, through the one write path; the version takes the
// data file's permissions, as a copy of it would. With `save`, only begun: written, their
// writing to the disk started, the file still open.
SaveOutcome WriteVersion(const char *path, const void *bytes, size_t size, const char *dataPath,
                         FileSave *begun) {
  FileSave save;
  FileSave *version = begun != NULL ? begun : &save;
  if (!BeginFileSave(version, path, SAVE_NEW_NAME, SAVE_BINARY, dataPath)) return SAVE_FAILED;
  int written = FileWrite(bytes, size, version->stream) == size;
  if (written && begun != NULL && FileStartWriteOut(version->stream)) return SAVE_DONE;
  written = written && begun == NULL && FileFlushToDisk(version->stream);
  int closed = FileClose(version->stream);
  if (!written || !closed) {
    AbandonFileSave(version);
    return SAVE_FAILED;
  }
  return FinishFileSave(version);
}

// Oldest first, so that a removal that fails part-way has taken the oldest.
void RemoveVersionsPastKeeping(const char *dataPath, const LocalTime &now) {
  std::vector<Version> versions = ListVersions(dataPath);
  std::vector<VersionStamp> stamps;
  for (const Version &version : versions) stamps.push_back(version.stamp);
  std::vector<bool> past = PastKeeping(stamps, now);
  for (size_t i = versions.size(); i > 0; i--) {
    if (past[i - 1]) FileRemove(versions[i - 1].path.c_str());
  }
}

// The path in the folder of the version of that stamp; 0 when it does not fit.
int StampedPath(const VersionWrite &version, const VersionStamp &stamp, char *path) {
  char leaf[FILE_SAVE_NAME_MAX];
  return DatedCopyLeaf(version.spelled, &stamp, leaf, sizeof leaf) &&
         JoinPath(version.folder, leaf, path, FILE_SAVE_NAME_MAX);
}

// A number of this second that a version of another kind holds would give two versions that no
// order tells apart.
int NumberTaken(const VersionWrite &version, int number) {
  for (VersionKind kind : {VERSION_SAVED, VERSION_DAMAGED_ORIGINAL}) {
    char path[FILE_SAVE_NAME_MAX];
    if (StampedPath(version, {version.time, number, kind}, path) && FileExists(path)) return 1;
  }
  return 0;
}

// Under the first name of this second, from `number` on, that nothing holds, its path in
// `path`; with `begun`, only begun. The number taken goes to *number.
int WriteUnderFreeName(const VersionWrite &version, int *number, char *path, FileSave *begun) {
  for (; *number <= kMostNumbers; ++*number) {
    if (!StampedPath(version, {version.time, *number, version.kind}, path)) return 0;
    // A name that is plainly taken costs no writing; one taken after this look is still never
    // written over, since the version takes its name only where nothing holds it.
    if (NumberTaken(version, *number)) continue;
    SaveOutcome outcome = WriteVersion(path, version.bytes, version.size, version.dataPath, begun);
    if (outcome != SAVE_NAME_TAKEN) return outcome == SAVE_DONE;
  }
  return 0;
}

// A folder made for a version that is not kept goes again.
void ForgetFolder(VersionWrite *version) {
  if (version->folderMade) RemoveEmptyFolder(version->folder);
  version->folderMade = 0;
}

}  // namespace

int VersionFolderPath(const char *dataPath, char *folder, size_t size) {
  char spelled[FILE_SAVE_NAME_MAX];
  if (!SpelledPath(dataPath, spelled, sizeof spelled)) return 0;
  int length = snprintf(folder, size, "%s%s", spelled, VERSIONS_FOLDER_SUFFIX);
  return length > 0 && static_cast<size_t>(length) < size;
}

int DatedCopyLeaf(const char *dataPath, const VersionStamp *stamp, char *leaf, size_t size) {
  LeafParts parts = PartsOf(dataPath);
  char number[16] = "";
  if (stamp->number > 1) snprintf(number, sizeof number, "-%d", stamp->number);
  const LocalTime &time = stamp->time;
  const char *mark = stamp->kind == VERSION_DAMAGED_ORIGINAL ? VERSION_DAMAGED_MARK : "";
  int length =
      snprintf(leaf, size, "%.*s-%04d%02d%02d-%02d%02d%02d%s%s%s",
               static_cast<int>(parts.stemLength), parts.name, time.year, time.month, time.day,
               time.hour, time.minute, time.second, number, mark, parts.extension);
  return length > 0 && static_cast<size_t>(length) < size;
}

int ReadDatedCopyLeaf(const char *dataPath, const char *leaf, VersionStamp *stamp) {
  LeafParts parts = PartsOf(dataPath);
  if (strncmp(leaf, parts.name, parts.stemLength) != 0 || leaf[parts.stemLength] != '-') return 0;
  VersionStamp read = {{}, 1, VERSION_SAVED};
  const char *rest = ReadStampTime(leaf + parts.stemLength + 1, &read.time);
  if (rest == NULL) return 0;
  const char *afterNumber = ReadNumberSuffix(rest, &read.number);
  if (afterNumber != NULL) rest = afterNumber;
  rest = ReadKindMark(rest, &read.kind);
  if (strcmp(rest, parts.extension) != 0) return 0;
  *stamp = read;
  return 1;
}

int NewerStamp(const VersionStamp &a, const VersionStamp &b) {
  long long aSeconds = SecondsOf(a.time);
  long long bSeconds = SecondsOf(b.time);
  if (aSeconds != bSeconds) return aSeconds > bSeconds;
  return a.number > b.number;
}

std::vector<bool> PastKeeping(const std::vector<VersionStamp> &newestFirst, const LocalTime &now) {
  std::vector<bool> past;
  long long oldestKept = SecondsOf(now) - VERSIONS_KEPT_DAYS * kSecondsADay;
  for (size_t i = 0; i < newestFirst.size(); i++) {
    past.push_back(i >= VERSIONS_KEPT_NEWEST && SecondsOf(newestFirst[i].time) < oldestKept);
  }
  return past;
}

std::vector<Version> ListVersions(const char *dataPath) {
  std::vector<Version> versions;
  char spelled[FILE_SAVE_NAME_MAX];
  char folder[FILE_SAVE_NAME_MAX];
  if (!SpelledPath(dataPath, spelled, sizeof spelled) ||
      !VersionFolderPath(dataPath, folder, sizeof folder)) {
    return versions;
  }
  FolderListing listing = {spelled, folder, &versions};
  VisitFolder(folder, TakeVersionName, &listing);
  std::sort(versions.begin(), versions.end(),
            [](const Version &a, const Version &b) { return NewerStamp(a.stamp, b.stamp); });
  return versions;
}

int FileHolds(const char *path, const void *bytes, size_t size) {
  FILE *stream = fopen(path, "rb");
  if (stream == NULL) return 0;
  const unsigned char *expected = static_cast<const unsigned char *>(bytes);
  unsigned char chunk[16 * 1024];
  size_t at = 0;
  int same = 1;
  for (size_t read; same && (read = fread(chunk, 1, sizeof chunk, stream)) > 0; at += read) {
    same = read <= size - at && memcmp(chunk, expected + at, read) == 0;
  }
  same = same && at == size && !ferror(stream);
  fclose(stream);
  return same;
}

int BeginVersion(const char *dataPath, const void *bytes, size_t size, VersionKind kind,
                 VersionWrite *version) {
  version->begun = 0;
  version->kind = kind;
  version->folderMade = 0;
  // While this process holds the lock no other can; natively a look would even give it up,
  // since closing any descriptor of a file ends the locks that the process holds on it.
  if (!DataFileLockHeld(dataPath) && DataFileInUse(dataPath)) return 0;
  int length = snprintf(version->dataPath, sizeof version->dataPath, "%s", dataPath);
  if (length < 0 || static_cast<size_t>(length) >= sizeof version->dataPath ||
      !SpelledPath(dataPath, version->spelled, sizeof version->spelled) ||
      !VersionFolderPath(dataPath, version->folder, sizeof version->folder)) {
    return 0;
  }
  if (!IsFolder(version->folder)) {
    if (!MakeFolder(version->folder)) return 0;
    version->folderMade = 1;
  }
  version->time = CurrentLocalTime();
  version->bytes = bytes;
  version->size = size;
  version->number = 1;
  char path[FILE_SAVE_NAME_MAX];
  version->begun = WriteUnderFreeName(*version, &version->number, path, &version->save);
  if (!version->begun) ForgetFolder(version);
  return version->begun;
}

int FinishVersion(VersionWrite *version, char *kept, size_t keptSize) {
  if (!version->begun) return 0;
  version->begun = 0;
  FileSave &save = version->save;
  int flushed = FileFlushToDisk(save.stream);
  int closed = FileClose(save.stream);
  SaveOutcome outcome = SAVE_FAILED;
  if (flushed && closed) {
    outcome = FinishFileSave(&save);
  } else {
    AbandonFileSave(&save);
  }
  char path[FILE_SAVE_NAME_MAX];
  snprintf(path, sizeof path, "%s", save.place);
  // Taken meanwhile: the next free name, written whole this time.
  if (outcome == SAVE_NAME_TAKEN) {
    version->number++;
    outcome = WriteUnderFreeName(*version, &version->number, path, NULL) ? SAVE_DONE : SAVE_FAILED;
  }
  if (outcome != SAVE_DONE) {
    ForgetFolder(version);
    return 0;
  }
  if (kept != NULL) snprintf(kept, keptSize, "%s", path);
  RemoveVersionsPastKeeping(version->dataPath, version->time);
  return 1;
}

void AbandonVersion(VersionWrite *version) {
  if (!version->begun) return;
  version->begun = 0;
  FileClose(version->save.stream);
  AbandonFileSave(&version->save);
  ForgetFolder(version);
}

int KeepVersion(const char *dataPath, const void *bytes, size_t size, VersionKind kind, char *kept,
                size_t keptSize) {
  VersionWrite version;
  return BeginVersion(dataPath, bytes, size, kind, &version) &&
         FinishVersion(&version, kept, keptSize);
}
