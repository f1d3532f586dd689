/*
 * Compares lengths first, then bytes, lower-casing only the text's ASCII letters, so a `word`
 * containing capitals never matches.
 */
#include "text/ascii_word.h"

#include <string.h>

bool IsWordInAnyCase(const std::string &text, const char *word) {
  if (text.size() != strlen(word)) return false;
  for (size_t i = 0; i < text.size(); i++) {
    char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != word[i]) return false;
  }
  return true;
}
