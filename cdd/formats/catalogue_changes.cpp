#include "formats/catalogue_changes.h"

#include <string.h>

#include <algorithm>

#include "record_texts.h"

namespace {

size_t TextSize(const char *text) { return strnlen(text, CD_TEXT_MAX); }

bool SameText(const CdRecord &a, const CdRecord &b, int index) {
  const char *first = RecordText(&a, index);
  const char *second = RecordText(&b, index);
  size_t size = TextSize(first);
  return size == TextSize(second) && memcmp(first, second, size) == 0;
}

bool Mine(const CdRecord &record) { return record.notMine == 0; }

// Which records of each side belong to a longest common run of same CDs, found by the usual
// table of the lengths of the common runs of every pair of endings; a catalogue holds few
// enough records for the whole table.
void MatchSameCds(const std::vector<CdRecord> &old, const std::vector<CdRecord> &now,
                  std::vector<bool> *oldMatched, std::vector<bool> *newMatched) {
  size_t rows = old.size(), columns = now.size();
  std::vector<unsigned short> lengths((rows + 1) * (columns + 1), 0);
  auto at = [columns](size_t i, size_t j) { return i * (columns + 1) + j; };
  for (size_t i = rows; i-- > 0;) {
    for (size_t j = columns; j-- > 0;) {
      lengths[at(i, j)] = SameCd(old[i], now[j])
                              ? lengths[at(i + 1, j + 1)] + 1
                              : std::max(lengths[at(i + 1, j)], lengths[at(i, j + 1)]);
    }
  }
  oldMatched->assign(rows, false);
  newMatched->assign(columns, false);
  for (size_t i = 0, j = 0; i < rows && j < columns;) {
    if (SameCd(old[i], now[j])) {
      (*oldMatched)[i++] = true;
      (*newMatched)[j++] = true;
    } else if (lengths[at(i + 1, j)] >= lengths[at(i, j + 1)]) {
      i++;
    } else {
      j++;
    }
  }
}

bool SameName(const CdRecord &a, const CdRecord &b) { return SameText(a, b, RECORD_TEXT_NAME); }

}  // namespace

std::vector<int> ChangedFields(const CdRecord &old, const CdRecord &now) {
  std::vector<int> fields;
  for (int i = 0; i < CD_TEXT_COUNT; i++) {
    if (!SameText(old, now, i)) fields.push_back(i);
  }
  if (Mine(old) != Mine(now)) fields.push_back(kOwnershipField);
  return fields;
}

bool SameCd(const CdRecord &a, const CdRecord &b) {
  for (int i = 0; i < CD_TEXT_COUNT; i++) {
    if (!SameText(a, b, i)) return false;
  }
  return Mine(a) == Mine(b);
}

bool NoChange(const CatalogueChanges &changes) {
  return changes.removed.empty() && changes.added.empty() && changes.changed.empty() &&
         changes.moved.empty();
}

// Of the records left over, the k-th of a name in the old catalogue goes with the k-th of that
// name in the new one.
CatalogueChanges CompareCatalogues(const std::vector<CdRecord> &old,
                                   const std::vector<CdRecord> &now) {
  std::vector<bool> oldTaken, newTaken;
  MatchSameCds(old, now, &oldTaken, &newTaken);
  CatalogueChanges changes;
  std::vector<ChangedCd> paired;
  for (size_t i = 0; i < old.size(); i++) {
    if (oldTaken[i]) continue;
    size_t j = 0;
    while (j < now.size() && (newTaken[j] || !SameName(old[i], now[j]))) j++;
    if (j == now.size()) {
      changes.removed.push_back(i);
      continue;
    }
    newTaken[j] = true;
    paired.push_back({i, j, ChangedFields(old[i], now[j])});
  }
  for (size_t j = 0; j < now.size(); j++) {
    if (!newTaken[j]) changes.added.push_back(j);
  }
  std::sort(paired.begin(), paired.end(),
            [](const ChangedCd &a, const ChangedCd &b) { return a.newIndex < b.newIndex; });
  for (const ChangedCd &cd : paired) {
    (cd.fields.empty() ? changes.moved : changes.changed).push_back(cd);
  }
  return changes;
}
