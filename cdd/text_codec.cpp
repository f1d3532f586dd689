#include "text_codec.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#endif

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

#else

// UTF-32 stands between the two, as UTF-16 does on Windows, so that text that is no UTF-8
// is told apart from a character that Windows-1252 lacks.
const char kWide[] = "UTF-32LE";

// Without //TRANSLIT or //IGNORE, iconv stops with EILSEQ at a character it cannot carry
// over: exactly the refusal wanted.
bool Convert(const char *to, const char *from, const std::string &in, std::string *out) {
  out->clear();
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  // No character of these code pages takes more than four bytes in any of them.
  std::string buffer(in.size() * 4 + 4, '\0');
  char *inBytes = const_cast<char *>(in.data());
  size_t inLeft = in.size();
  char *outBytes = &buffer[0];
  size_t outLeft = buffer.size();
  size_t result = iconv(converter, &inBytes, &inLeft, &outBytes, &outLeft);
  iconv_close(converter);
  // A count of characters converted irreversibly is a substitution too.
  if (result != 0 || inLeft != 0) return false;
  buffer.resize(buffer.size() - outLeft);
  *out = buffer;
  return true;
}

}  // namespace

TextConversion Cp1252ToUtf8(const std::string &cp1252, std::string *utf8) {
  return Convert("UTF-8", "CP1252", cp1252, utf8) ? CONVERSION_DONE : CONVERSION_INVALID_INPUT;
}

TextConversion Utf8ToCp1252(const std::string &utf8, std::string *cp1252) {
  std::string wide;
  if (!Convert(kWide, "UTF-8", utf8, &wide)) return CONVERSION_INVALID_INPUT;
  return Convert("CP1252", kWide, wide, cp1252) ? CONVERSION_DONE : CONVERSION_NO_FORM;
}

#endif
