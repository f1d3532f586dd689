// The fields of a CD as the editing commands take them from their options (--nom,
// --capacite...): each option's field, the texts checked as a record holds them, and what a
// change made to a CD.
#ifndef KORVALITH_CDD_CD_FIELDS_H
#define KORVALITH_CDD_CD_FIELDS_H

#include <string>
#include <vector>

#include "catalogue.h"
#include "formats/catalogue_changes.h"

struct FieldSetting {
  int field;           // a text in record order, or kOwnershipField (--a-moi)
  std::string value;   // as the command line gave it
  std::string option;  // the option that gave it, as messages name it: "--capacite"
};

// The field of an option as the option table names it ("capacite"); -1 for any other option.
int FieldOfOption(const std::string &option);

// Adds the option's setting, in the order given, when the value suits it (oui or non for
// --a-moi, in any case); false otherwise or for an option that sets no field.
bool TakeFieldSetting(const std::string &option, const std::string &value,
                      std::vector<FieldSetting> *settings);

// True when one of the settings is for `field`.
bool SetsField(const std::vector<FieldSetting> &settings, int field);

// Puts the settings on the record, a later setting of a field over an earlier one. 0, else the
// exit code after the message, which names the option and says why its text does not fit a
// record (as the import says it) and ends with `tail`; the record is then as it was.
int SetFields(const std::vector<FieldSetting> &settings, const std::string &tail, CdRecord *record);

// The fields that differ, one line each (UTF-8), as diff shows them (FieldChange).
std::string FieldChanges(const CdRecord &before, const CdRecord &after);
// The labels of the fields that differ, separated by commas: "Prêteur, Prêté le".
std::string ChangedLabels(const CdRecord &before, const CdRecord &after);

#endif
