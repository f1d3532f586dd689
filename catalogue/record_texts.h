// The ten texts of a record by their place in record order (0 = name ... 9 = dateLent), for
// the routines that treat every text alike.
#ifndef KORVALITH_RECORD_TEXTS_H
#define KORVALITH_RECORD_TEXTS_H

#include "catalogue.h"

#define CD_TEXT_COUNT 10

char *RecordText(CdRecord *record, int index);
const char *RecordText(const CdRecord *record, int index);

// Characters before the terminator, at most CD_TEXT_MAX - 1 (a text without one is taken as
// its first 255 characters).
int TextLength(const char *text);
// Ends every text of the record at its terminator, or at 255 characters when it has none, and
// zeroes every byte after it: the bytes after a terminator mean nothing to any reader, but
// they reach the data file, where they must not keep an earlier text.
void ZeroTextLeftovers(CdRecord *record);

#endif
