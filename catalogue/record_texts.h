// The ten texts of a record by their place in record order (0 = name ... 9 = dateLent), for
// the routines that treat every text alike.
#ifndef KORVALITH_RECORD_TEXTS_H
#define KORVALITH_RECORD_TEXTS_H

#include "cd_record.h"

#define CD_TEXT_COUNT 10
static_assert(CD_RECORD_TEXTS_OFFSET + CD_TEXT_COUNT * CD_TEXT_MAX == CD_RECORD_SIZE,
              "the texts run to the end of the record image");

// The place of each text in record order.
enum RecordTextIndex {
  RECORD_TEXT_NAME,
  RECORD_TEXT_DESCRIPTION,
  RECORD_TEXT_CAPACITY,
  RECORD_TEXT_BRAND,
  RECORD_TEXT_TYPE,
  RECORD_TEXT_CONTENTS,
  RECORD_TEXT_BORROWER_NAME,
  RECORD_TEXT_LENDER_NAME,
  RECORD_TEXT_DATE_BORROWED,
  RECORD_TEXT_DATE_LENT
};

char *RecordText(CdRecord *record, int index);
const char *RecordText(const CdRecord *record, int index);

// Characters before the terminator, at most CD_TEXT_MAX - 1 (a text without one is taken as
// its first 255 characters).
int TextLength(const char *text);
// Ends every text of the record at its terminator, or at 255 characters when it has none, and
// zeroes every byte after it: the bytes after a terminator mean nothing to any reader, but
// they reach the data file, where they must not keep an earlier text.
void ZeroTextLeftovers(CdRecord *record);
// Ends every text of the record by its 256th byte at the latest, touching nothing else.
void EndEveryText(CdRecord *record);

#endif
