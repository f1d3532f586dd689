// The INI component: a document object that parses a whole INI file into tables of
// sections, keys and comments, answers look-ups by name, and writes INI files line by line.
//
// Contract in brief:
// - Every operation takes the caller's IniFile by address; a new object must be all zero
//   (the Closed state). The component allocates nothing and keeps no pointer to caller texts.
// - Operations return 1 when they did their work or found their entry and 0 when they refused
//   or found nothing (0.0 for IniGetFloat). A refusal changes nothing: not the object, not an
//   output buffer.
// - Four states, from the two flags: Closed (0,0), Reading (writeMode 0, isOpen 1),
//   Writing (1,1) and Written (1,0). Load or create only from Closed; accessors and look-ups
//   only in Reading; line writers only in Writing; bare writers whenever a stream is open;
//   IniClose from Reading or Writing. A Written object refuses everything.
// - The parser and the look-ups share module-wide scan state: the component is not
//   re-entrant, and no two of its operations may run at the same time, even on two objects.
// - Output buffers hold INI_TEXT_MAX bytes.
#ifndef KORVALITH_INI_H
#define KORVALITH_INI_H

#include <stdio.h>

#define INI_MAX_ENTRIES 200
#define INI_TEXT_MAX 260

#define MATCH_NOCASE 0
#define MATCH_EXACT 1

struct IniSectionEntry {
  int used;
  char name[INI_TEXT_MAX];
};

struct IniKeyEntry {
  int used;
  char name[INI_TEXT_MAX];
  char value[INI_TEXT_MAX];  // filled by the parser only; the writer leaves it alone
};

struct IniCommentEntry {
  int used;
  char text[INI_TEXT_MAX];  // without the leading ';'
};

struct IniFile {
  int writeMode;  // 1 once IniCreate has succeeded; IniClose keeps it
  int isOpen;     // 1 while a file is open, on either side
  FILE *file;     // IniClose closes the stream but leaves the pointer
  char title[INI_TEXT_MAX];
  char path[INI_TEXT_MAX];
  int size;  // measured by IniLoad
  unsigned sectionCount;
  unsigned keyCount;
  unsigned commentCount;
  IniSectionEntry sections[INI_MAX_ENTRIES];
  IniKeyEntry keys[INI_MAX_ENTRIES];  // the keys of the whole file, whatever their section
  IniCommentEntry comments[INI_MAX_ENTRIES];
};

// --- Accessors: answer only in Reading; refuse when writeMode is 1, then when isOpen is 0.
int IniGetFileTitle(IniFile *ini, char *title);                // 1
int IniGetComment(IniFile *ini, unsigned number, char *text);  // number counts from 1
int IniGetFilePath(IniFile *ini, char *path);                  // 0 always, even when copied
int IniGetFileSize(IniFile *ini);
unsigned IniGetSectionCount(IniFile *ini);
unsigned IniGetKeyCount(IniFile *ini);
unsigned IniGetCommentCount(IniFile *ini);
FILE *IniGetFileHandle(IniFile *ini);  // NULL on refusal

// Closes the stream of a Reading or Writing object: Reading becomes Closed, Writing becomes
// Written. Refuses when no file is open or the object holds no stream. 0 also when the close
// of a Writing object failed, after which its last bytes may not be in the file: unlike a
// refusal, that close leaves the stream closed and the state changed all the same.
int IniClose(IniFile *ini);

// --- Parser.
// Opens an existing file for reading and scans it whole into the tables; the stream stays
// open, at the end of the file, until IniClose. Any content is accepted, and so is a read-only
// file. Refuses a null or empty path, a path of INI_TEXT_MAX characters or more (nothing is
// opened then), a file that is missing or cannot be opened for reading, and an object that is
// not Closed.
int IniLoad(IniFile *ini, const char *path);

// --- Look-ups, answered only in Reading, over the tables in memory.
// mode is MATCH_NOCASE (ASCII letters folded) or MATCH_EXACT; any other mode finds nothing.
// Refusals (wrong state, empty table, null or empty query, null buffer) leave the buffer as
// it was; a search that finds nothing empties it.
int IniGetString(IniFile *ini, const char *key, char *value, int mode);
// The value converted like atoi; a value beyond the 32-bit range gives the nearest limit.
int IniGetInt(IniFile *ini, const char *key, int mode);
// The value converted like atof (by strtod, so that no text is beyond its range).
double IniGetFloat(IniFile *ini, const char *key, int mode);
int IniHasSection(IniFile *ini, const char *name, int mode);

// Characters before the terminator; 0 for a null pointer.
int IniStrLen(const char *text);
// Whole-text equality of query (whose length is given) and name; 0 when either is null or
// empty or when length is not within 1 to INI_TEXT_MAX. Positions 0 to length are compared,
// and the comparison stops where both texts end, so a length beyond the query reads nothing
// past its terminator.
int IniMatchExact(const char *query, const char *name, int length);
int IniMatchNoCase(const char *query, const char *name, int length);

// --- Writer.
// Deletes the file at path and creates it anew, empty, in text mode; the object becomes
// Writing. Refuses an object that is not Closed and a null path or one of INI_TEXT_MAX
// characters or more (nothing is deleted then). When the file cannot be created the deletion
// stands.
int IniCreate(IniFile *ini, const char *path);
// The same on a file that the caller has just created and opened itself (a text stream open
// for writing), so that nothing is deleted and no name is opened again; path names that file.
// Refuses an object that is not Closed, a null stream, and a null path or one of INI_TEXT_MAX
// characters or more; the stream stays the caller's then. Otherwise IniClose closes it.
int IniCreateOnStream(IniFile *ini, FILE *file, const char *path);
// Line writers: one whole line each, ended by a line end (CR LF in the file); the line is
// entered in its table while the table has room (texts longer than 259 characters are entered
// cut, but written whole). Refuse outside Writing and for empty texts (and an empty value).
int IniWriteComment(IniFile *ini, const char *text);
int IniWriteSection(IniFile *ini, const char *name);
int IniWriteKey(IniFile *ini, const char *name, const char *value);
// Bare writers: text with no line end, nothing entered. They test only that a stream is open,
// so they also pass on a loaded file, whose read-only stream takes nothing.
int IniWriteInt(IniFile *ini, int value);
int IniWriteFloat(IniFile *ini, float value);  // "%f"
int IniWriteRaw(IniFile *ini, const char *text);
// Pushes what a Writing object has written to the disk itself. 1 when every byte written so far
// reached it; 0 when the stream has met an error or the flush failed, and in every state but
// Writing.
int IniFlush(IniFile *ini);

#endif
