// The text of the data file, Windows-1252, and the UTF-8 of everything else: the conversions
// themselves are the platform's (cp1252_text.h), which fail rather than put a stand-in
// character in place of one they cannot carry over; here, what tells the user which character
// it was.
#ifndef KORVALITH_CDD_TEXT_CODEC_H
#define KORVALITH_CDD_TEXT_CODEC_H

#include <string>

#include "cp1252_text.h"

// In valid UTF-8 text, the first character that Windows-1252 has no form for: its code point,
// its place among the characters, from 1, and when `character` is given its own bytes, to show
// it as it is. False when every character has one (*character is then empty).
bool FirstCharacterWithoutForm(const std::string &utf8, unsigned long *codePoint, size_t *position,
                               std::string *character = NULL);

// "U+202F ESPACE FINE INSÉCABLE": the code point and, for the characters a French text is
// likely to hold, the character's French name.
std::string CharacterName(unsigned long codePoint);

#endif
