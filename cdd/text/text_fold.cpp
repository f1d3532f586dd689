#include "text/text_fold.h"

#include <algorithm>
#include <array>

#include "cp1252_text.h"

namespace {

struct LetterFold {
  unsigned char byte;  // in Windows-1252
  const char *folded;
};

// The letters above ASCII, by their Windows-1252 byte; the comment shows each one.
// clang-format off
const LetterFold kLetterFolds[] = {
  // byte  folded       letter
  {0x83, "f"},   // ƒ
  {0x8a, "s"},   // Š
  {0x8c, "oe"},  // Œ
  {0x8e, "z"},   // Ž
  {0x9a, "s"},   // š
  {0x9c, "oe"},  // œ
  {0x9e, "z"},   // ž
  {0x9f, "y"},   // Ÿ
  {0xaa, "a"},   // ª
  {0xba, "o"},   // º
  {0xc0, "a"},   // À
  {0xc1, "a"},   // Á
  {0xc2, "a"},   // Â
  {0xc3, "a"},   // Ã
  {0xc4, "a"},   // Ä
  {0xc5, "a"},   // Å
  {0xc6, "ae"},  // Æ
  {0xc7, "c"},   // Ç
  {0xc8, "e"},   // È
  {0xc9, "e"},   // É
  {0xca, "e"},   // Ê
  {0xcb, "e"},   // Ë
  {0xcc, "i"},   // Ì
  {0xcd, "i"},   // Í
  {0xce, "i"},   // Î
  {0xcf, "i"},   // Ï
  {0xd0, "d"},   // Ð
  {0xd1, "n"},   // Ñ
  {0xd2, "o"},   // Ò
  {0xd3, "o"},   // Ó
  {0xd4, "o"},   // Ô
  {0xd5, "o"},   // Õ
  {0xd6, "o"},   // Ö
  {0xd8, "o"},   // Ø
  {0xd9, "u"},   // Ù
  {0xda, "u"},   // Ú
  {0xdb, "u"},   // Û
  {0xdc, "u"},   // Ü
  {0xdd, "y"},   // Ý
  {0xde, "th"},  // Þ
  {0xdf, "ss"},  // ß
  {0xe0, "a"},   // à
  {0xe1, "a"},   // á
  {0xe2, "a"},   // â
  {0xe3, "a"},   // ã
  {0xe4, "a"},   // ä
  {0xe5, "a"},   // å
  {0xe6, "ae"},  // æ
  {0xe7, "c"},   // ç
  {0xe8, "e"},   // è
  {0xe9, "e"},   // é
  {0xea, "e"},   // ê
  {0xeb, "e"},   // ë
  {0xec, "i"},   // ì
  {0xed, "i"},   // í
  {0xee, "i"},   // î
  {0xef, "i"},   // ï
  {0xf0, "d"},   // ð
  {0xf1, "n"},   // ñ
  {0xf2, "o"},   // ò
  {0xf3, "o"},   // ó
  {0xf4, "o"},   // ô
  {0xf5, "o"},   // õ
  {0xf6, "o"},   // ö
  {0xf8, "o"},   // ø
  {0xf9, "u"},   // ù
  {0xfa, "u"},   // ú
  {0xfb, "u"},   // û
  {0xfc, "u"},   // ü
  {0xfd, "y"},   // ý
  {0xfe, "th"},  // þ
  {0xff, "y"},   // ÿ
};
// clang-format on

typedef std::array<std::string, 256> FoldTable;

FoldTable EveryByteFolded(void) {
  FoldTable folds;
  for (int byte = 0; byte < 256; byte++) folds[byte] = FoldedByte(static_cast<unsigned char>(byte));
  return folds;
}

}  // namespace

std::string FoldedByte(unsigned char byte) {
  if (byte >= 'A' && byte <= 'Z') return std::string(1, static_cast<char>(byte - 'A' + 'a'));
  for (const LetterFold &fold : kLetterFolds) {
    if (fold.byte == byte) return fold.folded;
  }
  return std::string(1, static_cast<char>(byte));
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\xa0'; }

// The blanks, and the marks that stand between words when a blank is beside them: the hyphen
// and the en and em dashes, the comma, the semicolon and the colon.
bool SeparatesWords(char c) {
  return IsBlank(c) || c == '-' || c == '\x96' || c == '\x97' || c == ',' || c == ';' || c == ':';
}

}  // namespace

std::string SearchForm(const std::string &cp1252) {
  std::string folded = FoldText(cp1252);
  for (char &c : folded) {
    if (c == '\x91' || c == '\x92') c = '\'';
  }
  std::string form;
  for (size_t at = 0; at < folded.size();) {
    size_t end = at;
    while (end < folded.size() && SeparatesWords(folded[end])) end++;
    if (end == at) {
      form += folded[at++];
      continue;
    }
    std::string run = folded.substr(at, end - at);
    bool blank = std::find_if(run.begin(), run.end(), IsBlank) != run.end();
    if (!blank) {
      form += run;
    } else if (!form.empty() && end < folded.size()) {
      form += ' ';
    }
    at = end;
  }
  return form;
}

std::string FoldText(const std::string &cp1252) {
  // A search folds every text of the catalogue: the table is looked up once per byte value.
  static const FoldTable folds = EveryByteFolded();
  std::string folded;
  for (char c : cp1252) folded += folds[static_cast<unsigned char>(c)];
  return folded;
}

std::string WithoutAccents(const std::string &utf8) {
  std::string cp1252;
  if (Utf8ToCp1252(utf8, &cp1252) != CONVERSION_DONE) return utf8;
  std::string plain;
  for (unsigned char byte : cp1252) {
    plain += byte < 0x80 ? std::string(1, static_cast<char>(byte)) : FoldedByte(byte);
  }
  return plain;
}
