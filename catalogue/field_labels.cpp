#include "field_labels.h"

namespace {

// The labels beside the window's edit fields, with their accents.
const char *const kLabels[CD_TEXT_COUNT] = {
    "Nom du CD", "Description", "Capacité en Mo", "Marque",      "Type",
    "Contenu",   "Emprunteur",  "Prêteur",        "Emprunté le", "Prêté le",
};

}  // namespace

const char *FieldLabel(int index) { return kLabels[index]; }

const char *OwnershipLabel(void) { return "À moi"; }
