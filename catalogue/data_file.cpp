#include "data_file.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <string>

#include "file_ops.h"
#include "file_save.h"
#include "platform.h"
#include "record_texts.h"

char dataFileName[DATA_FILE_NAME_MAX];

namespace {

const char kRecoverySuffix[] = "-recupere";
const char kRecoveryExtension[] = ".cdd";

// For the save, which writes a record at a time: a larger buffer than the C library's default
// spares the system some two hundred calls for a full catalogue. The load keeps the default,
// since its records come in one read straight into their slots: a buffer this large would
// first be filled with the front of them, which would then be copied over.
char streamBuffer[64 * 1024];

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
// whatever their count says; of those, the ones in use are written.
struct RecordsToSave {
  const CdRecord *records;
  int slots;
};

RecordsToSave SaveOf(const CdRecord *records, int count) { return {records, RecordsToTake(count)}; }

int InUse(const CdRecord &record) { return record.used == 1; }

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

int WriteHeader(FILE *stream, RecordsToSave save) {
  CatalogueFileHeader header = HeaderOf(save);
  return FileWrite(&header, sizeof header, stream) == sizeof header;
}

int WriteRecords(FILE *stream, RecordsToSave save) {
  CdRecord image;
  for (int i = 0; i < save.slots; i++) {
    if (!InUse(save.records[i])) continue;
    image = ImageOf(save.records[i]);
    if (FileWrite(&image, sizeof image, stream) != sizeof image) return 0;
  }
  return 1;
}

// Writes the whole file and makes sure it reached the disk; the stream is closed either way.
int WriteDataFile(FILE *stream, RecordsToSave save) {
  int written = WriteHeader(stream, save) && WriteRecords(stream, save) && FileFlushToDisk(stream);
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

// The new file is written beside the name, then given it; on any outcome but SAVE_DONE
// nothing of it remains.
SaveOutcome SaveRecordsAs(const char *name, RecordsToSave records, SaveForm form,
                          const char *model) {
  if (!IsFileName(name)) {
    NoteFileFailure(FILE_FAILURE_OTHER);
    return SAVE_FAILED;
  }
  FileSave save;
  if (!BeginFileSave(&save, name, form, SAVE_BINARY, model)) return SAVE_FAILED;
  setvbuf(save.stream, streamBuffer, _IOFBF, sizeof streamBuffer);
  if (!WriteDataFile(save.stream, records)) {
    AbandonFileSave(&save);
    return SAVE_FAILED;
  }
  return FinishFileSave(&save);
}

}  // namespace

// The old file stays as it was until the new one is complete on disk: a full disk or any
// other failure part-way must not cost the user the catalogue saved last time.
int SaveRecordsTo(const char *name, const CdRecord *records, int count) {
  // More than the table holds would be saved short, and that as a success.
  if (count < 0 || count > MAX_CDS) return 0;
  return SaveRecordsAs(name, SaveOf(records, count), SAVE_REPLACING, NULL) == SAVE_DONE;
}

int SaveCatalogueTo(const char *name) {
  // The window's count is trusted no further than the table: the slots it names are saved.
  int count = recordCount < 0 ? 0 : recordCount > MAX_CDS ? MAX_CDS : recordCount;
  return SaveRecordsTo(name, catalogue.slots, count);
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
    SaveOutcome outcome =
        SaveRecordsAs(name, SaveOf(catalogue.slots, recordCount), SAVE_NEW_NAME, dataFileName);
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
