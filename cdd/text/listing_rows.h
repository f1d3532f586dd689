// A CD as `list` shows it, for every command that shows CDs the same way.
#ifndef KORVALITH_CDD_LISTING_ROWS_H
#define KORVALITH_CDD_LISTING_ROWS_H

#include <stddef.h>

#include <string>

#include "catalogue.h"
#include "text/text_table.h"

// Text `index` of the record (record order, see record_texts.h), in Windows-1252.
std::string RecordString(const CdRecord &record, int index);

// The cells of the CD at `index` (from 0): its number, its name, "à moi" or "pas à moi", and
// the loan that applies to it ("prêté à Paul le 12/03/2024"), shown as UTF-8.
Utf8Row ListRow(const CdRecord &record, size_t index);

#endif
