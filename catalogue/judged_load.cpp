#include "judged_load.h"

#include <string.h>

#include "data_file.h"
#include "file_bytes.h"

JudgedLoad startupLoad;

namespace {

LoadedFileKind KindOf(const DataFileJudgement &judgement) {
  switch (judgement.kind) {
    case DATA_FILE_SOUND:
      return LOADED_SOUND;
    case DATA_FILE_DAMAGED:
      return LOADED_DAMAGED;
    case DATA_FILE_FOREIGN:
      break;
  }
  return LOADED_FOREIGN;
}

// The records taken fill the front of the table and every other slot is cleared.
void FillTable(const std::vector<CdRecord> &records) {
  size_t count = records.size() > MAX_CDS ? MAX_CDS : records.size();
  if (count > 0) memcpy(catalogue.slots, records.data(), count * sizeof(CdRecord));
  memset(&catalogue.slots[count], 0, (MAX_CDS - count) * sizeof(CdRecord));
  recordCount = static_cast<int>(count);
}

}  // namespace

BytesRead ReadDataFileBytes(const char *name, std::string *bytes, bool *tooLong) {
  // A name that is not a string names no file, but nothing shows that none exists either.
  if (memchr(name, '\0', DATA_FILE_NAME_MAX) == NULL) {
    bytes->clear();
    *tooLong = false;
    return BYTES_UNREADABLE;
  }
  return ReadFileUpTo(name, kDataFileReadLimit, bytes, tooLong);
}

JudgedLoad LoadJudgedCatalogue(void) {
  JudgedLoad load = {LOADED_SOUND, 0, 0, ""};
  std::string bytes;
  bool tooLong = false;
  BytesRead read = ReadDataFileBytes(dataFileName, &bytes, &tooLong);
  DataFileJudgement judgement = {};
  if (read == BYTES_READ) {
    judgement = JudgeDataFile(bytes, tooLong);
    load.kind = KindOf(judgement);
  } else if (read == BYTES_UNREADABLE) {
    load.kind = LOADED_UNREAD;
  }
  // Whatever the count of a file that is no catalogue makes of its bytes, they are no CDs.
  if (load.kind == LOADED_SOUND || load.kind == LOADED_DAMAGED) {
    FillTable(judgement.taken);
    load.rescued = static_cast<int>(judgement.rescued.size());
  } else {
    FillTable(std::vector<CdRecord>());
  }
  load.taken = recordCount;
  load.loadedImage = CatalogueImage();
  return load;
}

int FileHoldsCatalogue(const char *name) {
  std::string bytes;
  bool tooLong = false;
  return ReadDataFileBytes(name, &bytes, &tooLong) == BYTES_READ && !tooLong &&
         bytes == CatalogueImage();
}
