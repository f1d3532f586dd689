// The table and the UTF-8 steps that both builds share.
#include "cp1252_text.h"

namespace {

// The characters of the bytes 0x80 to 0x9F, as Windows has them; every other byte is the
// character of the same number.
const unsigned short kHighCharacters[32] = {
    0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008d, 0x017d, 0x008f, 0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178,
};

}  // namespace

unsigned long Cp1252Character(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9f ? kHighCharacters[byte - 0x80] : byte;
}

bool Cp1252Byte(unsigned long codePoint, char *byte) {
  if (codePoint < 0x80 || (codePoint >= 0xa0 && codePoint <= 0xff)) {
    *byte = static_cast<char>(codePoint);
    return true;
  }
  for (int i = 0; i < 32; i++) {
    if (kHighCharacters[i] != codePoint) continue;
    *byte = static_cast<char>(0x80 + i);
    return true;
  }
  return false;
}

unsigned long NextUtf8Character(const std::string &utf8, size_t *at) {
  unsigned char lead = static_cast<unsigned char>(utf8[(*at)++]);
  int following = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
  unsigned long codePoint = following == 0 ? lead : lead & (0x3f >> following);
  for (int i = 0; i < following && *at < utf8.size(); i++) {
    codePoint = codePoint << 6 | (static_cast<unsigned char>(utf8[(*at)++]) & 0x3f);
  }
  return codePoint;
}

std::string OwnTextToCp1252(const std::string &utf8) {
  std::string cp1252;
  char byte;
  for (size_t at = 0; at < utf8.size();) {
    if (Cp1252Byte(NextUtf8Character(utf8, &at), &byte)) cp1252.push_back(byte);
  }
  return cp1252;
}
