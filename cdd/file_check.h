// The diagnosis of a data file, made from its bytes alone: what the program's writer would
// never have produced, said in French (UTF-8), one finding a line.
#ifndef KORVALITH_CDD_FILE_CHECK_H
#define KORVALITH_CDD_FILE_CHECK_H

#include <string>
#include <vector>

// Header and images of the largest file the program writes; nothing after them is read.
extern const size_t kDataFileLimit;

// The findings for a file whose first bytes are `start` (at most kDataFileLimit of them) and
// whose whole length is `length`. Empty when the file is sound: the header the writer puts,
// a count from 0 to 300 that the length matches exactly, and records whose `used` is 1,
// whose ownership is 0 or 1 and whose every text ends with a terminator followed by zeroes
// only.
std::vector<std::string> DiagnoseDataFile(const std::string &start, unsigned long long length);

#endif
