// The ten edit fields of the main window, top to bottom, and the record text each one shows and
// stores. The screen order is not the record order: edit fields 2, 3 and 4 hold the brand, the
// type and the capacity.
#ifndef KORVALITH_EDIT_FIELDS_H
#define KORVALITH_EDIT_FIELDS_H

#include "catalogue.h"

#define EDIT_FIELD_COUNT 10

// The text of `record` paired with edit field `field` (0 = top); NULL outside 0 to 9.
char *EditFieldText(CdRecord *record, int field);

#endif
