// The text of the data file, Windows-1252, and the UTF-8 of everything else: the conversions
// themselves are the platform's (cp1252_text.h), which fail rather than put a stand-in
// character in place of one they cannot carry over; here, what tells the user which character
// it was.
#ifndef KORVALITH_CDD_TEXT_CODEC_H
#define KORVALITH_CDD_TEXT_CODEC_H

#include <string>

#include "cp1252_text.h"

// In valid UTF-8 text, the first character that Windows-1252 has no form for: its code point
// and its place among the characters, from 1. False when every character has one.
bool FirstCharacterWithoutForm(const std::string &utf8, unsigned long *codePoint, size_t *position);

// "U+202F ESPACE FINE INSÉCABLE": the code point and, for the characters a French text is
// likely to hold, the character's French name.
std::string CharacterName(unsigned long codePoint);

// True for text in UTF-16, as Excel saves "Texte Unicode": it begins with the byte-order mark
// of either order (FF FE, FE FF), or a quarter or more of its first bytes are zeros, which no
// table in an 8-bit encoding holds.
bool LooksLikeUtf16(const std::string &bytes);

#endif
