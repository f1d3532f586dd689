#include "field_labels.h"

namespace {

// The labels beside the window's edit fields, with their accents.
const char *const kLabels[CD_TEXT_COUNT] = {
    "Nom du CD", "Description", "Capacit\xe9 en Mo", "Marque",         "Type",
    "Contenu",   "Emprunteur",  "Pr\xeateur",        "Emprunt\xe9 le", "Pr\xeat\xe9 le",
};

}  // namespace

const char *FieldLabel(int index) { return kLabels[index]; }

const char *OwnershipLabel(void) { return "\xc0 moi"; }
