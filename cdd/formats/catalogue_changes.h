// What changed from one catalogue to another. Records have no identity of their own, so they
// are matched as a reader matches two lists: first the records that are the same whole, in
// order (the longest run of them common to both, in which a deletion in the middle of the table
// is one CD removed, not every CD after it changed), then the records left over, paired by
// their name in order; what stays unpaired was removed or added.
#ifndef KORVALITH_CDD_CATALOGUE_CHANGES_H
#define KORVALITH_CDD_CATALOGUE_CHANGES_H

#include <stddef.h>

#include <vector>

#include "catalogue.h"

// The ownership, after the ten texts in record order, among the fields that a change names.
const int kOwnershipField = 10;

// A CD of both catalogues by its name whose fields or place differ.
struct ChangedCd {
  size_t oldIndex, newIndex;  // from 0
  std::vector<int> fields;    // the texts in record order (0 to 9), then kOwnershipField; empty
                              // when only its place changed
};

struct CatalogueChanges {
  std::vector<size_t> removed;     // indexes in the old catalogue, in order
  std::vector<size_t> added;       // indexes in the new catalogue, in order
  std::vector<ChangedCd> changed;  // in the new catalogue's order; fields changed
  std::vector<ChangedCd> moved;    // the same, with no field changed: only the order
};

CatalogueChanges CompareCatalogues(const std::vector<CdRecord> &old,
                                   const std::vector<CdRecord> &now);

bool NoChange(const CatalogueChanges &changes);

// The fields in which two records differ: texts in record order, then kOwnershipField.
std::vector<int> ChangedFields(const CdRecord &old, const CdRecord &now);

// Whether two records hold the same CD: the same ten texts (up to their terminators) and the
// same ownership as the program shows it (any value but 0 is someone else's CD).
bool SameCd(const CdRecord &a, const CdRecord &b);

#endif
