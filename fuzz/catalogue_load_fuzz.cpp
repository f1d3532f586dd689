// Reads any bytes as the catalogue's data file: the table must come out sound whatever the
// file holds, and saving it then reading it back must give the same records, with nothing left
// after any text's terminator.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "catalogue.h"
#include "data_file.h"
#include "fuzz_support.h"

namespace fs = std::filesystem;

namespace {

// Same order as the array in TextOf, since one index serves both; a failed check on a text reports
// its name from here.
const char *const kTextNames[10] = {"name",         "description", "capacity",     "brand",
                                    "type",         "contents",    "borrowerName", "lenderName",
                                    "dateBorrowed", "dateLent"};

// Records as loaded from the input, to hold against those read back after the save.
Catalogue firstLoad;
// Kept apart from recordCount, which Load resets and fills again during the round trip.
int firstCount;

// `index` must be 0 to 9; it is not checked here.
const char *TextOf(const CdRecord *record, int index) {
  const char *texts[10] = {record->name,         record->description, record->capacity,
                           record->brand,        record->type,        record->contents,
                           record->borrowerName, record->lenderName,  record->dateBorrowed,
                           record->dateLent};
  return texts[index];
}

// Selects the file that the next load or save works on. The length is checked before strcpy, and
// the strict comparison leaves a place for the terminator.
void UseDataFile(const char *leaf) {
  std::string path = FuzzFile(leaf);
  Check(path.size() < DATA_FILE_NAME_MAX, "the private folder's name fits a data file name");
  strcpy(dataFileName, path.c_str());
}

// The -1 of a failure can never equal an expected length, which is at least 16.
long long FileLength(const char *path) {
  std::error_code error;
  uintmax_t length = fs::file_size(path, error);
  return error ? -1 : static_cast<long long>(length);
}

// Needs a terminator within CD_TEXT_MAX, because strlen has no bound; CheckTableIsSound looks for
// it beforehand.
bool ZerosAfterTerminator(const char *text) {
  size_t length = strlen(text);
  for (size_t i = length; i < CD_TEXT_MAX; i++) {
    if (text[i] != '\0') return false;
  }
  return true;
}

// Walks every slot, not just those in use, so that a load leaving remains past recordCount is
// noticed too.
void CheckTableIsSound(void) {
  Check(recordCount >= 0 && recordCount <= MAX_CDS, "recordCount within 0 to 300", recordCount);
  for (int i = 0; i < MAX_CDS; i++) {
    const CdRecord *slot = &catalogue.slots[i];
    int inUse = i < recordCount;
    Check(!inUse || slot->used == 1, "a record in use has used = 1", i);
    Check(inUse || (slot->used == 0 && slot->notMine == 0), "a free slot is free", i);
    for (int t = 0; t < 10; t++) {
      const char *text = TextOf(slot, t);
      Check(memchr(text, '\0', CD_TEXT_MAX) != NULL, kTextNames[t], i);  // terminated
      Check(inUse || text[0] == '\0', "a free slot holds no text", i);
    }
  }
}

void Load(void) {
  // Emptied first, so that records of the previous load cannot pass for ones just read.
  ClearCatalogue(&catalogue);
  recordCount = 0;
  Check(LoadCatalogue() == 1, "a readable file is read");
  CheckTableIsSound();
}

// Needs firstLoad and firstCount filled and the table still as the first load left it.
void CheckRoundTrip(void) {
  UseDataFile("saved.cdd");
  Check(SaveCatalogue() == 1, "the save succeeds");
  // A header of 16 bytes and 2568 for each record: two records make 5152.
  Check(FileLength(dataFileName) == 16 + 2568LL * recordCount, "the saved length", recordCount);
  Load();
  Check(recordCount == firstCount, "the round trip keeps the record count", recordCount);
  for (int i = 0; i < recordCount; i++) {
    const CdRecord *saved = &catalogue.slots[i];
    const CdRecord *first = &firstLoad.slots[i];
    Check(saved->used == first->used && saved->notMine == first->notMine,
          "the round trip keeps every record's integers", i);
    for (int t = 0; t < 10; t++) {
      // strcmp stops at the terminator, so whatever the first load holds after it does not count
      // as a difference; the next check covers those bytes in the reloaded record.
      Check(strcmp(TextOf(saved, t), TextOf(first, t)) == 0, kTextNames[t], i);
      Check(ZerosAfterTerminator(TextOf(saved, t)), "the save leaves nothing after a terminator",
            i);
    }
  }
}

}  // namespace

// Runs once for each input; the table and firstLoad are globals that stay from one run to the
// next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  UseDataFile("input.cdd");
  WriteBytes(dataFileName, data, size);
  Load();
  firstCount = recordCount;
  // Load has already checked that recordCount is within range, which bounds this copy. Slots past
  // it may still hold an earlier input's records, so comparisons must stop at firstCount.
  memcpy(firstLoad.slots, catalogue.slots, sizeof(CdRecord) * recordCount);
  CheckRoundTrip();
  return 0;
}
