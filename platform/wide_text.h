// Windows' own text, UTF-16, to and from the bytes of a code page, through the system's
// converters. Windows build only: the code pages are Windows' (CP_UTF8, CP_ACP, 1252...).
//
// Each conversion has two forms. Given `exact`, it tells there whether the text came over as it
// is: false for bytes that are no text in the code page, or for a character that the code page
// has no form for (never a look-alike, never the default character in its place). Without it
// the text comes over as the system would show it: such bytes become U+FFFD, such a character
// its look-alike or the code page's default character.
#ifndef KORVALITH_WIDE_TEXT_H
#define KORVALITH_WIDE_TEXT_H

#include <string>

std::wstring WideFromCodePage(unsigned int codePage, const std::string &text, bool *exact = NULL);
std::string CodePageFromWide(unsigned int codePage, const std::wstring &wide, bool *exact = NULL);

#endif
