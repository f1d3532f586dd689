// Writing what a command makes (an export's table, a report's page) to the file it was given.
#ifndef KORVALITH_CDD_OUTPUT_FILES_H
#define KORVALITH_CDD_OUTPUT_FILES_H

#include <string>

// Writes the bytes to `out` ("-": standard output), over the file there when `replacing`
// (the export guard, export_guard.h, said it may be), else under a name that nothing holds;
// 0 when written, else the exit code after the message.
int WriteOutputFile(const std::string &out, const std::string &bytes, bool replacing);

#endif
