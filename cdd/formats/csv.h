// A small reader and writer of comma-separated values as RFC 4180 has them, over bytes: the
// separator is chosen by the caller; a field in double quotes may hold separators, quotes
// (doubled) and line breaks. Records end with CR LF when written; LF alone and CR alone are
// line ends too when read, as many programs write the one and old Mac programs (Excel for Mac
// among them) the other.
#ifndef KORVALITH_CDD_CSV_H
#define KORVALITH_CDD_CSV_H

#include <string>
#include <vector>

typedef std::vector<std::string> CsvRow;

// What begins a table saved as UTF-8 by a spreadsheet, and every export in UTF-8: U+FEFF as bytes.
const char kByteOrderMark[] = "\xef\xbb\xbf";
const size_t kByteOrderMarkSize = sizeof kByteOrderMark - 1;

bool StartsWithByteOrderMark(const std::string &bytes);
// The bytes without the byte-order mark they may begin with, which is no part of the table.
std::string WithoutByteOrderMark(const std::string &bytes);

enum CsvFault {
  CSV_FAULT_NONE,
  CSV_FAULT_QUOTE_IN_BARE_FIELD,  // a quote inside a field that did not begin with one
  CSV_FAULT_TEXT_AFTER_QUOTE,     // text after a field's closing quote, which was most likely
                                  // meant as a quote in the text, not doubled
  CSV_FAULT_BLANK_AFTER_QUOTE,    // blanks alone between a closing quote and the field's end
  CSV_FAULT_UNCLOSED_QUOTE,       // the file ends inside a quoted field
};

struct CsvError {
  CsvFault fault;
  int row;     // from 1, in records (a quoted line break does not start a new one)
  int column;  // from 1
  int line;    // from 1: the line of the file on which the record begins
};

// Splits the bytes into records of fields. Empty input gives no record; a last record
// without its line end is taken. Returns false at the first fault, described in *error;
// *rows then holds the records before it, whole, and the one it is in, in part. When `lines`
// is given, it receives the line of the file on which each record begins (a line ends at each
// line end: CR LF, LF or CR).
bool ReadCsv(const std::string &bytes, char separator, std::vector<CsvRow> *rows, CsvError *error,
             std::vector<int> *lines = NULL);

// True when every cell of the row is empty: a blank line, or a row of empty cells.
bool IsBlankRow(const CsvRow &cells);

// One record per row, each ending with CR LF; a field is quoted only when it holds the
// separator, a quote, a CR or an LF. A row without any field is written as one empty field.
std::string WriteCsv(const std::vector<CsvRow> &rows, char separator);

#endif
