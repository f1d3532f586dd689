// Letters typed as a base letter and a combining mark (e and U+0308, as some keyboards, macOS
// file names and pasted texts give them) in the one form that Windows-1252, and so the
// catalogue, has for them: Unicode's composed form (NFC) for the letters of the code page.
#ifndef KORVALITH_CDD_COMPOSED_FORM_H
#define KORVALITH_CDD_COMPOSED_FORM_H

#include <string>

// The UTF-8 text with each base letter and the combining mark after it made one letter when
// Windows-1252 has that letter ("Noe\u0308l" is "Noël"); every other character as it is. Bytes
// that are no UTF-8 come back unchanged.
std::string ComposedForm(const std::string &utf8);

#endif
