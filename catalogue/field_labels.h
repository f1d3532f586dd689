// The French names of a record's ten texts, as the reports and the CSV header give them.
#ifndef KORVALITH_FIELD_LABELS_H
#define KORVALITH_FIELD_LABELS_H

#include "record_texts.h"

// The name of text `index` in record order (0 = name ... 9 = dateLent), in UTF-8.
const char *FieldLabel(int index);
// The name of the column that says whether the CD is the user's own.
const char *OwnershipLabel(void);

#endif
