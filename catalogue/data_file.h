// The catalogue's data file: a 16-byte header, then `count` record images of 2568 bytes.
#ifndef KORVALITH_DATA_FILE_H
#define KORVALITH_DATA_FILE_H

#include <stddef.h>
#include <time.h>

#include <string>

#include "catalogue.h"

#define DATA_FILE_NAME_MAX 256
// How many recovery files beside one data file are numbered; the later ones carry the date.
#define MAX_RECOVERY_FILES 99

struct CatalogueFileHeader {
  char tag[8];    // "[QZT]", NUL, two zero bytes
  float version;  // 1.0: bytes 00 00 80 3F
  int count;      // number of record images that follow
};

static_assert(sizeof(CatalogueFileHeader) == 16, "the data file header is 16 bytes");
static_assert(sizeof(float) == 4, "the header holds a single-precision version");

// The file's layout, for a reader of its bytes (korvalith-cdd judges a file from them); the
// record images are laid out as catalogue.h says (CD_RECORD_...).
#define DATA_FILE_HEADER_SIZE sizeof(CatalogueFileHeader)
#define DATA_FILE_TAG_OFFSET offsetof(CatalogueFileHeader, tag)
#define DATA_FILE_VERSION_OFFSET offsetof(CatalogueFileHeader, version)
#define DATA_FILE_COUNT_OFFSET offsetof(CatalogueFileHeader, count)
static_assert(DATA_FILE_TAG_OFFSET == 0, "data file header layout");
static_assert(DATA_FILE_VERSION_OFFSET == 8, "data file header layout");
static_assert(DATA_FILE_COUNT_OFFSET == 12, "data file header layout");

// The tag and the version as the program writes them: the tag's text, then zeros to its eight
// bytes; the version 1.0 as a little-endian single-precision float, whatever the machine.
#define DATA_FILE_TAG_TEXT "[QZT]"
const char kDataFileTag[sizeof(CatalogueFileHeader::tag)] = DATA_FILE_TAG_TEXT;
const unsigned char kDataFileVersionBytes[sizeof(float)] = {0x00, 0x00, 0x80, 0x3f};
// The tag's text without the zeros: all that a header cut short may still show.
#define DATA_FILE_TAG_TEXT_LENGTH (sizeof DATA_FILE_TAG_TEXT - 1)

// Name of the data file, handed to the file functions unchanged (relative to the current
// folder unless it says otherwise). At most 255 characters.
extern char dataFileName[DATA_FILE_NAME_MAX];

// Fills catalogue and recordCount from the file named by dataFileName. Nothing that the table
// held before survives, whatever the caller did: the records read fill the front of the table
// and every other slot is cleared (on a failure, the whole table), each byte written once.
// Damaged files are taken as far as they are sound: at most MAX_CDS records, only records
// read whole, each with used = 1 and every text terminated within its 256 bytes; recordCount
// is the number taken. Returns 1 when the file was read or no such file exists, 0 when a
// file of that name exists but could not be opened or read (the table is then left empty,
// and the file must not be replaced unread).
int LoadCatalogue(void);

// Writes catalogue and recordCount to the file named by dataFileName without ever leaving a
// damaged file: the new file is written beside the old one, flushed to disk, then put in its
// place in one step (file_save.h: through a link, the file that it names; with the old file's
// permissions). Returns 1 on success; 0 when any step failed, in which case the old file is
// left as it was and no temporary file remains, and LastFileFailure (file_ops.h) says why.
int SaveCatalogue(void);
// The same, into the file of that name (at most 255 characters) instead of dataFileName.
int SaveCatalogueTo(const char *name);
// The same with records of the caller's instead of the catalogue's: of the `count` of them,
// those in use (used 1), each written with zeros after its texts' terminators, into the file of
// that name. 0, with nothing written, for a count beyond MAX_CDS. catalogue, recordCount and
// dataFileName are left alone; records may be NULL when count is 0.
int SaveRecordsTo(const char *name, const CdRecord *records, int count);

