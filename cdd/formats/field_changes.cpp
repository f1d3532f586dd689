/*
 * Words one field of a CD, before and after, as a line of French text.
 */
#include "formats/field_changes.h"

#include "field_labels.h"
#include "formats/catalogue_changes.h"
#include "text/listing_rows.h"
#include "text/messages.h"
#include "text/standard_streams.h"

namespace {

// « Paul », or (vide) for an empty text.
std::string FieldValue(const CdRecord &record, int field) {
  // Ownership is the notMine flag, not a text, so it is caught before RecordString is asked.
  std::string value = field == kOwnershipField ? (record.notMine == 0 ? kMineWord : kNotMineWord)
                                               : SaidData(RecordString(record, field));
  return value.empty() ? "(vide)" : "« " + value + " »";
}

}  // namespace

const char *ChangeLabel(int field) {
  return field == kOwnershipField ? OwnershipLabel() : FieldLabel(field);
}

// Nothing is compared here: equal values still give a line, so callers choose the fields.
std::string FieldChange(const CdRecord &old, const CdRecord &now, int field) {
  return std::string("    ") + ChangeLabel(field) + " : " + FieldValue(old, field) + " -> " +
         FieldValue(now, field) + "\n";
}
