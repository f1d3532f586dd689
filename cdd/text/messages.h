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
// After a character that has no form in Windows-1252: " n'a pas d'équivalent en Windows-1252".
extern const char kNoCp1252Form[];
// Why no UTF-8 text could be read, natively (CONVERSION_NO_CONVERTER), the system at fault and
// not the text: "lecture impossible : le module de conversion de texte du système (iconv) ne
// s'ouvre pas" for the work "lecture".
std::string NoTextConverter(const char *work);

// "300 octets en Windows-1252, 255 au plus", for a text longer than a record's field holds.
std::string TextTooLong(size_t bytes);
// "le catalogue dépasserait 300 CD".
std::string CatalogueOverfull(void);
// "plus de 16 Mo", the input limit that no catalogue or table comes near.
std::string OverInputLimit(void);

#endif
