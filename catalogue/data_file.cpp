#include "data_file.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>

#include "file_ops.h"
#include "file_save.h"
#include "platform.h"
#include "record_texts.h"
#include "versions.h"

char dataFileName[DATA_FILE_NAME_MAX];

namespace {

const char kRecoverySuffix[] = "-recupere";
const char kRecoveryExtension[] = ".cdd";

// For the save, which writes a record at a time: a buffer as large as a full catalogue hands the
// whole file to the system in one call, where the C library's default took some two hundred.
// The load keeps the default, since its records come in one read straight into their slots: a
// buffer this large would first be filled with the front of them, which would then be copied
// over.
char streamBuffer[DATA_FILE_HEADER_SIZE + MAX_CDS * CD_RECORD_SIZE];

int IsFileName(const char *name) {
  return memchr(name, '\0', DATA_FILE_NAME_MAX) != NULL && name[0] != '\0';
}

int DataFileNameIsTerminated(void) {
  return memchr(dataFileName, '\0', DATA_FILE_NAME_MAX) != NULL;
}

// Where the extension of the name's last component begins, or its end when it has none.
size_t ExtensionStart(const char *name) {
  size_t length = strlen(name);
  size_t leaf = PathLeafStart(name);
  for (size_t i = length; i > leaf; i--) {
    if (name[i - 1] == '.' && i - 1 > 0) return i - 1;
  }
  return length;
}

// The file's count is not trusted: a damaged file may announce any number.
int RecordsToTake(int count) {
  if (count < 0) return 0;
  if (count > MAX_CDS) return MAX_CDS;
  return count;
}

// A damaged file may hold texts without a terminator, none of which may run past its 256
// bytes. What an older file holds after a terminator stays in memory, where nothing reads it:
// the save writes zeros there. Zeroing it here as well would pass over every byte of the
// table a second time, which costs a full catalogue's load half again the time of its read.
void TakeRecord(CdRecord *record) {
  EndEveryText(record);
  record->used = 1;
}

// Takes the records that the file holds whole into the front of the table, each text ended
// within its field, and clears every other slot: each byte of the table is written by the read or
// by the clear, never by both. Returns 0 on a read error (as opposed to the file ending early,
// which only ends the reading).
int ReadRecords(FILE *stream) {
  CatalogueFileHeader header;
  int wanted = 0;
  if (fread(&header, sizeof header, 1, stream) == 1) wanted = RecordsToTake(header.count);
  // One read of all the records straight into their slots, then one byte of each text set.
  int taken = static_cast<int>(
      fread(catalogue.slots, sizeof(CdRecord), static_cast<size_t>(wanted), stream));
  for (int i = 0; i < taken; i++) TakeRecord(&catalogue.slots[i]);
  // With the record that the file holds only in part, which is not taken.
  memset(&catalogue.slots[taken], 0, (MAX_CDS - taken) * sizeof(CdRecord));
  recordCount = taken;
  return !ferror(stream);
}

// The records that a save goes through: of those given, never more than the table holds,
// whatever their count says; of those, the ones in use are written. Or, with `image`, the bytes
// of a whole data file, written as they are.
struct RecordsToSave {
  const CdRecord *records;
  int slots;
  const std::string *image;
};

RecordsToSave SaveOf(const CdRecord *records, int count) {
  return {records, RecordsToTake(count), NULL};
}

int InUse(const CdRecord &record) { return record.used == 1; }

// The bytes in place against those that the save writes, compared as they are written, so that
// a save that keeps a version passes over the new bytes no more often than one that does not.
struct Comparison {
  const unsigned char *old;  // NULL: nothing to compare with
  size_t size;
  size_t at;
  int differs;
};

void Compare(Comparison *comparison, const void *written, size_t size) {
  if (comparison == NULL || comparison->differs) return;
  comparison->differs = size > comparison->size - comparison->at ||
                        memcmp(comparison->old + comparison->at, written, size) != 0;
  comparison->at += size;
}

int Differs(const Comparison &comparison) {
  return comparison.differs || comparison.at != comparison.size;
}

// The header's count must agree with the images that follow it even if the records in use
// did not fill the front of the table, so it is counted, not taken from the count given.
int CountRecordsToSave(RecordsToSave save) {
  int count = 0;
  for (int i = 0; i < save.slots; i++) count += InUse(save.records[i]);
  return count;
}

CatalogueFileHeader HeaderOf(RecordsToSave save) {
  CatalogueFileHeader header;
  memcpy(header.tag, kDataFileTag, sizeof header.tag);
  memcpy(&header.version, kDataFileVersionBytes, sizeof header.version);
  header.count = CountRecordsToSave(save);
  return header;
}

// Each image is made from a cleaned copy, so that whatever filled a slot in memory, the file
// holds nothing after a text's terminator.
CdRecord ImageOf(const CdRecord &record) {
  CdRecord image = record;
  ZeroTextLeftovers(&image);
  return image;
}

int WriteHeader(FILE *stream, RecordsToSave save, Comparison *comparison) {
  CatalogueFileHeader header = HeaderOf(save);
  Compare(comparison, &header, sizeof header);
  return FileWrite(&header, sizeof header, stream) == sizeof header;
}

int WriteRecords(FILE *stream, RecordsToSave save, Comparison *comparison) {
  CdRecord image;
  for (int i = 0; i < save.slots; i++) {
    if (!InUse(save.records[i])) continue;
    image = ImageOf(save.records[i]);
    Compare(comparison, &image, sizeof image);
    if (FileWrite(&image, sizeof image, stream) != sizeof image) return 0;
  }
  return 1;
}

int WriteImage(FILE *stream, const std::string &image, Comparison *comparison) {
  Compare(comparison, image.data(), image.size());
  return FileWrite(image.data(), image.size(), stream) == image.size();
}

int WriteData(FILE *stream, RecordsToSave save, Comparison *comparison) {
  if (save.image != NULL) return WriteImage(stream, *save.image, comparison);
  return WriteHeader(stream, save, comparison) && WriteRecords(stream, save, comparison);
}

// Makes sure that what was written reached the disk; the stream is closed either way.
int CloseDataFile(FILE *stream, int written) {
  written = written && FileFlushToDisk(stream);
  int closed = FileClose(stream);
  return written && closed;
}

}  // namespace

