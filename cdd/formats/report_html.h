// The catalogue as one self-contained HTML5 page in French, to read offline or to print.
//
// The page loads nothing: its style sheet is in it, and a Content-Security-Policy forbids
// scripts, remote loads and every style but its own (allowed by its SHA-256 hash), so that no
// text of a CD can run or fetch anything even if it got past the escaping, which it cannot:
// every text is escaped. Printed, it is A4 in landscape, the table's heading on every page,
// no row cut across two pages, black on white.
#ifndef KORVALITH_CDD_REPORT_HTML_H
#define KORVALITH_CDD_REPORT_HTML_H

#include <string>
#include <vector>

#include "catalogue.h"
#include "text/loan_dates.h"

// The text as ShownText shows it on one line (what is no UTF-8 character and every control
// character as '?'), with &, <, >, " and ' as character references: everything that the page
// holds from elsewhere than its own code, the catalogue's file name included, goes through it.
std::string EscapedHtml(const std::string &utf8);

// The page for these records: the catalogue's name (UTF-8), the date it is made, the counts,
// the loans as `loans` groups them, then every CD in French alphabetical order of its name,
// with the texts that some CD of the catalogue has. Every table is laid out in fixed widths, on
// screen and on paper, whatever the texts: a word too long for its column breaks there.
std::string ReportHtml(const std::vector<CdRecord> &records, const std::string &catalogueName,
                       const CalendarDate &today);

// True when the bytes begin as a page of this program does: a report may be written again.
bool IsEarlierReport(const std::string &start);

// Names in the order of the report: blind to case and accents, a number by its value ("Album 2"
// before "Album 10"), then as written.
bool ComesBefore(const std::string &cp1252Name, const std::string &otherCp1252Name);

#endif
