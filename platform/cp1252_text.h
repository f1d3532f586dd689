// Windows-1252 (the data file's code page, the ANSI code page of a French Windows) and UTF-8.
// On Windows the conversions are the system's, MultiByteToWideChar and WideCharToMultiByte;
// natively UTF-8 is checked by iconv and Windows-1252 goes through the table of Windows itself,
// which gives the five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) the
// control characters of the same numbers, so that every file the one build writes the other
// reads. Each conversion fails rather than put a stand-in character in place of one it cannot
// carry over.
#ifndef KORVALITH_CP1252_TEXT_H
#define KORVALITH_CP1252_TEXT_H

#include <string>

enum TextConversion {
  CONVERSION_DONE,
  CONVERSION_INVALID_INPUT,  // bytes that are no text in the code page they come from
  CONVERSION_NO_FORM,        // a character that the target code page cannot hold
  CONVERSION_NO_CONVERTER,   // natively, iconv would not open: nothing was read, text or not
};

// Every byte has a character; CONVERSION_INVALID_INPUT only if the system's converter says
// otherwise. *utf8 is unspecified unless the conversion is done.
TextConversion Cp1252ToUtf8(const std::string &cp1252, std::string *utf8);
// CONVERSION_INVALID_INPUT for bytes that are not UTF-8, CONVERSION_NO_FORM for a character
// that Windows-1252 has no form for.
TextConversion Utf8ToCp1252(const std::string &utf8, std::string *cp1252);

// CONVERSION_DONE when the bytes are UTF-8 text, CONVERSION_INVALID_INPUT when they are not,
// CONVERSION_NO_CONVERTER when the system's converter would not open to tell.
TextConversion CheckUtf8(const std::string &bytes);
// The program's own UTF-8 texts, every character of which has its form: no converter needed.
std::string OwnTextToCp1252(const std::string &utf8);

// In both builds, the table of Windows: the character (its code point) of a byte, and the byte
// of a character; false when the code page has none for it.
unsigned long Cp1252Character(unsigned char byte);
bool Cp1252Byte(unsigned long codePoint, char *byte);

// The character that begins at utf8[*at] in valid UTF-8; *at moves past it.
unsigned long NextUtf8Character(const std::string &utf8, size_t *at);

#endif
