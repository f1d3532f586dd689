// Rows of UTF-8 cells laid out in columns for a terminal: each column as wide as its widest
// cell, up to 40 characters, a longer cell wrapped within its column on the lines below (at
// spaces, or inside a word longer than the column), two spaces between columns, the last cell
// of a row as it is.
#ifndef KORVALITH_CDD_TEXT_TABLE_H
#define KORVALITH_CDD_TEXT_TABLE_H

#include <string>
#include <vector>

typedef std::vector<std::string> Utf8Row;

// One text a row, without its line end: its first line, then the lines of its wrapped cells,
// after LF; no line ends with spaces.
std::vector<std::string> AlignedLines(const std::vector<Utf8Row> &rows);

#endif
