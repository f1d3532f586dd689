// State that the parser and the look-ups share inside the INI component. Nothing outside
// ini/ includes this header.
#ifndef KORVALITH_INI_INTERNAL_H
#define KORVALITH_INI_INTERNAL_H

// The character that the scan read last, or EOF. Reset by every load, so that no end of file
// is carried over from an earlier one.
extern int iniCurrentChar;

// Position in the text being filled by the scan, and the character index of IniStrLen and of
// the comparison loops of the match functions.
extern int iniTextIndex;

#endif
