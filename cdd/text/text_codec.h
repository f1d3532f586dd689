// Conversions between the data file's code page, Windows-1252 (the ANSI code page of a French
// Windows), and UTF-8. On Windows through the system's converters, MultiByteToWideChar and
// WideCharToMultiByte; natively UTF-8 goes through iconv and Windows-1252 through the table
// of Windows itself, which gives the five bytes the code page leaves unassigned (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) the control characters of the same numbers, so that every file the one
// build writes the other reads. Each conversion fails rather than put a stand-in character
// in place of one it cannot carry over.
#ifndef KORVALITH_CDD_TEXT_CODEC_H
#define KORVALITH_CDD_TEXT_CODEC_H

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
// The program's own UTF-8 texts, every character of which has its form: no converter needed.
std::string OwnTextToCp1252(const std::string &utf8);

// CONVERSION_DONE when the bytes are UTF-8 text, CONVERSION_INVALID_INPUT when they are not.
TextConversion CheckUtf8(const std::string &bytes);

// In valid UTF-8 text, the first character that Windows-1252 has no form for: its code point,
// its place among the characters, from 1, and when `character` is given its own bytes, to show
// it as it is. False when every character has one (*character is then empty).
bool FirstCharacterWithoutForm(const std::string &utf8, unsigned long *codePoint, size_t *position,
                               std::string *character = NULL);

// "U+202F ESPACE FINE INSÉCABLE": the code point and, for the characters a French text is
// likely to hold, the character's French name.
std::string CharacterName(unsigned long codePoint);

#endif
