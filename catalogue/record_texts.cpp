#include "record_texts.h"

#include <string.h>

namespace {

typedef char CdText[CD_TEXT_MAX];

// The order must match RecordTextIndex; RecordText does not check its index against the range.
CdText CdRecord::*const kRecordTexts[CD_TEXT_COUNT] = {
    &CdRecord::name,         &CdRecord::description, &CdRecord::capacity,     &CdRecord::brand,
    &CdRecord::type,         &CdRecord::contents,    &CdRecord::borrowerName, &CdRecord::lenderName,
    &CdRecord::dateBorrowed, &CdRecord::dateLent,
};

}  // namespace

// memchr, not a loop of our own: every save cleans all 3,000 texts of a full catalogue, and
// every Delete's compaction copies them.
int TextLength(const char *text) {
  const char *end = static_cast<const char *>(memchr(text, '\0', CD_TEXT_MAX - 1));
  return end == NULL ? CD_TEXT_MAX - 1 : static_cast<int>(end - text);
}

void ZeroTextLeftovers(CdRecord *record) {
  for (int i = 0; i < CD_TEXT_COUNT; i++) {
    char *text = RecordText(record, i);
    int length = TextLength(text);
    // The length is at most 255, so at least one byte is zeroed: an unterminated text gets its
    // terminator here.
    memset(text + length, 0, CD_TEXT_MAX - length);
  }
}

void EndEveryText(CdRecord *record) {
  for (int i = 0; i < CD_TEXT_COUNT; i++) RecordText(record, i)[CD_TEXT_MAX - 1] = '\0';
}

char *RecordText(CdRecord *record, int index) { return record->*kRecordTexts[index]; }

const char *RecordText(const CdRecord *record, int index) { return record->*kRecordTexts[index]; }
