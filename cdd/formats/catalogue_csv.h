// The catalogue as a CSV table: a header row, then one row a CD in list order with its ten
// texts in record order and a last column "À moi" (oui or non).
//
// A cell that a spreadsheet would run as a formula (one that begins with '=', '+', '-', '@',
// a tab or a CR) is written with an apostrophe in front, as spreadsheets themselves mark a
// text; so is a text that begins with an apostrophe, so that the mark is never ambiguous.
// The import takes the apostrophe off only where the export puts one: before one of those
// characters or another apostrophe. Any other text ('Round Midnight) comes in as it stands.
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

// "UTF-8", "Windows-1252": the encoding as the messages name it.
std::string EncodingName(CsvEncoding encoding);

// True when the bytes are exactly what the export in that format writes for some catalogue: a
// file that holds nothing that the catalogue would not give back.
bool IsExactExport(const std::string &bytes, CsvFormat format);
// True when the first row that is not blank is the export's header in one of its formats, its
// cells quoted or not: a table that began as an export, whatever was done to it since.
bool BeginsAsExport(const std::string &bytes);

// The bytes of the CSV file for these records. False when a text cannot be written in the
// encoding (a byte without a character, in UTF-8); *problem then names the CD and the column.
bool CatalogueToCsv(const std::vector<CdRecord> &records, CsvFormat format, std::string *csv,
                    std::string *problem);

// What an import read from a table.
struct CsvTable {
  std::vector<CdRecord> records;  // each used, with every byte after a text's terminator zero
  CsvEncoding encoding;           // the encoding the table was read in
  char separator;                 // the separator it was read with
  int blankRows;                  // blank lines and rows of only empty cells, passed over
  int joinedTexts;                // texts whose line breaks became spaces
};

// "« ; »", "« , »", "tabulation": the separator as the messages name it.
std::string SeparatorName(char separator);

// The records of a CSV file, at most `room` of them, with the separator given, or when
// `separator` is NULL the one under which its first row that is not blank is the export's
// header, quoted or not (";" when none is); in the encoding given, or when `encoding` is NULL
// in the one the file shows: UTF-8 when it begins with the byte-order mark or is UTF-8 text,
// Windows-1252 otherwise. Blank rows are passed over; each line break in a cell becomes a space.
// False at the first row that is malformed, a text that has no form in Windows-1252 or does
// not fit in 255 bytes there, or a row beyond `room`; *problem (UTF-8) then names the line of
// the file where the row begins and the column, and for a wrong header the header expected
// and the options that would read the file.
bool CsvToTable(const std::string &csv, const char *separator, const CsvEncoding *encoding,
                int room, CsvTable *table, std::string *problem);

// The same in a fixed format, for the records alone.
bool CsvToRecords(const std::string &csv, CsvFormat format, int room,
                  std::vector<CdRecord> *records, std::string *problem);

#endif
