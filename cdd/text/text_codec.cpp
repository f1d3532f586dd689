/*
 * Finds and names the first character of a UTF-8 text that Windows-1252 cannot hold, and guesses
 * from a file's first bytes whether it is UTF-16. The search yields a code point, which
 * CharacterName then turns into words for a message.
 */
#include "text/text_codec.h"

#include <stdio.h>

#include <algorithm>

namespace {

// Enough of the start of a file to tell its encoding by.
const size_t kBytesLookedAt = 1024;

struct NamedCharacter {
  unsigned long codePoint;
  const char *name;
};

// Characters that French texts, word processors and spreadsheets put where Windows-1252 has
// none; LibreOffice's French autocorrection puts the first before ; : ! and ?.
const NamedCharacter kNames[] = {
    {0x202f, "ESPACE FINE INSÉCABLE"},
    {0x2009, "ESPACE FINE"},
    {0x2007, "ESPACE TABULAIRE"},
    {0x2002, "ESPACE DEMI-CADRATIN"},
    {0x2003, "ESPACE CADRATIN"},
    {0x200b, "ESPACE SANS CHASSE"},
    {0x2060, "GLUON DE MOTS"},
    {0xfeff, "ESPACE INSÉCABLE SANS CHASSE (INDICATEUR D'ORDRE DES OCTETS)"},
    {0x2010, "TRAIT D'UNION"},
    {0x2011, "TRAIT D'UNION INSÉCABLE"},
    {0x2212, "SIGNE MOINS"},
    {0x2032, "PRIME"},
    {0x2116, "SYMBOLE NUMÉRO"},
    {0x2192, "FLÈCHE VERS LA DROITE"},
    {0x2603, "BONHOMME DE NEIGE"},
    {0x2605, "ÉTOILE NOIRE"},
    {0x266a, "CROCHE"},
    {0x2713, "COCHE"},
};

}  // namespace

bool FirstCharacterWithoutForm(const std::string &utf8, unsigned long *codePoint,
                               size_t *position) {
  size_t at = 0;
  char byte;
  // The position counts characters while `at` counts bytes: in "été" followed by U+202F, the
  // position is 4 but the character starts at byte offset 5. An empty text leaves *codePoint
  // unwritten.
  for (*position = 1; at < utf8.size(); ++*position) {
    *codePoint = NextUtf8Character(utf8, &at);
    if (!Cp1252Byte(*codePoint, &byte)) return true;
  }
  return false;
}

std::string CharacterName(unsigned long codePoint) {
  char number[16];
  snprintf(number, sizeof number, "U+%04lX", codePoint);
  for (const NamedCharacter &named : kNames) {
    if (named.codePoint == codePoint) return std::string(number) + " " + named.name;
  }
  // A character missing from kNames is given by its number alone.
  return number;
}

bool LooksLikeUtf16(const std::string &bytes) {
  if (bytes.compare(0, 2, "\xff\xfe") == 0 || bytes.compare(0, 2, "\xfe\xff") == 0) return true;
  size_t looked = std::min(bytes.size(), kBytesLookedAt);
  size_t zeros = std::count(bytes.begin(), bytes.begin() + looked, '\0');
  // Of 1024 bytes looked at, 256 zeros are enough. ASCII characters in UTF-16 have one zero byte
  // in two. Without the first test, an empty text would pass, as 0 >= 0.
  return looked > 0 && zeros * 4 >= looked;
}
