// The in-memory catalogue: MAX_CDS record slots, of which the first recordCount are in use.
//
// Invariants kept by every operation and every caller:
// - the records in use fill slots 0 to recordCount - 1 without a gap; the others are free;
// - 0 <= recordCount <= MAX_CDS;
// - line i of the list box shows the name of slot i.
#ifndef KORVALITH_CATALOGUE_H
#define KORVALITH_CATALOGUE_H

#include "cd_record.h"

#define MAX_CDS 300
struct Catalogue {
  CdRecord slots[MAX_CDS];
};

extern Catalogue catalogue;
extern int recordCount;

// Makes every slot free and empty; recordCount is left alone. Returns 1.
int ClearCatalogue(Catalogue *table);
// Moves the records in use to the front, in their order, whole; every other slot ends free and
// empty. recordCount is left alone (the caller has already adjusted it). Returns 1.
int CompactCatalogue(Catalogue *table);

#endif
