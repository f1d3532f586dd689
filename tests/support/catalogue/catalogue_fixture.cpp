/*
 * Builds CD records and their file images, and compares them, through two tables that give each
 * text field's name and byte offset. MakeRecord fills a CdRecord in memory while ImageBytes
 * appends the same layout to a string, so one can be checked against the other. The checking
 * functions return a message, or an empty string when they find nothing. StoreRecords and
 * FillWithJunk overwrite the global catalogue and recordCount, and FreeSlotProblem reads that same
 * catalogue.
 */
#include "catalogue_fixture.h"

#include <string.h>

#include <sstream>

namespace {

const char *const kTextNames[10] = {"name",         "description", "capacity",     "brand",
                                    "type",         "contents",    "borrowerName", "lenderName",
                                    "dateBorrowed", "dateLent"};
// Entry i is 8 + 256 * i, past the two 4-byte integers: borrowerName, index 6, starts at 8 + 1536
// = 1544. The order must match kTextNames.
const int kTextOffsets[10] = {8, 264, 520, 776, 1032, 1288, 1544, 1800, 2056, 2312};

char *TextField(CdRecord *record, int index) {
  return reinterpret_cast<char *>(record) + kTextOffsets[index];
}

const char *TextField(const CdRecord *record, int index) {
  return reinterpret_cast<const char *>(record) + kTextOffsets[index];
}

void PutText(char *field, const std::string &text, char filler) {
  // The filler goes in first, so the bytes after the terminator keep it and stand for leftovers.
  memset(field, filler, CD_TEXT_MAX);
  size_t length = text.size() < CD_TEXT_MAX ? text.size() : CD_TEXT_MAX;
  memcpy(field, text.data(), length);
  if (length < CD_TEXT_MAX) field[length] = '\0';
}

std::string FieldAt(size_t offset) {
  if (offset < 4) return "used";
  if (offset < 8) return "notMine";
  // Offset 300 gives (300 - 8) / 256 = 1 with remainder 36, reported as "description byte 36".
  int index = static_cast<int>((offset - 8) / CD_TEXT_MAX);
  std::ostringstream where;
  where << kTextNames[index] << " byte " << (offset - 8) % CD_TEXT_MAX;
  return where.str();
}

}  // namespace

RecordTextValues TextsFor(const std::string &seed) {
  RecordTextValues texts;
  for (int i = 0; i < 10; i++) texts[i] = seed + " " + kTextNames[i];
  return texts;
}

RecordTextValues SameText(const std::string &text) {
  RecordTextValues texts;
  texts.fill(text);
  return texts;
}

CdRecord MakeRecord(int used, int notMine, const RecordTextValues &texts, char filler) {
  CdRecord record;
  memset(&record, filler, sizeof record);
  record.used = used;
  record.notMine = notMine;
  for (int i = 0; i < 10; i++) PutText(TextField(&record, i), texts[i], filler);
  return record;
}

std::string LeftoverProblem(const CdRecord &record) {
  for (int i = 0; i < 10; i++) {
    const char *field = TextField(&record, i);
    const char *end = static_cast<const char *>(memchr(field, '\0', CD_TEXT_MAX));
    if (end == NULL) return std::string(kTextNames[i]) + " has no terminator";
    for (const char *c = end; c < field + CD_TEXT_MAX; c++) {
      if (*c != '\0') return FieldAt(c - reinterpret_cast<const char *>(&record)) + " is not zero";
    }
  }
  return "";
}

CdRecord WithCleanTexts(CdRecord record) {
  for (int i = 0; i < 10; i++) {
    char *field = TextField(&record, i);
    // Ending the field first keeps strlen inside it; a text that filled all 256 bytes is cut to
    // 255.
    field[CD_TEXT_MAX - 1] = '\0';
    size_t length = strlen(field);
    memset(field + length, 0, CD_TEXT_MAX - length);
  }
  return record;
}

CdRecord AsLoaded(CdRecord record) {
  record.used = 1;
  // Only the last byte changes, so leftovers after an earlier terminator survive, unlike in
  // WithCleanTexts.
  for (int i = 0; i < 10; i++) TextField(&record, i)[CD_TEXT_MAX - 1] = '\0';
  return record;
}

CdRecord AsSaved(CdRecord record) {
  record.used = 1;
  return WithCleanTexts(record);
}

