// The program's start-up load of its data file: the file's bytes read once, judged as
// korvalith-cdd judges them (data_file_judgement.h), and the table filled with what that
// judgement takes, so that the window shows what korvalith-cdd would list and knows, as it
// does, when that is less than the file holds.
#ifndef KORVALITH_JUDGED_LOAD_H
#define KORVALITH_JUDGED_LOAD_H

#include <string>

#include "data_file_judgement.h"
#include "file_bytes.h"

enum LoadedFileKind {
  LOADED_SOUND,    // taken whole, or there was no such file
  LOADED_DAMAGED,  // taken as far as it is sound: the file holds more than the table
  LOADED_FOREIGN,  // no catalogue at all: nothing was taken from it
  LOADED_UNREAD    // it exists but could not be opened or read: nothing was taken
};

struct JudgedLoad {
  LoadedFileKind kind;
  int taken;    // the CDs now in the table
  int rescued;  // the sound whole CDs after them, which « check --repair » takes back
  // The table as it was loaded, in the bytes that a save of it writes: a damaged file is the
  // only place that holds the rest, and needs no replacing while the table is still this.
  std::string loadedImage;
};

// What the start-up load found in the data file.
extern JudgedLoad startupLoad;

// Reads the file named by dataFileName and fills catalogue and recordCount as LoadCatalogue
// does (data_file.h), from the same records, every other slot cleared; from a file that is
// no catalogue, or one that could not be read, nothing.
JudgedLoad LoadJudgedCatalogue(void);

// The data file's bytes as ReadFileUpTo reads them, at most kDataFileReadLimit of them.
BytesRead ReadDataFileBytes(const char *name, std::string *bytes, bool *tooLong);

// 1 when the file at name holds, byte for byte, what a save of the table would write into it:
// a save of the table that fails there then loses nothing.
int FileHoldsCatalogue(const char *name);

#endif
