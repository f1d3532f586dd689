// The words and message fragments that more than one command or format says, written once,
// with the limits they state taken from the constants that set them.
#ifndef KORVALITH_CDD_MESSAGES_H
#define KORVALITH_CDD_MESSAGES_H

#include <stddef.h>

#include <string>

// A CD's ownership in a table, as the export writes it and the import reads it.
extern const char kMineWord[];     // "oui"
extern const char kNotMineWord[];  // "non"
// The same in a listing: "à moi", "pas à moi".
const char *OwnershipPhrase(bool mine);

// The end of every refusal of an import: " ; rien n'a été importé".
extern const char kNothingImported[];
// The end of every refusal of a command that edits the catalogue: " ; rien n'a été changé".
extern const char kNothingChanged[];
// Why no UTF-8 text could be read, natively (CONVERSION_NO_CONVERTER), the system at fault and
// not the text: "lecture impossible : le module de conversion de texte du système (iconv) ne
// s'ouvre pas" for the work "lecture".
std::string NoTextConverter(const char *work);
// For a UTF-8 text with a character that Windows-1252 lacks, the first such character by its
// place and its name, as every message names one: ", caractère 5 : U+202F ESPACE FINE
// INSÉCABLE n'a pas d'équivalent en Windows-1252".
std::string WithoutCp1252Form(const std::string &utf8);

// "300 octets en Windows-1252, 255 au plus", for a text longer than a record's field holds.
std::string TextTooLong(size_t bytes);
// "le catalogue dépasserait 300 CD".
std::string CatalogueOverfull(void);
// "plus de 16 Mo", the input limit that no catalogue or table comes near.
std::string OverInputLimit(void);

#endif
