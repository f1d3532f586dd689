// Look-ups by name over the tables of a loaded file, and the text helpers that serve them.
//
// The working values live in module-wide variables, not in locals: the component is not
// re-entrant, and only one of its operations may run at a time in the whole program.
#include <limits.h>
#include <stdlib.h>

#include "ini.h"
#include "ini_internal.h"
#include "platform.h"

using namespace ini_internal;

int iniTextIndex = 0;

namespace {

int iniQueryLength = 0;
int iniCountSnapshot = 0;
int iniEntryIndex = 0;
int iniFound = 0;
int iniFoldIndex = 0;
int iniStrLenDone = 0;
// Folded copy of the query; IniGetInt and IniGetFloat also convert their value from here.
char iniQueryScratch[INI_TEXT_MAX + 1];
char iniNameScratch[INI_TEXT_MAX + 1];

typedef int (*MatchFunction)(const char *query, const char *name, int length);

// What every look-up demands before it searches; a refusal leaves the caller's buffer alone.
bool MayLookUp(const IniFile *ini, unsigned count, const char *query) {
  return IsReading(ini) && count != 0 && !IsEmptyText(query);
}

// NULL for a mode that is neither: the look-up then ends without a match.
MatchFunction MatchFunctionFor(int mode) {
  if (mode == MATCH_NOCASE) return IniMatchNoCase;
  if (mode == MATCH_EXACT) return IniMatchExact;
  return NULL;
}

// Leaves iniEntryIndex at the first key whose name matches; iniFound tells whether one did.
void FindKey(const IniFile *ini, const char *key, int mode) {
  iniQueryLength = IniStrLen(key);
  iniCountSnapshot = static_cast<int>(ini->keyCount);
  iniFound = 0;
  MatchFunction match = MatchFunctionFor(mode);
  if (match == NULL) return;
  for (iniEntryIndex = 0; iniEntryIndex < iniCountSnapshot; iniEntryIndex++) {
    if (match(key, ini->keys[iniEntryIndex].name, iniQueryLength) == 1) {
      iniFound = 1;
      return;
    }
  }
}

bool IsFoldableLetter(char c) { return c >= 'a' && c <= 'z'; }

// Only the 26 ASCII letters fold; accented letters and every byte above 127 stay as they are.
void CopyFolded(char *scratch, const char *text, int length) {
  for (iniFoldIndex = 0; iniFoldIndex <= length; iniFoldIndex++) {
    char c = text[iniFoldIndex];
    scratch[iniFoldIndex] = IsFoldableLetter(c) ? static_cast<char>(c - 'a' + 'A') : c;
    if (c == '\0') return;
  }
}

// Compares positions 0 to length. Two texts that end together are equal there: nothing past
// a common terminator is read, even when length overstates the query.
int ComparePositions(const char *query, const char *name, int length) {
  for (iniTextIndex = 0; iniTextIndex <= length; iniTextIndex++) {
    if (query[iniTextIndex] != name[iniTextIndex]) return 0;
    if (query[iniTextIndex] == '\0') return 1;
  }
  return 1;
}

bool IsMatchRefused(const char *query, const char *name, int length) {
  return IsEmptyText(query) || IsEmptyText(name) || length <= 0 || length > INI_TEXT_MAX;
}

// Like atoi, but a number beyond the 32-bit range gives the nearest limit, whatever the size
// of long.
int ConvertToInt(const char *text) {
  long value = strtol(text, NULL, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

int IniGetString(IniFile *ini, const char *key, char *value, int mode) {
  if (!MayLookUp(ini, ini->keyCount, key) || value == NULL) return 0;
  FindKey(ini, key, mode);
  if (iniFound == 0) {
    lstrcpyA(value, "");
    return 0;
  }
  lstrcpyA(value, ini->keys[iniEntryIndex].value);
  return 1;
}

int IniGetInt(IniFile *ini, const char *key, int mode) {
  if (!MayLookUp(ini, ini->keyCount, key)) return 0;
  FindKey(ini, key, mode);
  if (iniFound == 0) return 0;
  lstrcpyA(iniQueryScratch, ini->keys[iniEntryIndex].value);
  return ConvertToInt(iniQueryScratch);
}

double IniGetFloat(IniFile *ini, const char *key, int mode) {
  if (!MayLookUp(ini, ini->keyCount, key)) return 0.0;
  FindKey(ini, key, mode);
  if (iniFound == 0) return 0.0;
  lstrcpyA(iniQueryScratch, ini->keys[iniEntryIndex].value);
  return strtod(iniQueryScratch, NULL);
}

int IniHasSection(IniFile *ini, const char *name, int mode) {
  if (!MayLookUp(ini, ini->sectionCount, name)) return 0;
  iniQueryLength = IniStrLen(name);
  iniCountSnapshot = static_cast<int>(ini->sectionCount);
  MatchFunction match = MatchFunctionFor(mode);
  if (match == NULL) return 0;
  for (iniEntryIndex = 0; iniEntryIndex < iniCountSnapshot; iniEntryIndex++) {
    if (match(name, ini->sections[iniEntryIndex].name, iniQueryLength) == 1) return 1;
  }
  return 0;
}

int IniStrLen(const char *text) {
  iniStrLenDone = 0;
  if (IsEmptyText(text)) return 0;
  iniTextIndex = 0;
  while (iniStrLenDone != 1) {
    if (text[iniTextIndex] == '\0') iniStrLenDone = 1;
    iniTextIndex++;
  }
  return iniTextIndex - 1;
}

int IniMatchExact(const char *query, const char *name, int length) {
  if (IsMatchRefused(query, name, length)) return 0;
  return ComparePositions(query, name, length);
}

int IniMatchNoCase(const char *query, const char *name, int length) {
  if (IsMatchRefused(query, name, length)) return 0;
  lstrcpyA(iniQueryScratch, "");
  lstrcpyA(iniNameScratch, "");
  CopyFolded(iniQueryScratch, query, length);
  CopyFolded(iniNameScratch, name, length);
  return ComparePositions(iniQueryScratch, iniNameScratch, length);
}
