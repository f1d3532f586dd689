// Reads any bytes as the catalogue's data file: the table must come out sound whatever the
// file holds, and saving it then reading it back must give the same records.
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

namespace fs = std::filesystem;

namespace {

const char *const kTextNames[10] = {"name",         "description", "capacity",     "brand",
                                    "type",         "contents",    "borrowerName", "lenderName",
                                    "dateBorrowed", "dateLent"};

// Records as loaded from the input, to hold against those read back after the save.
Catalogue firstLoad;
int firstCount;

void Fail(const char *what, int slot) {
  fprintf(stderr, "catalogue fuzz: %s (slot %d)\n", what, slot);
  abort();
}

const char *TextOf(const CdRecord *record, int index) {
  const char *texts[10] = {record->name,         record->description, record->capacity,
                           record->brand,        record->type,        record->contents,
                           record->borrowerName, record->lenderName,  record->dateBorrowed,
                           record->dateLent};
  return texts[index];
}

void RemovePrivateFolder(void);

// A folder of this process's own, so that parallel fuzzing jobs never share a data file.
const fs::path &PrivateFolder(void) {
  static fs::path folder;
  if (folder.empty()) {
    long long ticks =
        static_cast<long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    folder = fs::temp_directory_path() / ("korvalith-fuzz-" + std::to_string(ticks));
    if (!fs::create_directory(folder)) Fail("cannot make a private folder", -1);
    atexit(RemovePrivateFolder);
  }
  return folder;
}

void RemovePrivateFolder(void) {
  std::error_code ignored;
  fs::remove_all(PrivateFolder(), ignored);
}

void UseDataFile(const char *leaf) {
  std::string path = (PrivateFolder() / leaf).string();
  if (path.size() >= DATA_FILE_NAME_MAX) Fail("private folder name too long", -1);
  strcpy(dataFileName, path.c_str());
}

void WriteInput(const uint8_t *data, size_t size) {
  std::ofstream out(dataFileName, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
  if (!out) Fail("cannot write the input file", -1);
}

long long FileLength(const char *path) {
  std::error_code error;
  uintmax_t length = fs::file_size(path, error);
  return error ? -1 : static_cast<long long>(length);
}

void CheckTableIsSound(void) {
  if (recordCount < 0 || recordCount > MAX_CDS) Fail("recordCount out of range", recordCount);
  for (int i = 0; i < MAX_CDS; i++) {
    const CdRecord *slot = &catalogue.slots[i];
    int inUse = i < recordCount;
    if (inUse && slot->used != 1) Fail("record in use without used = 1", i);
    if (!inUse && (slot->used != 0 || slot->notMine != 0)) Fail("free slot not free", i);
    for (int t = 0; t < 10; t++) {
      const char *text = TextOf(slot, t);
      if (memchr(text, '\0', CD_TEXT_MAX) == NULL) Fail(kTextNames[t], i);
      if (!inUse && text[0] != '\0') Fail("free slot holds a text", i);
    }
  }
}

void Load(void) {
  ClearCatalogue(&catalogue);
  recordCount = 0;
  if (LoadCatalogue() != 1) Fail("a readable file was not read", -1);
  CheckTableIsSound();
}

void CheckRoundTrip(void) {
  UseDataFile("saved.cdd");
  if (SaveCatalogue() != 1) Fail("save failed", -1);
  if (FileLength(dataFileName) != 16 + 2568LL * recordCount) Fail("saved length", recordCount);
  Load();
  if (recordCount != firstCount) Fail("record count changed by the round trip", recordCount);
  for (int i = 0; i < recordCount; i++) {
    if (memcmp(&catalogue.slots[i], &firstLoad.slots[i], sizeof(CdRecord)) != 0) {
      Fail("record changed by the round trip", i);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  UseDataFile("input.cdd");
  WriteInput(data, size);
  Load();
  firstCount = recordCount;
  memcpy(firstLoad.slots, catalogue.slots, sizeof(CdRecord) * recordCount);
  CheckRoundTrip();
  return 0;
}
