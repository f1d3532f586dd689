// IniLoad and the scan that turns a whole INI file into the object's tables.
//
// The scan reads one character at a time and lets the first character of each construct
// decide what it is; it knows no syntax error. A construct starts wherever the previous one
// stopped, which is not always the start of a line.
#include <limits.h>

#include "file_ops.h"
#include "ini.h"
#include "ini_internal.h"

using namespace ini_internal;

int iniCurrentChar = 0;

namespace {

// A reading loop takes up to two characters more than a text can hold; those are read and
// dropped, so the next construct starts after them.
const int kScanTakeMax = INI_TEXT_MAX + 1;
const int kStoredTextMax = INI_TEXT_MAX - 1;

// The component is single-threaded by contract, so the stream needs no lock around each
// character where the C library offers a read without one.
int ReadStreamChar(FILE *file) {
#ifdef _WIN32
  return getc(file);
#else
  return getc_unlocked(file);
#endif
}

int ReadScanChar(IniFile *ini) {
  iniCurrentChar = ReadStreamChar(ini->file);
  return iniCurrentChar;
}

bool IsBlank(int c) { return c == ' ' || c == '\t'; }

void BeginText() { iniTextIndex = 0; }

// Takes the current character into text; past the stored length it is counted but dropped.
void TakeCurrentChar(char *text) {
  if (iniTextIndex < kStoredTextMax) text[iniTextIndex] = static_cast<char>(iniCurrentChar);
  iniTextIndex++;
}

void EndText(char *text) {
  text[iniTextIndex < kStoredTextMax ? iniTextIndex : kStoredTextMax] = '\0';
}

// Reads up to and including the next LF, starting with the current character.
void SkipRestOfLine(IniFile *ini) {
  while (iniCurrentChar != '\n' && iniCurrentChar != EOF) ReadScanChar(ini);
}

void RemoveTrailingBlanks(char *text) {
  iniTextIndex = 0;
  while (text[iniTextIndex] != '\0') iniTextIndex++;
  while (iniTextIndex > 0 && IsBlank(static_cast<unsigned char>(text[iniTextIndex - 1]))) {
    text[--iniTextIndex] = '\0';
  }
}

// After ';': the rest of the line, unchanged, is the comment's text.
void ScanComment(IniFile *ini) {
  // A full table drops only the ';': what follows it is scanned as constructs of their own.
  if (ini->commentCount == INI_MAX_ENTRIES) return;
  IniCommentEntry *entry = &ini->comments[ini->commentCount];
  entry->used = 1;
  BeginText();
  while (iniTextIndex < kScanTakeMax && ReadScanChar(ini) != EOF && iniCurrentChar != '\n') {
    TakeCurrentChar(entry->text);
  }
  EndText(entry->text);
  ini->commentCount++;
}

// After '[': everything up to ']' is the name, line ends included; the rest of the line
// after the ']' is dropped.
void ScanSection(IniFile *ini) {
  if (ini->sectionCount == INI_MAX_ENTRIES) return;
  IniSectionEntry *entry = &ini->sections[ini->sectionCount];
  entry->used = 1;
  BeginText();
  while (iniTextIndex < kScanTakeMax && ReadScanChar(ini) != EOF && iniCurrentChar != ']') {
    TakeCurrentChar(entry->name);
  }
  EndText(entry->name);
  SkipRestOfLine(ini);
  ini->sectionCount++;
}

// After '/': "/*" runs to the next '/' (so "/*/" is a whole block), "//" to the line end,
// and any other character is dropped with the '/'. Nothing is stored.
void ScanSlashComment(IniFile *ini) {
  ReadScanChar(ini);
  if (iniCurrentChar == '*') {
    while (ReadScanChar(ini) != EOF && iniCurrentChar != '/') {
    }
  } else if (iniCurrentChar == '/') {
    SkipRestOfLine(ini);
  }
}

bool EndsKeyName(int c) { return c == '=' || c == '\n' || IsBlank(c) || c == EOF; }

bool EndsValue(int c) { return c == '\n' || c == ';' || c == '/' || c == EOF; }

// Any other character starts a key name. A name without '=' on its line takes the next line
// as its value; a name ended by a blank runs on to the next '=' wherever it is.
void ScanKey(IniFile *ini) {
  // A full table drops this one character, so the rest of the line is scanned character by
  // character: a ';' in it still starts a comment and a '[' a section.
  if (ini->keyCount == INI_MAX_ENTRIES) return;
  IniKeyEntry *entry = &ini->keys[ini->keyCount];
  entry->used = 1;
  BeginText();
  while (iniTextIndex < kScanTakeMax && !EndsKeyName(iniCurrentChar)) {
    TakeCurrentChar(entry->name);
    ReadScanChar(ini);
  }
  EndText(entry->name);
  if (IsBlank(iniCurrentChar)) {
    while (iniCurrentChar != '=' && iniCurrentChar != EOF) ReadScanChar(ini);
  }
  if (iniCurrentChar == EOF) return;  // a name with nothing after it is not a key
  ReadScanChar(ini);
  while (IsBlank(iniCurrentChar)) ReadScanChar(ini);
  BeginText();
  while (iniTextIndex < kScanTakeMax && !EndsValue(iniCurrentChar)) {
    TakeCurrentChar(entry->value);
    ReadScanChar(ini);
  }
  EndText(entry->value);
  RemoveTrailingBlanks(entry->value);
  ini->keyCount++;
  if (iniCurrentChar == ';' || iniCurrentChar == '/') SkipRestOfLine(ini);
}

void ScanFile(IniFile *ini) {
  while (ReadScanChar(ini) != EOF) {
    switch (iniCurrentChar) {
      case ';':
        ScanComment(ini);
        break;
      case '[':
        ScanSection(ini);
        break;
      case '/':
        ScanSlashComment(ini);
        break;
      case '\n':
        break;
      default:
        ScanKey(ini);
        break;
    }
    if (iniCurrentChar == EOF) return;
  }
}

// The length in bytes on disk, CRs included; -1 when it cannot be measured or exceeds the
// 32-bit field.
int MeasureFileSize(FILE *file) {
  long size = -1;
  if (fseek(file, 0, SEEK_END) == 0) size = ftell(file);
  fseek(file, 0, SEEK_SET);
  return size < 0 || size > INT_MAX ? -1 : static_cast<int>(size);
}

}  // namespace

int IniLoad(IniFile *ini, const char *path) {
  if (IsEmptyText(path)) return 0;
  if (IsPathTooLong(path)) return 0;
  if (ini->writeMode == 1) return 0;
  if (ini->isOpen == 1) return 0;
  // Reading needs no write access: a read-only file, or one that another program holds open
  // for reading, is read like any other.
  FILE *file = FileOpenStream(path, "rt");
  if (file == NULL) return 0;
  AttachFile(ini, file, path, 0);
  ini->size = MeasureFileSize(file);
  iniCurrentChar = 0;
  iniTextIndex = 0;
  ScanFile(ini);
  return 1;
}
