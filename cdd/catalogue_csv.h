// The catalogue as a CSV table: a header row, then one row a CD in list order with its ten
// texts in record order and a last column "À moi" (oui or non).
//
// A cell that a spreadsheet would run as a formula (one that begins with '=', '+', '-', '@',
// a tab or a CR) is written with an apostrophe in front, as spreadsheets themselves mark a
// text; so is a text that begins with an apostrophe, so that the mark is never ambiguous.
// The import takes one leading apostrophe off every text that has one.
#ifndef KORVALITH_CDD_CATALOGUE_CSV_H
#define KORVALITH_CDD_CATALOGUE_CSV_H

#include <string>
#include <vector>

#include "catalogue.h"

enum CsvEncoding {
  CSV_ENCODING_UTF8,    // with a byte-order mark; the import also takes a file without one
  CSV_ENCODING_CP1252,  // the data file's own bytes
};

struct CsvFormat {
  char separator;
  CsvEncoding encoding;
};

// The text of a cell for a text of the catalogue, and back.
std::string GuardCell(const std::string &text);
std::string UnguardCell(const std::string &cell);

// The bytes of the CSV file for these records. False when a text cannot be written in the
// encoding (a byte without a character, in UTF-8); *problem then names the CD and the column.
bool CatalogueToCsv(const std::vector<CdRecord> &records, CsvFormat format, std::string *csv,
                    std::string *problem);

// The records of a CSV file in that format, at most `room` of them: each used, with every
// byte after a text's terminator zero. False at the first row that is malformed, a text that
// has no form in Windows-1252 or does not fit in 255 bytes there, or a row beyond `room`;
// *problem then names the row and the column. Texts are in Windows-1252, problems in UTF-8.
bool CsvToRecords(const std::string &csv, CsvFormat format, int room,
                  std::vector<CdRecord> *records, std::string *problem);

#endif
