// The earlier states of a data file. Each save that puts other bytes in the place of a data
// file first keeps the file that was there, byte for byte, as a version, so that a CD deleted by
// mistake, a catalogue emptied by a wrong import or a damaged file that the load took only part
// of is never lost at the next save.
//
// The versions lie in a folder beside the data file, named after it: "QZT.cdd versions" for
// "QZT.cdd". Each is named by the date and time it was kept, as korvalith-cdd's backup names
// its copies: "QZT-20270102-143015.cdd", and "QZT-20270102-143015-2.cdd" for a second one in
// the same second. The damaged original that a table holding less of it is about to replace
// says so in its name: "QZT-20270102-143015-endommage.cdd", "QZT-20270102-143015-2-endommage.cdd";
// no two versions of one file share a date, time and number, whatever their kind. A version is
// written through the one write path under a name that nothing holds (file_save.h,
// SAVE_NEW_NAME), never over a file.
//
// Kept are every version of the last VERSIONS_KEPT_DAYS days and the VERSIONS_KEPT_NEWEST
// newest whatever their age; once a new one is written, the others are removed, oldest first.
// Only the files of the folder whose names this scheme makes for that data file are ever listed
// or removed. The age of a version is read from its name, against CurrentLocalTime (which the
// tests may set, local_time.h).
#ifndef KORVALITH_VERSIONS_H
#define KORVALITH_VERSIONS_H

#include <stddef.h>

#include <string>
#include <vector>

#include "file_save.h"
#include "local_time.h"

#define VERSIONS_KEPT_DAYS 30
#define VERSIONS_KEPT_NEWEST 20
// What the name of the folder of versions adds to the data file's name.
#define VERSIONS_FOLDER_SUFFIX " versions"

// What the bytes of a version were when they were kept.
enum VersionKind {
  // The file in place, before a save put other bytes there.
  VERSION_SAVED,
  // A damaged file, whole, before the smaller table that its load gave took its place.
  VERSION_DAMAGED_ORIGINAL
};
// What the name of a damaged original adds before its extension.
#define VERSION_DAMAGED_MARK "-endommage"

// When a version was kept: the date and time of its name, and its number within that second
// (1 for the first, which its name does not show, 2 for "-2"...); and what it is.
struct VersionStamp {
  LocalTime time;
  int number;
  VersionKind kind;
};

// The folder of the versions of the data file at dataPath: beside it, the data file's name
// followed by VERSIONS_FOLDER_SUFFIX ("cds/QZT.cdd" gives "cds/QZT.cdd versions"). An existing
// data file is named as its folder spells it, so that every spelling of its path that Windows
// takes gives one folder. 0 when it does not fit in size bytes.
int VersionFolderPath(const char *dataPath, char *folder, size_t size);

// The name, without any folder, of a copy of the data file at dataPath dated by the stamp: the
// data file's name without its extension, "-", the date and time as AAAAMMJJ-HHMMSS, "-" and
// the number from 2 on, VERSION_DAMAGED_MARK for a damaged original, then the extension
// (".cdd" for a name that has none). 0 when it does not fit in size bytes.
int DatedCopyLeaf(const char *dataPath, const VersionStamp *stamp, char *leaf, size_t size);
// 1 when leaf is a name that DatedCopyLeaf makes for that data file, with a real date and
// time; its stamp then goes to *stamp.
int ReadDatedCopyLeaf(const char *dataPath, const char *leaf, VersionStamp *stamp);

// 1 when the version stamped a was kept after the one stamped b.
int NewerStamp(const VersionStamp &a, const VersionStamp &b);

// Of the versions stamped as given, newest first, whether each is past keeping at `now`:
// older than VERSIONS_KEPT_DAYS days and not among the VERSIONS_KEPT_NEWEST newest.
std::vector<bool> PastKeeping(const std::vector<VersionStamp> &newestFirst, const LocalTime &now);

struct Version {
  VersionStamp stamp;
  std::string path;  // in the folder of versions
};

// The versions of the data file at dataPath, newest first; none when it has no folder of
// versions or the folder cannot be read.
std::vector<Version> ListVersions(const char *dataPath);

// 1 when the file at path holds exactly these bytes.
int FileHolds(const char *path, const void *bytes, size_t size);

// Keeps `bytes`, the data file at dataPath as it is in place, as a new version of that kind,
// then removes the versions past keeping, oldest first. Nothing is done when another running
// program holds the data file (data_file_lock.h): its folder is not touched. 1 when kept, with its
// path in kept (keptSize bytes; kept may be NULL); 0 when it could not be kept, in which case
// nothing of the new version remains, nor the folder when it was made for it.
int KeepVersion(const char *dataPath, const void *bytes, size_t size, VersionKind kind, char *kept,
                size_t keptSize);

// KeepVersion in two halves, for a save that writes its new file meanwhile, so that the two
// files are written to the disk together: BeginVersion writes the bytes beside the version's
// place and has their writing to the disk started; FinishVersion pushes them to the disk, gives
// them the version's name and removes the versions past keeping; AbandonVersion leaves nothing
// of a version begun. `bytes` must stay as they are until the version is finished or
// abandoned. BeginVersion returns 0 when the version cannot be begun; nothing of it remains
// then, and FinishVersion of it returns 0.
struct VersionWrite {
  int begun;
  int folderMade;  // the folder was made for this version, and goes again if it is not kept
  FileSave save;
  LocalTime time;
  int number;
  VersionKind kind;
  const void *bytes;
  size_t size;
  char dataPath[FILE_SAVE_NAME_MAX];
  char spelled[FILE_SAVE_NAME_MAX];  // the data file's path with its name as its folder spells it
  char folder[FILE_SAVE_NAME_MAX];
};
int BeginVersion(const char *dataPath, const void *bytes, size_t size, VersionKind kind,
                 VersionWrite *version);
int FinishVersion(VersionWrite *version, char *kept, size_t keptSize);
void AbandonVersion(VersionWrite *version);

#endif
