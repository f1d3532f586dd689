#include "edit_fields.h"

#include <stddef.h>

#include "record_texts.h"

namespace {

// The record text index shown by each edit field, top to bottom: a permutation of 0 to 9.
const int kRecordTextOfEditField[EDIT_FIELD_COUNT] = {
    RECORD_TEXT_NAME,          RECORD_TEXT_DESCRIPTION, RECORD_TEXT_BRAND,
    RECORD_TEXT_TYPE,          RECORD_TEXT_CAPACITY,    RECORD_TEXT_CONTENTS,
    RECORD_TEXT_BORROWER_NAME, RECORD_TEXT_LENDER_NAME, RECORD_TEXT_DATE_BORROWED,
    RECORD_TEXT_DATE_LENT,
};

}  // namespace

char *EditFieldText(CdRecord *record, int field) {
  if (field < 0 || field >= EDIT_FIELD_COUNT) return NULL;
  return RecordText(record, kRecordTextOfEditField[field]);
}