// Every path clears what it does not fill: the caller's table may hold anything.
int LoadCatalogue(void) {
  recordCount = 0;
  // A name that is not a string names no file, but nothing shows that none exists either.
  if (!DataFileNameIsTerminated()) {
    ClearCatalogue(&catalogue);
    return 0;
  }
  FILE *stream = FileOpen(dataFileName, "rb");
  if (stream == NULL) {
    ClearCatalogue(&catalogue);
    return !FileExists(dataFileName);
  }
  int read = ReadRecords(stream);
  FileClose(stream);
  if (!read) {
    ClearCatalogue(&catalogue);
    recordCount = 0;
  }
  return read;
}

namespace {

// The version that this process kept last of a data file that is still in place: one whose new
// file then failed to take its place, or one kept before the save (NoteVersionKept). A save
// tried again finds the same bytes in place, which it must not keep a second time: every retry
// would add one, and push the real earlier versions out of the newest kept.
char unplacedVersion[FILE_SAVE_NAME_MAX];
char unplacedDataFile[FILE_SAVE_NAME_MAX];

int KeptAlready(const char *name, const void *bytes, size_t size) {
  return unplacedVersion[0] != '\0' && strcmp(unplacedDataFile, name) == 0 &&
         FileHolds(unplacedVersion, bytes, size);
}

}  // namespace

void NoteVersionKept(const char *name, const char *version) {
  snprintf(unplacedDataFile, sizeof unplacedDataFile, "%s", name);
  snprintf(unplacedVersion, sizeof unplacedVersion, "%s", version);
}