// The bytes of the data file in place as a caller read them, for a save that keeps a version.
struct BytesInPlace {
  const void *bytes;  // NULL when there was no file
  size_t size;
};

// SaveRecordsTo, keeping the file in place as a version first (versions.h) when its bytes
// differ from those that the save writes. The version is written while the new file goes to the
// disk, and takes its name once that file is whole there, just before it takes the place: a save
// that fails before keeps nothing. A save that fails after, when the new file cannot take the
// place, has kept it, and the same bytes are not kept again when it is tried again in this
// process. `inPlace` gives the file's bytes as the caller read them while holding its lock (so
// that they are still those in place); NULL has them read now. A version that cannot be kept
// changes nothing of the save: the records are saved all the same, and the next save tries
// again. The path of the version kept goes to versionKept (versionKeptSize bytes; versionKept
// may be NULL), empty when none was.
int SaveRecordsKeepingVersion(const char *name, const CdRecord *records, int count,
                              const BytesInPlace *inPlace, char *versionKept,
                              size_t versionKeptSize);
// The same with the bytes of a whole data file instead of records, written as they are: a
// version put back byte for byte, a damaged one's included.
int SaveBytesKeepingVersion(const char *name, const std::string &bytes, const BytesInPlace *inPlace,
                            char *versionKept, size_t versionKeptSize);
// The same with the catalogue's table, as SaveCatalogueTo saves it, into the file of that name:
// the exit save of the program.
int SaveCatalogueKeepingVersion(const char *name);
// Tells the saves that keep a version that the file now in place at name is kept already, as
// the version at `version` (a damaged original kept before the exit save): the next of them
// that finds those very bytes there keeps no second version of them, and names that one.
void NoteVersionKept(const char *name, const char *version);

// The bytes that SaveRecordsTo writes for these records, made in memory: to tell whether a
// file holds them already.
std::string DataFileImage(const CdRecord *records, int count);
// The same for the catalogue's table, as SaveCatalogue writes it.
std::string CatalogueImage(void);

// The name made of `path` without its extension, then `suffix` and `extension`: "QZT.cdd",
// "-recupere" and ".cdd" give "QZT-recupere.cdd", beside the file. Writes it into name
// (DATA_FILE_NAME_MAX bytes); 0 when it does not fit in 255 characters or path is empty.
int NameBeside(const char *path, const char *suffix, const char *extension, char *name);

// The number-th name (from 1) of a recovery file beside the data file, for the CDs of a run
// whose data file could not be read: "QZT.cdd" gives "QZT-recupere.cdd", then
// "QZT-recupere-2.cdd" up to "QZT-recupere-99.cdd"; after those, the date and time of `when`
// ("QZT-recupere-2026-12-21-093015.cdd"), then the same with a number after it
// ("QZT-recupere-2026-12-21-093015-2.cdd", ...), so that the names never run out. The name
// always ends in ".cdd", in the place of the data file's own extension if it has one
// ("notes.txt" gives "notes-recupere.cdd"). Writes it into name (DATA_FILE_NAME_MAX bytes); 0
// when it does not fit in 255 characters or the data file has no name.
int MakeRecoveryFileName(int number, const struct tm *when, char *name);

// Saves the catalogue into a new file beside the data file under the first of those names
// that is free at the moment the file is made; nothing that exists is ever replaced, a file
// made meanwhile by another program included. The name used (or last tried) goes to name
// (DATA_FILE_NAME_MAX bytes; empty when no name fits). 1 when saved; 0 when the file could not
// be made or written (LastFileFailure says why), in which case nothing of it remains.
int SaveRecoveryCatalogue(char *name);

// The first of the recovery names that nothing holds at this moment: beside the data file, or
// with its last part in `folder` when that is not NULL. Writes it into name
// (DATA_FILE_NAME_MAX bytes); 0, name empty, when none fits.
int FreeRecoveryFileName(const char *folder, char *name);

#endif
