// On Windows the system's converters, through UTF-16.
#include <windows.h>

#include "cp1252_text.h"
#include "wide_text.h"

namespace {

const UINT kCp1252 = 1252;

// The stage that is inexact names the failure: reading `in` into UTF-16 blames the input, writing
// it out blames the target. After the first *out is untouched, after the second it has already
// been overwritten.
TextConversion Convert(UINT from, UINT to, const std::string &in, std::string *out) {
  bool exact = false;
  std::wstring wide = WideFromCodePage(from, in, &exact);
  if (!exact) return CONVERSION_INVALID_INPUT;
  *out = CodePageFromWide(to, wide, &exact);
  return exact ? CONVERSION_DONE : CONVERSION_NO_FORM;
}

}  // namespace

TextConversion Cp1252ToUtf8(const std::string &cp1252, std::string *utf8) {
  return Convert(kCp1252, CP_UTF8, cp1252, utf8);
}

TextConversion Utf8ToCp1252(const std::string &utf8, std::string *cp1252) {
  return Convert(CP_UTF8, kCp1252, utf8, cp1252);
}

TextConversion CheckUtf8(const std::string &bytes) {
  bool exact = false;
  // The wide text is dropped; only the flag counts.
  WideFromCodePage(CP_UTF8, bytes, &exact);
  return exact ? CONVERSION_DONE : CONVERSION_INVALID_INPUT;
}
