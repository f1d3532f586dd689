// Any text of the catalogue folded as find and the report fold it: blind to case (no capital
// left) and to accents (folding again changes nothing), byte by byte (the fold of two texts
// together is their folds together). The same text typed as base letters and combining marks
// (each letter that Unicode composes taken apart here, by a table of its own) must come back
// composed as it was, and its composed form stays as it is. The report's order of names is a
// strict order: never a name before itself, never both ways, and transitive.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "cdd_fuzz_support.h"
#include "cp1252_text.h"
#include "formats/report_html.h"
#include "text/composed_form.h"
#include "text/text_fold.h"

namespace {

struct Decomposition {
  unsigned char letter;  // in Windows-1252
  char base;
  const char *mark;  // UTF-8
};

// clang-format off
const Decomposition kDecompositions[] = {
  {0x8a, 'S', "\xcc\x8c"}, {0x8e, 'Z', "\xcc\x8c"}, {0x9a, 's', "\xcc\x8c"}, {0x9e, 'z', "\xcc\x8c"},
  {0x9f, 'Y', "\xcc\x88"},
  {0xc0, 'A', "\xcc\x80"}, {0xc1, 'A', "\xcc\x81"}, {0xc2, 'A', "\xcc\x82"}, {0xc3, 'A', "\xcc\x83"},
  {0xc4, 'A', "\xcc\x88"}, {0xc5, 'A', "\xcc\x8a"}, {0xc7, 'C', "\xcc\xa7"}, {0xc8, 'E', "\xcc\x80"},
  {0xc9, 'E', "\xcc\x81"}, {0xca, 'E', "\xcc\x82"}, {0xcb, 'E', "\xcc\x88"}, {0xcc, 'I', "\xcc\x80"},
  {0xcd, 'I', "\xcc\x81"}, {0xce, 'I', "\xcc\x82"}, {0xcf, 'I', "\xcc\x88"}, {0xd1, 'N', "\xcc\x83"},
  {0xd2, 'O', "\xcc\x80"}, {0xd3, 'O', "\xcc\x81"}, {0xd4, 'O', "\xcc\x82"}, {0xd5, 'O', "\xcc\x83"},
  {0xd6, 'O', "\xcc\x88"}, {0xd9, 'U', "\xcc\x80"}, {0xda, 'U', "\xcc\x81"}, {0xdb, 'U', "\xcc\x82"},
  {0xdc, 'U', "\xcc\x88"}, {0xdd, 'Y', "\xcc\x81"},
  {0xe0, 'a', "\xcc\x80"}, {0xe1, 'a', "\xcc\x81"}, {0xe2, 'a', "\xcc\x82"}, {0xe3, 'a', "\xcc\x83"},
  {0xe4, 'a', "\xcc\x88"}, {0xe5, 'a', "\xcc\x8a"}, {0xe7, 'c', "\xcc\xa7"}, {0xe8, 'e', "\xcc\x80"},
  {0xe9, 'e', "\xcc\x81"}, {0xea, 'e', "\xcc\x82"}, {0xeb, 'e', "\xcc\x88"}, {0xec, 'i', "\xcc\x80"},
  {0xed, 'i', "\xcc\x81"}, {0xee, 'i', "\xcc\x82"}, {0xef, 'i', "\xcc\x88"}, {0xf1, 'n', "\xcc\x83"},
  {0xf2, 'o', "\xcc\x80"}, {0xf3, 'o', "\xcc\x81"}, {0xf4, 'o', "\xcc\x82"}, {0xf5, 'o', "\xcc\x83"},
  {0xf6, 'o', "\xcc\x88"}, {0xf9, 'u', "\xcc\x80"}, {0xfa, 'u', "\xcc\x81"}, {0xfb, 'u', "\xcc\x82"},
  {0xfc, 'u', "\xcc\x88"}, {0xfd, 'y', "\xcc\x81"}, {0xff, 'y', "\xcc\x88"},
};
// clang-format on

// The text in UTF-8 with every letter that Unicode composes taken apart.
std::string Decomposed(const std::string &cp1252) {
  std::string utf8;
  for (char c : cp1252) {
    const Decomposition *found = NULL;
    for (const Decomposition &d : kDecompositions) {
      if (d.letter == static_cast<unsigned char>(c)) found = &d;
    }
    std::string one;
    if (found != NULL) {
      one = std::string(1, found->base) + found->mark;
    } else {
      Cp1252ToUtf8(std::string(1, c), &one);
    }
    utf8 += one;
  }
  return utf8;
}

void CheckFold(const std::string &text, const std::string &other) {
  std::string folded = FoldText(text);
  for (char c : folded) Check(c < 'A' || c > 'Z', "no capital is left");
  Check(FoldText(folded) == folded, "folding again changes nothing");
  Check(folded.size() >= text.size(), "every byte folds to one or more");
  Check(FoldText(text + other) == folded + FoldText(other), "texts fold byte by byte");
}

void CheckComposition(const std::string &text) {
  std::string utf8;
  Cp1252ToUtf8(text, &utf8);
  std::string decomposed = Decomposed(text);
  Check(ComposedForm(decomposed) == utf8, "letters typed apart compose as the catalogue's");
  Check(ComposedForm(utf8) == utf8, "composed letters stay as they are");
  std::string any = ComposedForm(text);
  Check(ComposedForm(any) == any, "the composed form is composed");
  Check((CheckUtf8(any) == CONVERSION_DONE) == (CheckUtf8(text) == CONVERSION_DONE),
        "composing keeps UTF-8 UTF-8 and leaves the rest");
}

void CheckOrder(const std::string &a, const std::string &b, const std::string &c) {
  Check(!ComesBefore(a, a), "no name comes before itself");
  Check(!(ComesBefore(a, b) && ComesBefore(b, a)), "no two names come before each other");
  if (ComesBefore(a, b) && ComesBefore(b, c)) Check(ComesBefore(a, c), "the order is transitive");
  Check(a == b || ComesBefore(a, b) || ComesBefore(b, a), "two names are in some order");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string bytes(reinterpret_cast<const char *>(data), size);
  size_t first = bytes.find('\0'),
         second = first == std::string::npos ? first : bytes.find('\0', first + 1);
  std::string a = bytes.substr(0, first);
  std::string b = first == std::string::npos ? "" : bytes.substr(first + 1, second - first - 1);
  std::string c = second == std::string::npos ? "" : bytes.substr(second + 1);
  CheckFold(a, b);
  CheckComposition(a);
  CheckOrder(a, b, c);
  return 0;
}