std::string Int32Bytes(int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  std::string bytes;
  // Lowest byte first whatever the host's byte order: 300 is 0x12c and gives 2c 01 00 00.
  for (int i = 0; i < 4; i++) bytes += static_cast<char>((bits >> (8 * i)) & 0xff);
  return bytes;
}

std::string HeaderBytes(int32_t count, const std::string &tag, const std::string &version) {
  // With the default 8-byte tag and 4-byte version the count lands at offset 12 and the header is
  // 16 bytes long.
  return tag + version + Int32Bytes(count);
}

std::string ImageBytes(int32_t used, int32_t notMine, const RecordTextValues &texts, char filler) {
  std::string image = Int32Bytes(used) + Int32Bytes(notMine);
  for (int i = 0; i < 10; i++) {
    std::string field = texts[i].substr(0, CD_TEXT_MAX);
    // "abc" becomes 3 characters, a terminator and 252 fillers; a text cut at 256 gets no
    // terminator, which matches PutText.
    if (field.size() < CD_TEXT_MAX) field += '\0';
    field.resize(CD_TEXT_MAX, filler);
    image += field;
  }
  return image;
}

std::string RawBytes(const CdRecord &record) {
  return std::string(reinterpret_cast<const char *>(&record), sizeof record);
}

std::string DataFileBytes(const std::vector<CdRecord> &records) {
  std::string bytes = HeaderBytes(static_cast<int32_t>(records.size()));
  for (const CdRecord &record : records) bytes += RawBytes(record);
  return bytes;
}

std::string RecordDifference(const CdRecord &actual, const CdRecord &expected) {
  // Unsigned bytes make 0xff print as 255 rather than as a negative number.
  const unsigned char *a = reinterpret_cast<const unsigned char *>(&actual);
  const unsigned char *b = reinterpret_cast<const unsigned char *>(&expected);
  for (size_t offset = 0; offset < sizeof(CdRecord); offset++) {
    if (a[offset] == b[offset]) continue;
    std::ostringstream message;
    message << "differs at " << FieldAt(offset) << ": " << static_cast<int>(a[offset])
            << " instead of " << static_cast<int>(b[offset]);
    return message.str();
  }
  return "";
}

// Gathers every differing field instead of stopping at the first, and shows only the actual
// values.
std::string ContentDifference(const CdRecord &actual, const CdRecord &expected) {
  std::ostringstream message;
  if (actual.used != expected.used) message << "used " << actual.used << "; ";
  if (actual.notMine != expected.notMine) message << "notMine " << actual.notMine << "; ";
  for (int i = 0; i < 10; i++) {
    const char *a = TextField(&actual, i);
    const char *b = TextField(&expected, i);
    // The bound matters because a field may hold 256 characters with no terminator.
    if (strncmp(a, b, CD_TEXT_MAX) != 0) {
      message << kTextNames[i] << " \"" << std::string(a, strnlen(a, CD_TEXT_MAX)) << "\"; ";
    }
  }
  return message.str();
}

std::string FreeSlotProblem(int index) {
  CdRecord *slot = &catalogue.slots[index];
  std::ostringstream problem;
  if (slot->used != 0) problem << "used " << slot->used << "; ";
  if (slot->notMine != 0) problem << "notMine " << slot->notMine << "; ";
  for (int i = 0; i < 10; i++) {
    // An empty text needs only a leading zero, so bytes behind it are not looked at.
    if (TextField(slot, i)[0] != '\0') problem << kTextNames[i] << " not empty; ";
  }
  return problem.str();
}

void StoreRecords(const std::vector<CdRecord> &records) {
  // Clearing first keeps earlier contents out of the slots beyond the new records.
  ClearCatalogue(&catalogue);
  for (size_t i = 0; i < records.size(); i++) catalogue.slots[i] = records[i];
  recordCount = static_cast<int>(records.size());
}

void FillWithJunk(void) {
  // Leaves every text without a terminator and notMine at 0x6a6a6a6a; used is then set to 1 so
  // that all slots count as taken.
  memset(&catalogue, 'j', sizeof catalogue);
  for (int i = 0; i < MAX_CDS; i++) catalogue.slots[i].used = 1;
  recordCount = MAX_CDS;
}
