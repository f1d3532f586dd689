// A field of a CD that changed, as diff and edit show it.
#ifndef KORVALITH_CDD_FIELD_CHANGES_H
#define KORVALITH_CDD_FIELD_CHANGES_H

#include <string>

#include "catalogue.h"

// The French name of a field that a change names (a text, or kOwnershipField), in UTF-8.
const char *ChangeLabel(int field);

// "    Emprunteur : « Paul » -> « Luc »", with its line end; (vide) for an empty text.
std::string FieldChange(const CdRecord &old, const CdRecord &now, int field);

#endif
