// The ten texts of a record by their place in record order (0 = name ... 9 = dateLent), for
// the routines that treat every text alike.
#ifndef KORVALITH_RECORD_TEXTS_H
#define KORVALITH_RECORD_TEXTS_H

#include "catalogue.h"

#define CD_TEXT_COUNT 10

char *RecordText(CdRecord *record, int index);
const char *RecordText(const CdRecord *record, int index);

#endif
