// Discogs' collection export read as CDs of the catalogue. The file is comma-separated UTF-8
// (a byte-order mark allowed) whose header names the columns, Discogs' own in any place and
// the user's own fields after them: Catalog#, Artist, Title, Label, Format, Rating, Released,
// release_id, CollectionFolder, Date Added, Collection Media Condition, Collection Sleeve
// Condition, Collection Notes.
//
// Each row becomes an own CD without a loan: name "Artist – Title" (without the " (2)" by
// which Discogs tells apart artists of one name), brand the label, type the format,
// description the catalogue number and the release date (without Discogs' "none" and "0", which
// say that there is none), contents the notes. Line breaks and
// other control characters in a text become spaces, as the window shows one line a text.
#ifndef KORVALITH_CDD_DISCOGS_CSV_H
#define KORVALITH_CDD_DISCOGS_CSV_H

#include <string>
#include <vector>

#include "catalogue.h"

struct DiscogsChoice {
  bool allFormats;     // every row, not only those of a compact disc
  std::string folder;  // only the rows of this collection folder (UTF-8), whatever the case
                       // and accents; empty for all
};

// A row that cannot be stored: its text too long or with a character Windows-1252 lacks.
struct UnstorableRow {
  int line;             // the row's record in the file, the header being 1
  std::string release;  // "Artist – Title" as Discogs has it, shortened (UTF-8)
  std::string reason;   // which text and why (UTF-8)
};

struct DiscogsRows {
  std::vector<CdRecord> records;  // the CDs of the rows taken, in the file's order
  std::vector<UnstorableRow> unstorable;
  int otherFormats;  // rows left out as not compact discs
  int otherFolders;  // rows left out as of another collection folder
};

// False when the file itself is at fault (not CSV, a column missing, a row of another
// length, a header only), or when no row is of the folder chosen; *problem then says where,
// or which folders the collection has (UTF-8).
bool ReadDiscogsCollection(const std::string &csv, const DiscogsChoice &choice, DiscogsRows *rows,
                           std::string *problem);

// True when the file's first row is the header of a Discogs collection export.
bool LooksLikeDiscogsCollection(const std::string &csv);

// True for the format of a compact disc: one of its items (items are separated by commas and
// " + ", a count such as "2x" before one) is CD, CDr, SACD or Hybrid SACD, in any case.
bool IsCompactDiscFormat(const std::string &format);

// The artist without Discogs' numeric suffixes: "Nirvana (2)" is "Nirvana"; in a list of
// artists, each loses its own.
std::string WithoutArtistNumbers(const std::string &artist);

#endif
