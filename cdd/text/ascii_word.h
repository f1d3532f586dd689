// Words that a user may type in any case: option values, "oui" and "non" in a CSV table.
#ifndef KORVALITH_CDD_ASCII_WORD_H
#define KORVALITH_CDD_ASCII_WORD_H

#include <string>

// True when the text is the word (lower-case ASCII) whatever the case of its letters.
bool IsWordInAnyCase(const std::string &text, const char *word);

#endif