namespace {

// A save that keeps the file in place as a version before it replaces it.
struct VersionKeeping {
  BytesInPlace inPlace;
  char *kept;
  size_t keptSize;
};

// The new file is written beside the name, then given it; on any outcome but SAVE_DONE
// nothing of it remains. With `keeping`, the file in place is kept as a version in between,
// when it is not what was written.
SaveOutcome SaveRecordsAs(const char *name, RecordsToSave records, SaveForm form, const char *model,
                          const VersionKeeping *keeping) {
  if (!IsFileName(name)) {
    NoteFileFailure(FILE_FAILURE_OTHER);
    return SAVE_FAILED;
  }
  FileSave save;
  if (!BeginFileSave(&save, name, form, SAVE_BINARY, model)) return SAVE_FAILED;
  setvbuf(save.stream, streamBuffer, _IOFBF, sizeof streamBuffer);
  if (keeping == NULL) {
    if (!CloseDataFile(save.stream, WriteData(save.stream, records, NULL))) {
      AbandonFileSave(&save);
      return SAVE_FAILED;
    }
    return FinishFileSave(&save);
  }
  Comparison comparison = {static_cast<const unsigned char *>(keeping->inPlace.bytes),
                           keeping->inPlace.size, 0, 0};
  int written = WriteData(save.stream, records, &comparison);
  // The version is written while the new file goes to the disk, and takes its name only once
  // that file is whole there.
  char kept[FILE_SAVE_NAME_MAX] = "";
  VersionWrite version;
  version.begun = 0;
  if (written && comparison.old != NULL && Differs(comparison)) {
    if (KeptAlready(name, comparison.old, comparison.size)) {
      snprintf(kept, sizeof kept, "%s", unplacedVersion);
    } else {
      written = FileStartWriteOut(save.stream);
      if (written) BeginVersion(name, comparison.old, comparison.size, VERSION_SAVED, &version);
    }
  }
  if (!CloseDataFile(save.stream, written)) {
    AbandonVersion(&version);
    AbandonFileSave(&save);
    return SAVE_FAILED;
  }
  FinishVersion(&version, kept, sizeof kept);
  SaveOutcome outcome = FinishFileSave(&save);
  NoteVersionKept(name, outcome == SAVE_DONE ? "" : kept);
  if (keeping->kept != NULL) snprintf(keeping->kept, keeping->keptSize, "%s", kept);
  return outcome;
}

// The whole file at name into memory that the caller frees; *bytes NULL when there is no file,
// or when it could not be read whole, which leaves no version to keep. It is read past the
// file seam: the read is no step of the save, and a fault armed for the save is the save's.
void ReadFileInPlace(const char *name, void **bytes, size_t *size) {
  *bytes = NULL;
  *size = 0;
  FILE *stream = fopen(name, "rb");
  if (stream == NULL) return;
  // Read straight into the memory given, not first into the stream's buffer.
  setvbuf(stream, NULL, _IONBF, 0);
  long length = -1;
  if (fseek(stream, 0, SEEK_END) == 0) length = ftell(stream);
  void *read =
      length >= 0 && fseek(stream, 0, SEEK_SET) == 0 ? malloc(length > 0 ? length : 1) : NULL;
  size_t wanted = static_cast<size_t>(length);
  if (read != NULL && fread(read, 1, wanted, stream) == wanted && fgetc(stream) == EOF &&
      !ferror(stream)) {
    *bytes = read;
    *size = wanted;
  } else {
    free(read);
  }
  fclose(stream);
}

}  // namespace

// The old file stays as it was until the new one is complete on disk: a full disk or any
// other failure part-way must not cost the user the catalogue saved last time.
int SaveRecordsTo(const char *name, const CdRecord *records, int count) {
  // More than the table holds would be saved short, and that as a success.
  if (count < 0 || count > MAX_CDS) return 0;
  return SaveRecordsAs(name, SaveOf(records, count), SAVE_REPLACING, NULL, NULL) == SAVE_DONE;
}

namespace {

int SaveKeepingVersion(const char *name, RecordsToSave save, const BytesInPlace *inPlace,
                       char *versionKept, size_t versionKeptSize) {
  VersionKeeping keeping = {{NULL, 0}, versionKept, versionKeptSize};
  void *read = NULL;
  if (inPlace != NULL) {
    keeping.inPlace = *inPlace;
  } else if (IsFileName(name)) {
    ReadFileInPlace(name, &read, &keeping.inPlace.size);
    keeping.inPlace.bytes = read;
  }
  SaveOutcome outcome = SaveRecordsAs(name, save, SAVE_REPLACING, NULL, &keeping);
  free(read);
  return outcome == SAVE_DONE;
}

// The path of the version kept starts empty, whatever the save meets.
char *EmptiedKept(char *versionKept, size_t versionKeptSize) {
  if (versionKeptSize == 0) return NULL;
  if (versionKept != NULL) versionKept[0] = '\0';
  return versionKept;
}

}  // namespace

int SaveRecordsKeepingVersion(const char *name, const CdRecord *records, int count,
                              const BytesInPlace *inPlace, char *versionKept,
                              size_t versionKeptSize) {
  versionKept = EmptiedKept(versionKept, versionKeptSize);
  if (count < 0 || count > MAX_CDS) return 0;
  return SaveKeepingVersion(name, SaveOf(records, count), inPlace, versionKept, versionKeptSize);
}

int SaveBytesKeepingVersion(const char *name, const std::string &bytes, const BytesInPlace *inPlace,
                            char *versionKept, size_t versionKeptSize) {
  versionKept = EmptiedKept(versionKept, versionKeptSize);
  RecordsToSave image = {NULL, 0, &bytes};
  return SaveKeepingVersion(name, image, inPlace, versionKept, versionKeptSize);
}

