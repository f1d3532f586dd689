// Any bytes as a data file for korvalith-cdd's judgement. What it takes must be, byte for
// byte, what the program's own load takes from the same file; its verdict must agree with its
// findings; and the file a repair would write (the records taken and the ones rescued) must
// be judged sound, without a remark, and hold those records.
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

bool HasNothingAfterTerminators(const CdRecord &record) {
  for (int t = 0; t < CD_TEXT_COUNT; t++) {
    const char *text = RecordText(&record, t);
    const char *end = static_cast<const char *>(memchr(text, '\0', CD_TEXT_MAX));
    if (end == NULL) return false;
    for (const char *c = end; c < text + CD_TEXT_MAX; c++) {
      if (*c != '\0') return false;
    }
  }
  return true;
}

// The data file as the program writes it, from the header's fields laid out by hand.
std::string DataFile(const std::vector<CdRecord> &records) {
  std::string bytes("[QZT]\0\0\0\x00\x00\x80\x3f", 12);
  uint32_t count = static_cast<uint32_t>(records.size());
  for (int i = 0; i < 4; i++) bytes += static_cast<char>(count >> (8 * i) & 0xff);
  for (const CdRecord &record : records) {
    bytes.append(reinterpret_cast<const char *>(&record), sizeof record);
  }
  return bytes;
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
    Check(records[i].used == 1 && HasNothingAfterTerminators(records[i]),
          "a kept record is one that the program writes", static_cast<long long>(i));
    records[i].notMine = records[i].notMine != 0;
  }
  std::string repaired = DataFile(records);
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
