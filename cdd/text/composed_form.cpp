#include "text/composed_form.h"

#include <string.h>

#include "cp1252_text.h"

namespace {

struct Composition {
  unsigned long mark;
  const char *bases;     // ASCII letters
  const char *composed;  // the letter each base makes with the mark, in Windows-1252
};

// Every letter of Windows-1252 that Unicode composes of a base letter and one mark.
// clang-format off
const Composition kCompositions[] = {
  {0x0300, "AEIOUaeiou",   "\xc0\xc8\xcc\xd2\xd9\xe0\xe8\xec\xf2\xf9"},          // ÀÈÌÒÙàèìòù
  {0x0301, "AEIOUYaeiouy", "\xc1\xc9\xcd\xd3\xda\xdd\xe1\xe9\xed\xf3\xfa\xfd"},  // ÁÉÍÓÚÝáéíóúý
  {0x0302, "AEIOUaeiou",   "\xc2\xca\xce\xd4\xdb\xe2\xea\xee\xf4\xfb"},          // ÂÊÎÔÛâêîôû
  {0x0303, "ANOano",       "\xc3\xd1\xd5\xe3\xf1\xf5"},                          // ÃÑÕãñõ
  {0x0308, "AEIOUYaeiouy", "\xc4\xcb\xcf\xd6\xdc\x9f\xe4\xeb\xef\xf6\xfc\xff"},  // ÄËÏÖÜŸäëïöüÿ
  {0x030a, "Aa",           "\xc5\xe5"},                                          // Åå
  {0x030c, "SZsz",         "\x8a\x8e\x9a\x9e"},                                  // ŠŽšž
  {0x0327, "Cc",           "\xc7\xe7"},                                          // Çç
  // The grave and acute tone marks, which Unicode takes for the grave and the acute.
  {0x0340, "AEIOUaeiou",   "\xc0\xc8\xcc\xd2\xd9\xe0\xe8\xec\xf2\xf9"},          // ÀÈÌÒÙàèìòù
  {0x0341, "AEIOUYaeiouy", "\xc1\xc9\xcd\xd3\xda\xdd\xe1\xe9\xed\xf3\xfa\xfd"},  // ÁÉÍÓÚÝáéíóúý
};
// clang-format on

// The letter (in Windows-1252) that the base and the mark make; false when the code page has
// none.
bool ComposedLetter(unsigned long base, unsigned long mark, char *letter) {
  if (base == 0 || base >= 0x80) return false;
  for (const Composition &composition : kCompositions) {
    if (composition.mark != mark) continue;
    const char *at = strchr(composition.bases, static_cast<char>(base));
    if (at == NULL) return false;
    *letter = composition.composed[at - composition.bases];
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
    char letter;
    if (at < utf8.size() && ComposedLetter(base, NextUtf8Character(utf8, &next), &letter)) {
      std::string shown;
      Cp1252ToUtf8(std::string(1, letter), &shown);
      composed += shown;
      at = next;
    } else {
      composed.append(utf8, start, at - start);
    }
  }
  return composed;
}
