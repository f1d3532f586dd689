// What must hold after any load, however damaged or hostile the file was. Each checker
// returns an empty text when everything holds, else the first broken rule, for the message
// of the failing row.
#ifndef KORVALITH_RELIABILITY_INVARIANTS_H
#define KORVALITH_RELIABILITY_INVARIANTS_H

#include <string>

#include "ini.h"

// recordCount within 0..MAX_CDS; slots 0..recordCount-1 in use (used exactly 1) with every
// text terminated within its 256 bytes; every other slot free and empty.
std::string CatalogueProblem(void);

// Counts within the tables; every filled entry marked used, every text terminated within
// INI_TEXT_MAX bytes; title and path terminated.
std::string IniTablesProblem(const IniFile &ini);

#endif
