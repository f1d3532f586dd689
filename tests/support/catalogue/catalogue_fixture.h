// Records and data-file bytes built by hand for the catalogue tests, independently of the
// code under test: file bytes are laid out field by field at their offsets.
#ifndef KORVALITH_CATALOGUE_FIXTURE_H
#define KORVALITH_CATALOGUE_FIXTURE_H

#include <stdint.h>

#include <array>
#include <string>
#include <vector>

#include "catalogue.h"

typedef std::array<std::string, 10> RecordTextValues;

// Ten distinct texts in record order: "<seed> name", "<seed> description", ...
RecordTextValues TextsFor(const std::string &seed);
// The same text in all ten fields.
RecordTextValues SameText(const std::string &text);

// A record whose every byte is `filler` except the two integers and the texts with their
// terminators; a text of 256 characters or more fills its field with no terminator.
CdRecord MakeRecord(int used, int notMine, const RecordTextValues &texts, char filler = '\0');
// The record with each text ended at its terminator (or at its 256th byte when it has none)
// and every byte after it zero, as the data file holds it.
CdRecord WithCleanTexts(CdRecord record);
// What the reader makes of an image: used forced to 1, each text's 256th byte made its
// terminator, every other byte as the image holds it.
CdRecord AsLoaded(CdRecord record);
// What a save writes of a record in use, and so what a load of that file gives back: used 1,
// the texts cleaned as above.
CdRecord AsSaved(CdRecord record);

// Little-endian bytes, as the data file holds its integers.
std::string Int32Bytes(int32_t value);
std::string HeaderBytes(int32_t count, const std::string &tag = std::string("[QZT]\0\0\0", 8),
                        const std::string &version = std::string("\x00\x00\x80\x3f", 4));
// The 2568-byte image of MakeRecord(used, notMine, texts, filler), laid out by offsets.
std::string ImageBytes(int32_t used, int32_t notMine, const RecordTextValues &texts,
                       char filler = '\0');
// The bytes of a record as they stand in memory.
std::string RawBytes(const CdRecord &record);
// A whole data file holding these records: the header with their number, then their images.
std::string DataFileBytes(const std::vector<CdRecord> &records);

// Empty when the two records are equal byte for byte, else where they first differ.
std::string RecordDifference(const CdRecord &actual, const CdRecord &expected);
// Empty when the two records hold the same integers and texts (compared as strings: bytes
// after a terminator carry no meaning), else the first field that differs.
std::string ContentDifference(const CdRecord &actual, const CdRecord &expected);
// Empty when every byte after each text's terminator is zero, else the first one that is not.
std::string LeftoverProblem(const CdRecord &record);
// Empty when slot `index` of `catalogue` is free and empty, else what is wrong with it.
std::string FreeSlotProblem(int index);
// Puts the records into slots 0.. of `catalogue`, clears the others, sets recordCount.
void StoreRecords(const std::vector<CdRecord> &records);
// Fills every slot and every byte with junk, as a table that was never cleared.
void FillWithJunk(void);

#endif
