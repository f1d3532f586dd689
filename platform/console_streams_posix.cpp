#include "console_streams.h"

bool WriteToConsole(FILE *, const std::string &, bool *) { return false; }

std::string FileTextOf(const std::string &utf8) { return utf8; }

void SetBinaryMode(FILE *) {}