namespace {

// The window's count is trusted no further than the table: the slots it names are saved.
int SlotsToSave(void) {
  return recordCount < 0 ? 0 : recordCount > MAX_CDS ? MAX_CDS : recordCount;
}

}  // namespace

int SaveCatalogueTo(const char *name) {
  return SaveRecordsTo(name, catalogue.slots, SlotsToSave());
}

int SaveCatalogueKeepingVersion(const char *name) {
  return SaveRecordsKeepingVersion(name, catalogue.slots, SlotsToSave(), NULL, NULL, 0);
}

int SaveCatalogue(void) { return SaveCatalogueTo(dataFileName); }

std::string DataFileImage(const CdRecord *records, int count) {
  RecordsToSave save = SaveOf(records, count);
  CatalogueFileHeader header = HeaderOf(save);
  std::string image(reinterpret_cast<const char *>(&header), sizeof header);
  for (int i = 0; i < save.slots; i++) {
    if (!InUse(save.records[i])) continue;
    CdRecord cleaned = ImageOf(save.records[i]);
    image.append(reinterpret_cast<const char *>(&cleaned), sizeof cleaned);
  }
  return image;
}

std::string CatalogueImage(void) { return DataFileImage(catalogue.slots, recordCount); }

int NameBeside(const char *path, const char *suffix, const char *extension, char *name) {
  if (!IsFileName(path)) return 0;
  size_t stemLength = ExtensionStart(path);
  if (stemLength + strlen(suffix) + strlen(extension) >= DATA_FILE_NAME_MAX) return 0;
  memcpy(name, path, stemLength);
  strcpy(name + stemLength, suffix);
  strcat(name, extension);
  return 1;
}

int MakeRecoveryFileName(int number, const struct tm *when, char *name) {
  if (number < 1) return 0;
  char suffix[64];
  int dated = number - MAX_RECOVERY_FILES;
  if (number == 1) {
    snprintf(suffix, sizeof suffix, "%s", kRecoverySuffix);
  } else if (dated < 1) {
    snprintf(suffix, sizeof suffix, "%s-%d", kRecoverySuffix, number);
  } else {
    int length = snprintf(suffix, sizeof suffix, "%s-%04d-%02d-%02d-%02d%02d%02d", kRecoverySuffix,
                          when->tm_year + 1900, when->tm_mon + 1, when->tm_mday, when->tm_hour,
                          when->tm_min, when->tm_sec);
    if (dated > 1) snprintf(suffix + length, sizeof suffix - length, "-%d", dated);
  }
  // Whatever the data file's name ends with, the recovery file is a catalogue: the Save As
  // dialog, korvalith-cdd and a DataCD line all know it by its extension.
  return NameBeside(dataFileName, suffix, kRecoveryExtension, name);
}

int SaveRecoveryCatalogue(char *name) {
  time_t now = time(NULL);
  struct tm when = *localtime(&now);
  for (int number = 1; number < INT_MAX; number++) {
    if (!MakeRecoveryFileName(number, &when, name)) {
      name[0] = '\0';
      NoteFileFailure(FILE_FAILURE_NAME_TOO_LONG);
      return 0;
    }
    // A name that is plainly taken costs no writing; one taken after this look is still
    // never replaced, since the file takes its name only where nothing holds it.
    if (FileExists(name)) continue;
    // The recovery file holds the same CDs as the data file would: it takes its attributes.
    SaveOutcome outcome = SaveRecordsAs(name, SaveOf(catalogue.slots, recordCount), SAVE_NEW_NAME,
                                        dataFileName, NULL);
    if (outcome != SAVE_NAME_TAKEN) return outcome == SAVE_DONE;
  }
  return 0;
}

namespace {

// The recovery name's last part in `folder`; 0 when that does not fit.
int MoveIntoFolder(const char *folder, char *name) {
  char moved[DATA_FILE_NAME_MAX];
  int length = snprintf(moved, sizeof moved, "%s%c%s", folder, FolderSeparator(),
                        name + PathLeafStart(name));
  if (length < 0 || static_cast<size_t>(length) >= sizeof moved) return 0;
  strcpy(name, moved);
  return 1;
}

}  // namespace

int FreeRecoveryFileName(const char *folder, char *name) {
  time_t now = time(NULL);
  struct tm when = *localtime(&now);
  for (int number = 1; number < INT_MAX; number++) {
    if (!MakeRecoveryFileName(number, &when, name)) break;
    if (folder != NULL && !MoveIntoFolder(folder, name)) break;
    if (!FileExists(name)) return 1;
  }
  name[0] = '\0';
  return 0;
}
