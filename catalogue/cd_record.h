// One CD as the catalogue holds it and as the data file stores it, byte for byte.
#ifndef KORVALITH_CD_RECORD_H
#define KORVALITH_CD_RECORD_H

#include <stddef.h>

#define CD_TEXT_MAX 256

// One CD; also the exact image of a record in the data file (2568 bytes, little-endian).
struct CdRecord {
  int used;     // 1 while the slot holds a CD; every test compares with 1 exactly
  int notMine;  // 0: the user's own CD; anything else: someone else's
  char name[CD_TEXT_MAX];
  char description[CD_TEXT_MAX];
  char capacity[CD_TEXT_MAX];
  char brand[CD_TEXT_MAX];
  char type[CD_TEXT_MAX];
  char contents[CD_TEXT_MAX];
  char borrowerName[CD_TEXT_MAX];
  char lenderName[CD_TEXT_MAX];
  char dateBorrowed[CD_TEXT_MAX];
  char dateLent[CD_TEXT_MAX];
};

static_assert(sizeof(int) == 4, "record images hold 32-bit integers");
static_assert(sizeof(CdRecord) == 2568, "a record is the 2568-byte image of the data file");
static_assert(offsetof(CdRecord, notMine) == 4, "record image layout");
static_assert(offsetof(CdRecord, name) == 8, "record image layout");
static_assert(offsetof(CdRecord, description) == 264, "record image layout");
static_assert(offsetof(CdRecord, capacity) == 520, "record image layout");
static_assert(offsetof(CdRecord, brand) == 776, "record image layout");
static_assert(offsetof(CdRecord, type) == 1032, "record image layout");
static_assert(offsetof(CdRecord, contents) == 1288, "record image layout");
static_assert(offsetof(CdRecord, borrowerName) == 1544, "record image layout");
static_assert(offsetof(CdRecord, lenderName) == 1800, "record image layout");
static_assert(offsetof(CdRecord, dateBorrowed) == 2056, "record image layout");
static_assert(offsetof(CdRecord, dateLent) == 2312, "record image layout");

// The record image's layout, for a reader of a data file's bytes: the two integers, then the
// texts, CD_TEXT_MAX bytes each, one after another in record order to the image's end
// (record_texts.h counts them).
#define CD_RECORD_SIZE sizeof(CdRecord)
#define CD_RECORD_USED_OFFSET offsetof(CdRecord, used)
#define CD_RECORD_NOT_MINE_OFFSET offsetof(CdRecord, notMine)
#define CD_RECORD_TEXTS_OFFSET offsetof(CdRecord, name)
static_assert(CD_RECORD_USED_OFFSET == 0, "record image layout");

#endif
