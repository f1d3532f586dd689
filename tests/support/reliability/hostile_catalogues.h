// Data files that the writer never makes, each with the number of records the program's load
// takes from it: the table that the hostile-file tests and the file check both go through.
#ifndef KORVALITH_RELIABILITY_HOSTILE_CATALOGUES_H
#define KORVALITH_RELIABILITY_HOSTILE_CATALOGUES_H

#include <string>
#include <vector>

struct HostileCatalogue {
  const char *label;
  std::string bytes;
  int records;
};

std::vector<HostileCatalogue> HostileCatalogues(void);

#endif
