#include "record_texts.h"

#include <string.h>

namespace {

typedef char CdText[CD_TEXT_MAX];

CdText CdRecord::*const kRecordTexts[CD_TEXT_COUNT] = {
    &CdRecord::name,         &CdRecord::description, &CdRecord::capacity,     &CdRecord::brand,
    &CdRecord::type,         &CdRecord::contents,    &CdRecord::borrowerName, &CdRecord::lenderName,
    &CdRecord::dateBorrowed, &CdRecord::dateLent,
};

}  // namespace

int TextLength(const char *text) {
  int length = 0;
  while (length < CD_TEXT_MAX - 1 && text[length] != '\0') length++;
  return length;
}

void ZeroTextLeftovers(CdRecord *record) {
  for (int i = 0; i < CD_TEXT_COUNT; i++) {
    char *text = RecordText(record, i);
    int length = TextLength(text);
    memset(text + length, 0, CD_TEXT_MAX - length);
  }
}

char *RecordText(CdRecord *record, int index) { return record->*kRecordTexts[index]; }

const char *RecordText(const CdRecord *record, int index) { return record->*kRecordTexts[index]; }
