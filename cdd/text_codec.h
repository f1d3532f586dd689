// Conversions between the data file's code page, Windows-1252 (the ANSI code page of a French
// Windows), and UTF-8, through the platform's own converters: iconv natively,
// MultiByteToWideChar and WideCharToMultiByte on Windows. Each is asked to fail rather than
// put a stand-in character in place of one it cannot carry over.
#ifndef KORVALITH_CDD_TEXT_CODEC_H
#define KORVALITH_CDD_TEXT_CODEC_H

#include <string>

enum TextConversion {
  CONVERSION_DONE,
  CONVERSION_INVALID_INPUT,  // bytes that are no text in the code page they come from
  CONVERSION_NO_FORM,        // a character that the target code page cannot hold
};

// CONVERSION_INVALID_INPUT when a byte has no character in Windows-1252 (which bytes those
// are is the platform's answer). *utf8 is unspecified unless the conversion is done.
TextConversion Cp1252ToUtf8(const std::string &cp1252, std::string *utf8);
// CONVERSION_INVALID_INPUT for bytes that are not UTF-8, CONVERSION_NO_FORM for a character
// that Windows-1252 has no form for.
TextConversion Utf8ToCp1252(const std::string &utf8, std::string *cp1252);

#endif
