#include "text/composed_form.h"

#include <string.h>

#include "cp1252_text.h"

namespace {

struct Composition {
  unsigned long mark;
  const char *bases;     // ASCII letters
  const char *composed;  // the letter each base makes with the mark, in UTF-8, one a base
};

// Every letter of Windows-1252 that Unicode composes of a base letter and one mark.
// clang-format off
const Composition kCompositions[] = {
  {0x0300, "AEIOUaeiou",   "ÀÈÌÒÙàèìòù"},
  {0x0301, "AEIOUYaeiouy", "ÁÉÍÓÚÝáéíóúý"},
  {0x0302, "AEIOUaeiou",   "ÂÊÎÔÛâêîôû"},
  {0x0303, "ANOano",       "ÃÑÕãñõ"},
  {0x0308, "AEIOUYaeiouy", "ÄËÏÖÜŸäëïöüÿ"},
  {0x030a, "Aa",           "Åå"},
  {0x030c, "SZsz",         "ŠŽšž"},
  {0x0327, "Cc",           "Çç"},
  // The grave and acute tone marks, which Unicode takes for the grave and the acute.
  {0x0340, "AEIOUaeiou",   "ÀÈÌÒÙàèìòù"},
  {0x0341, "AEIOUYaeiouy", "ÁÉÍÓÚÝáéíóúý"},
};
// clang-format on

// The letter (in UTF-8) that the base and the mark make; false when Windows-1252 has none.
bool ComposedLetter(unsigned long base, unsigned long mark, std::string *letter) {
  if (base == 0 || base >= 0x80) return false;
  for (const Composition &composition : kCompositions) {
    if (composition.mark != mark) continue;
    const char *at = strchr(composition.bases, static_cast<char>(base));
    if (at == NULL) return false;
    const std::string composed = composition.composed;
    size_t start = 0, end = 0;
    for (long skipped = 0; skipped <= at - composition.bases; skipped++) {
      start = end;
      NextUtf8Character(composed, &end);
    }
    *letter = composed.substr(start, end - start);
    return true;
  }
  return false;
}

}  // namespace

std::string ComposedForm(const std::string &utf8) {
  if (CheckUtf8(utf8) != CONVERSION_DONE) return utf8;
  std::string composed;
  for (size_t at = 0; at < utf8.size();) {
    size_t start = at;
    unsigned long base = NextUtf8Character(utf8, &at);
    size_t next = at;
    std::string letter;
    if (at < utf8.size() && ComposedLetter(base, NextUtf8Character(utf8, &next), &letter)) {
      composed += letter;
      at = next;
    } else {
      composed.append(utf8, start, at - start);
    }
  }
  return composed;
}
