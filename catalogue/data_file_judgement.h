// The one judgement of a data file that the program's start and every command of
// korvalith-cdd go by, made from the file's bytes alone: sound (the program's load takes all
// of it, whatever harmless bytes the format lets it hold), damaged (the load would lose or
// change something), or no catalogue at all. The same pass takes the records as the program's
// load takes them, so that each judges and uses the very bytes it read once.
#ifndef KORVALITH_DATA_FILE_JUDGEMENT_H
#define KORVALITH_DATA_FILE_JUDGEMENT_H

#include <stddef.h>

#include <string>
#include <vector>

#include "catalogue.h"

// No reader takes more of a file than this: a full catalogue is some 770 KB, and a larger
// file is no catalogue.
const size_t kDataFileReadLimit = 16 * 1024 * 1024;

enum DataFileKind {
  DATA_FILE_SOUND,
  DATA_FILE_DAMAGED,
  DATA_FILE_FOREIGN,  // no catalogue: neither its header nor any of its records is one
};

struct DataFileJudgement {
  DataFileKind kind;
  // Damaged: what the load loses or changes. Foreign: why the file is no catalogue. UTF-8.
  std::vector<std::string> findings;
  // What the file holds that the program does not write but the load rightly passes over
  // (another tag or version, texts left after terminators, a few bytes at the end). UTF-8.
  std::vector<std::string> notes;
  // The records the program's load takes, as it takes them: used 1, every text ended by its
  // 256th byte at the latest (one without a terminator is cut at 255 characters), the bytes
  // after a terminator as the file holds them, which the save writes as zeros.
  std::vector<CdRecord> taken;
  // The sound whole records that lie after the count-th one, as many as the table still has
  // room for, taken as above: what a repair puts back.
  std::vector<CdRecord> rescued;
  // What a repair leaves out, one line each (UTF-8).
  std::vector<std::string> dropped;
};

// The judgement of a file whose bytes are `bytes`; `tooLong` when the file held more than
// kDataFileReadLimit bytes (`bytes` then holds only the first of them).
DataFileJudgement JudgeDataFile(const std::string &bytes, bool tooLong);

// True when the bytes look like a data file rather than a text table: the judgement of a
// table is "no catalogue" (what keeps `import` from taking a catalogue for its CSV input).
bool LooksLikeDataFile(const std::string &bytes);

#endif
