// import --discogs, to which import hands its invocation.
#ifndef KORVALITH_CDD_IMPORT_DISCOGS_H
#define KORVALITH_CDD_IMPORT_DISCOGS_H

#include "commands/command.h"

// Adds the compact discs of a Discogs collection export to the catalogue (or puts them in its
// place), all or nothing unless --skip; returns the exit code.
int RunDiscogsImport(const Invocation &invocation);

#endif
