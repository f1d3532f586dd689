// State and helpers that the files of the INI component share. Nothing outside ini/
// includes this header.
#ifndef KORVALITH_INI_INTERNAL_H
#define KORVALITH_INI_INTERNAL_H

#include <stdio.h>

#include "ini.h"

// The character that the scan read last, or EOF. Reset by every load, so that no end of file
// is carried over from an earlier one.
extern int iniCurrentChar;

// Position in the text being filled by the scan, and the character index of IniStrLen and of
// the comparison loops of the match functions.
extern int iniTextIndex;

// Helpers of the component's own files, kept in a namespace so that they cannot clash with
// the names of a program that takes the component in.
namespace ini_internal {

// Accessors and look-ups answer only while a loaded file is open: an object opened for
// writing never does, although its writers have filled the tables.
bool IsReading(const IniFile *ini);

bool IsEmptyText(const char *text);

// The path field holds 259 characters; a longer path is refused rather than cut, since a
// cut path would name another file.
bool IsPathTooLong(const char *path);

// Makes `file`, just opened at `path`, the object's open file in the given mode, with its
// path and title and empty tables. The size and the position are the caller's.
void AttachFile(IniFile *ini, FILE *file, const char *path, int writeMode);

}  // namespace ini_internal

#endif
