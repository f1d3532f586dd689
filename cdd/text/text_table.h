// Rows of UTF-8 cells laid out in columns for a terminal: each column as wide as its widest
// cell of at most 40 characters (a longer one only pushes its own line out), two spaces
// between columns, the last cell of a row as it is.
#ifndef KORVALITH_CDD_TEXT_TABLE_H
#define KORVALITH_CDD_TEXT_TABLE_H

#include <string>
#include <vector>

typedef std::vector<std::string> Utf8Row;

// One line a row, without its line end and without trailing spaces.
std::vector<std::string> AlignedLines(const std::vector<Utf8Row> &rows);

#endif
