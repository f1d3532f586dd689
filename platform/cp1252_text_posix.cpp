// Natively: iconv says what is UTF-8, and the table of Windows carries Windows-1252 over, since
// iconv's own Windows-1252 leaves the five unassigned bytes without characters.
#include <errno.h>
#include <iconv.h>

#include "cp1252_text.h"

namespace {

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
    if (!Cp1252Byte(NextUtf8Character(utf8, &at), &byte)) return CONVERSION_NO_FORM;
    cp1252->push_back(byte);
  }
  return CONVERSION_DONE;
}
