#include "edit_fields.h"

#include <stddef.h>

namespace {

const size_t kEditFieldTextOffsets[EDIT_FIELD_COUNT] = {
    offsetof(CdRecord, name),         offsetof(CdRecord, description),
    offsetof(CdRecord, brand),        offsetof(CdRecord, type),
    offsetof(CdRecord, capacity),     offsetof(CdRecord, contents),
    offsetof(CdRecord, borrowerName), offsetof(CdRecord, lenderName),
    offsetof(CdRecord, dateBorrowed), offsetof(CdRecord, dateLent),
};

}  // namespace

char *EditFieldText(CdRecord *record, int field) {
  if (field < 0 || field >= EDIT_FIELD_COUNT) return NULL;
  return reinterpret_cast<char *>(record) + kEditFieldTextOffsets[field];
}
