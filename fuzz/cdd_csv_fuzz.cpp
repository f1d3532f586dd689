// Any bytes as a CSV file for korvalith-cdd. The first byte picks the separator and the
// encoding, the rest is the file. Whatever the reader accepts, written again, must read back
// as the same rows; a fault must name a row and a column. Whatever the import takes must give
// the same records once exported and imported again.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "formats/catalogue_csv.h"
#include "formats/csv.h"
#include "fuzz_support.h"

namespace {

const char kSeparators[] = {';', ',', '\t'};

CsvFormat FormatOf(uint8_t choice) {
  CsvFormat format;
  format.separator = kSeparators[choice % sizeof kSeparators];
  format.encoding = (choice / sizeof kSeparators) % 2 ? CSV_ENCODING_CP1252 : CSV_ENCODING_UTF8;
  return format;
}

void CheckRowsRoundTrip(const std::string &bytes, char separator) {
  std::vector<CsvRow> rows, again;
  CsvError error;
  if (!ReadCsv(bytes, separator, &rows, &error)) {
    Check(error.fault != CSV_FAULT_NONE && error.row >= 1 && error.column >= 1,
          "a refusal names its fault, row and column");
    return;
  }
  for (const CsvRow &row : rows) Check(!row.empty(), "every row read has a field");
  Check(ReadCsv(WriteCsv(rows, separator), separator, &again, &error),
        "what the writer makes is read");
  Check(again == rows, "the rows read back are the rows written");
}

void CheckRecordsRoundTrip(const std::string &bytes, CsvFormat format) {
  std::vector<CdRecord> records, again;
  std::string csv, problem;
  if (!CsvToRecords(bytes, format, MAX_CDS, &records, &problem)) {
    Check(!problem.empty(), "a refused import says why");
    return;
  }
  Check(records.size() <= MAX_CDS, "no more records than the catalogue holds");
  Check(CatalogueToCsv(records, format, &csv, &problem), "what was imported can be exported");
  Check(CsvToRecords(csv, format, MAX_CDS, &again, &problem), "what was exported is imported");
  Check(again.size() == records.size(), "as many records come back");
  for (size_t i = 0; i < records.size(); i++) {
    Check(memcmp(&again[i], &records[i], sizeof(CdRecord)) == 0, "each record comes back whole");
    Check(records[i].used == 1 && (records[i].notMine == 0 || records[i].notMine == 1),
          "an imported record is one that the program writes");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  CsvFormat format = FormatOf(data[0]);
  std::string bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
  CheckRowsRoundTrip(bytes, format.separator);
  CheckRecordsRoundTrip(bytes, format);
  return 0;
}
