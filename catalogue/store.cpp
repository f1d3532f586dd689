#include <string.h>

#include "catalogue.h"
#include "record_texts.h"

Catalogue catalogue;
int recordCount;

namespace {

typedef char CdText[CD_TEXT_MAX];

CdText CdRecord::*const recordTexts[CD_TEXT_COUNT] = {
    &CdRecord::name,         &CdRecord::description, &CdRecord::capacity,     &CdRecord::brand,
    &CdRecord::type,         &CdRecord::contents,    &CdRecord::borrowerName, &CdRecord::lenderName,
    &CdRecord::dateBorrowed, &CdRecord::dateLent,
};

// A whole table is 770 KB, more than a thread's stack holds on some systems, so the
// compaction works in this one.
Catalogue compactionTable;

// Zeroed whole, not text by text: the bytes after a terminator reach the data file, and a
// deleted CD's names must not live on there.
void ClearRecord(CdRecord *record) { memset(record, 0, sizeof *record); }

// Copies a text as a string into a zeroed field; one that lacks its terminator is cut to 255
// characters rather than read past its buffer.
void CopyText(char *to, const char *from) { memcpy(to, from, TextLength(from)); }

// The copy carries nothing of what the destination held before.
void CopyRecord(CdRecord *to, const CdRecord *from) {
  ClearRecord(to);
  to->used = from->used;
  to->notMine = from->notMine;
  for (int i = 0; i < CD_TEXT_COUNT; i++) CopyText(RecordText(to, i), RecordText(from, i));
}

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

char *RecordText(CdRecord *record, int index) { return record->*recordTexts[index]; }

const char *RecordText(const CdRecord *record, int index) { return record->*recordTexts[index]; }

int ClearCatalogue(Catalogue *table) {
  for (int i = 0; i < MAX_CDS; i++) ClearRecord(&table->slots[i]);
  return 1;
}

int CompactCatalogue(Catalogue *table) {
  ClearCatalogue(&compactionTable);
  for (int i = 0; i < MAX_CDS; i++) CopyRecord(&compactionTable.slots[i], &table->slots[i]);
  ClearCatalogue(table);
  int destination = 0;
  for (int i = 0; i < MAX_CDS; i++) {
    if (compactionTable.slots[i].used != 1) continue;
    CopyRecord(&table->slots[destination], &compactionTable.slots[i]);
    destination++;
  }
  return 1;
}
