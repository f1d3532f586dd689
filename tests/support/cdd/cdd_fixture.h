// Catalogues for the tests of korvalith-cdd, built with the catalogue fixture's byte layout.
#ifndef KORVALITH_TESTS_CDD_FIXTURE_H
#define KORVALITH_TESTS_CDD_FIXTURE_H

#include <string>
#include <vector>

#include "catalogue.h"
#include "catalogue_fixture.h"

// A record as the program writes it (used 1, zeroes after every terminator); texts in UTF-8.
CdRecord SoundRecord(int notMine, const RecordTextValues &utf8Texts);

// Texts in record order from a few named ones; the others empty.
RecordTextValues Texts(const std::string &name, const std::string &borrower = "",
                       const std::string &lender = "", const std::string &dateBorrowed = "",
                       const std::string &dateLent = "");

// Four CDs: an own one lent to Paul, one borrowed from Marie, an own one with an accented
// name at home, a borrowed one with no lender written down.
std::string SmallCatalogue(void);

// The first two CDs of SmallCatalogue under a header that announces three.
std::string CutCatalogue(void);

// The header row of the CSV export in UTF-8, with its line end.
std::string CsvHeader(char separator = ';');

#endif
