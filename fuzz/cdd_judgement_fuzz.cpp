// Any bytes as a data file for korvalith-cdd's judgement. What it takes must be, byte for
// byte, what the program's own load takes from the same file; its verdict must agree with its
// findings; and the file a repair would write (the records taken and the ones rescued) must
// be judged sound, without a remark, and hold those records, once saved as the program saves.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "catalogue.h"
#include "data_file.h"
#include "data_file_judgement.h"
#include "fuzz_support.h"
#include "record_texts.h"

namespace {

bool EveryTextEnds(const CdRecord &record) {
  for (int t = 0; t < CD_TEXT_COUNT; t++) {
    if (memchr(RecordText(&record, t), '\0', CD_TEXT_MAX) == NULL) return false;
  }
  return true;
}

// The file that a repair writes: these records saved as the program saves its table.
std::string SavedFile(const std::vector<CdRecord> &records) {
  ClearCatalogue(&catalogue);
  for (size_t i = 0; i < records.size(); i++) catalogue.slots[i] = records[i];
  recordCount = static_cast<int>(records.size());
  std::string path = FuzzFile("repaired.cdd");
  strcpy(dataFileName, path.c_str());
  Check(SaveCatalogue() == 1, "the repaired records are saved");
  return ReadBytes(path);
}

void CheckTakenAsTheLoadTakes(const uint8_t *data, size_t size, const DataFileJudgement &judged) {
  std::string path = FuzzFile("QZT.cdd");
  Check(path.size() < DATA_FILE_NAME_MAX, "the private folder's name fits a data file name");
  WriteBytes(path, data, size);
  strcpy(dataFileName, path.c_str());
  Check(LoadCatalogue() == 1, "a readable file is read");
  Check(judged.taken.size() == static_cast<size_t>(recordCount), "as many records as the load");
  for (int i = 0; i < recordCount; i++) {
    Check(memcmp(&judged.taken[i], &catalogue.slots[i], sizeof(CdRecord)) == 0,
          "each record as the load takes it", i);
  }
}

void CheckVerdict(const DataFileJudgement &judged) {
  Check(judged.kind == DATA_FILE_SOUND ? judged.findings.empty() : !judged.findings.empty(),
        "a file is sound exactly when nothing is found");
  Check(judged.taken.size() + judged.rescued.size() <= MAX_CDS, "no more than the table holds");
  Check(judged.kind != DATA_FILE_SOUND || judged.rescued.empty(),
        "a sound file has no whole record after its count");
}

void CheckRepairIsSound(const DataFileJudgement &judged) {
  std::vector<CdRecord> records = judged.taken;
  records.insert(records.end(), judged.rescued.begin(), judged.rescued.end());
  for (size_t i = 0; i < records.size(); i++) {
    Check(records[i].used == 1 && EveryTextEnds(records[i]),
          "a kept record is one that the program writes", static_cast<long long>(i));
    records[i].notMine = records[i].notMine != 0;
  }
  std::string repaired = SavedFile(records);
  DataFileJudgement again = JudgeDataFile(repaired, false);
  Check(again.kind == DATA_FILE_SOUND && again.notes.empty(), "a repaired file is sound, as is");
  Check(again.taken.size() == records.size(), "a repaired file keeps every record");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string bytes(reinterpret_cast<const char *>(data), size);
  DataFileJudgement judged = JudgeDataFile(bytes, false);
  CheckTakenAsTheLoadTakes(data, size, judged);
  CheckVerdict(judged);
  CheckRepairIsSound(judged);
  return 0;
}
