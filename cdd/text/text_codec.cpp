#include "text/text_codec.h"

#include <stdio.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <iconv.h>
#endif

namespace {

// The characters of the bytes 0x80 to 0x9F, as Windows has them; every other byte is the
// character of the same number.
const unsigned short kHighCharacters[32] = {
    0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008d, 0x017d, 0x008f, 0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178,
};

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

// The character that begins at utf8[*at] in valid UTF-8; *at moves past it.
unsigned long NextCharacter(const std::string &utf8, size_t *at) {
  unsigned char lead = static_cast<unsigned char>(utf8[(*at)++]);
  int following = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
  unsigned long codePoint = following == 0 ? lead : lead & (0x3f >> following);
  for (int i = 0; i < following && *at < utf8.size(); i++) {
    codePoint = codePoint << 6 | (static_cast<unsigned char>(utf8[(*at)++]) & 0x3f);
  }
  return codePoint;
}

}  // namespace

std::string OwnTextToCp1252(const std::string &utf8) {
  std::string cp1252;
  char byte;
  for (size_t at = 0; at < utf8.size();) {
    if (Cp1252Byte(NextCharacter(utf8, &at), &byte)) cp1252.push_back(byte);
  }
  return cp1252;
}

bool FirstCharacterWithoutForm(const std::string &utf8, unsigned long *codePoint, size_t *position,
                               std::string *character) {
  if (character != NULL) character->clear();
  size_t at = 0;
  char byte;
  for (*position = 1; at < utf8.size(); ++*position) {
    size_t start = at;
    *codePoint = NextCharacter(utf8, &at);
    if (Cp1252Byte(*codePoint, &byte)) continue;
    if (character != NULL) character->assign(utf8, start, at - start);
    return true;
  }
  return false;
}

std::string CharacterName(unsigned long codePoint) {
  char number[16];
  snprintf(number, sizeof number, "U+%04lX", codePoint);
  for (const NamedCharacter &named : kNames) {
    if (named.codePoint == codePoint) return std::string(number) + " " + named.name;
  }
  return number;
}

namespace {

#ifdef _WIN32

const UINT kCp1252 = 1252;

bool ToWide(UINT codePage, const std::string &text, std::wstring *wide) {
  wide->clear();
  if (text.empty()) return true;
  int length = static_cast<int>(text.size());
  int size = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), length, NULL, 0);
  if (size <= 0) return false;
  wide->resize(size);
  return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, text.data(), length, &(*wide)[0],
                             size) == size;
}

// For Windows-1252 the system tells of a character without a form through usedDefault; for
// UTF-8 that question may not be asked, and only a lone surrogate lacks a form there.
bool FromWide(UINT codePage, const std::wstring &wide, std::string *text) {
  text->clear();
  if (wide.empty()) return true;
  int length = static_cast<int>(wide.size());
  DWORD flags = codePage == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL *usedDefaultAnswer = codePage == CP_UTF8 ? NULL : &usedDefault;
  int size =
      WideCharToMultiByte(codePage, flags, wide.data(), length, NULL, 0, NULL, usedDefaultAnswer);
  if (size <= 0 || usedDefault) return false;
  text->resize(size);
  int written = WideCharToMultiByte(codePage, flags, wide.data(), length, &(*text)[0], size, NULL,
                                    usedDefaultAnswer);
  return written == size && !usedDefault;
}

TextConversion Convert(UINT from, UINT to, const std::string &in, std::string *out) {
  std::wstring wide;
  if (!ToWide(from, in, &wide)) return CONVERSION_INVALID_INPUT;
  return FromWide(to, wide, out) ? CONVERSION_DONE : CONVERSION_NO_FORM;
}

}  // namespace

TextConversion Cp1252ToUtf8(const std::string &cp1252, std::string *utf8) {
  return Convert(kCp1252, CP_UTF8, cp1252, utf8);
}

TextConversion Utf8ToCp1252(const std::string &utf8, std::string *cp1252) {
  return Convert(CP_UTF8, kCp1252, utf8, cp1252);
}

TextConversion CheckUtf8(const std::string &bytes) {
  std::wstring wide;
  return ToWide(CP_UTF8, bytes, &wide) ? CONVERSION_DONE : CONVERSION_INVALID_INPUT;
}

#else

unsigned long Cp1252Character(unsigned char byte) {
  return byte >= 0x80 && byte <= 0x9f ? kHighCharacters[byte - 0x80] : byte;
}

void AppendUtf8(unsigned long codePoint, std::string *utf8) {
  if (codePoint < 0x80) {
    utf8->push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    utf8->push_back(static_cast<char>(0xc0 | codePoint >> 6));
    utf8->push_back(static_cast<char>(0x80 | (codePoint & 0x3f)));
  } else {
    utf8->push_back(static_cast<char>(0xe0 | codePoint >> 12));
    utf8->push_back(static_cast<char>(0x80 | (codePoint >> 6 & 0x3f)));
    utf8->push_back(static_cast<char>(0x80 | (codePoint & 0x3f)));
  }
}

}  // namespace

// Without //TRANSLIT or //IGNORE, iconv stops with EILSEQ at bytes that are no UTF-8.
TextConversion CheckUtf8(const std::string &bytes) {
  iconv_t converter = iconv_open("UTF-32LE", "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return CONVERSION_NO_CONVERTER;
  char *inBytes = const_cast<char *>(bytes.data());
  size_t inLeft = bytes.size();
  char buffer[4096];
  bool valid = true;
  while (valid && inLeft > 0) {
    char *outBytes = buffer;
    size_t outLeft = sizeof buffer;
    size_t result = iconv(converter, &inBytes, &inLeft, &outBytes, &outLeft);
    valid = result != static_cast<size_t>(-1) || errno == E2BIG;
  }
  iconv_close(converter);
  return valid ? CONVERSION_DONE : CONVERSION_INVALID_INPUT;
}

TextConversion Cp1252ToUtf8(const std::string &cp1252, std::string *utf8) {
  utf8->clear();
  for (char c : cp1252) AppendUtf8(Cp1252Character(static_cast<unsigned char>(c)), utf8);
  return CONVERSION_DONE;
}

TextConversion Utf8ToCp1252(const std::string &utf8, std::string *cp1252) {
  cp1252->clear();
  TextConversion checked = CheckUtf8(utf8);
  if (checked != CONVERSION_DONE) return checked;
  for (size_t at = 0; at < utf8.size();) {
    char byte;
    if (!Cp1252Byte(NextCharacter(utf8, &at), &byte)) return CONVERSION_NO_FORM;
    cp1252->push_back(byte);
  }
  return CONVERSION_DONE;
}

#endif
