#include "formats/discogs_csv.h"

#include <string.h>

#include <algorithm>

#include "formats/csv.h"
#include "record_texts.h"
#include "text/ascii_word.h"
#include "text/messages.h"
#include "text/standard_streams.h"
#include "text/text_codec.h"
#include "text/text_fold.h"

namespace {

// Between artist and title, as record shops print it.
const char kNameDash[] = " – ";
// Enough of a name to tell which row a message is about.
const size_t kReleaseShown = 60;

enum DiscogsColumn {
  COLUMN_CATALOG,
  COLUMN_ARTIST,
  COLUMN_TITLE,
  COLUMN_LABEL,
  COLUMN_FORMAT,
  COLUMN_RELEASED,
  COLUMN_FOLDER,
  COLUMN_NOTES,
  COLUMN_COUNT
};

const char *const kColumnNames[COLUMN_COUNT] = {
    "Catalog#", "Artist",           "Title",           "Label", "Format",
    "Released", "CollectionFolder", "Collection Notes"};

// What Discogs writes for a release without a catalogue number, and for an unknown date.
const char kNoCatalogNumber[] = "none";
const char kUnknownDate[] = "0";

const char *const kCompactDiscItems[] = {"cd", "cdr", "sacd", "hybrid sacd"};

std::string Number(size_t value) { return std::to_string(value); }

std::string Trimmed(const std::string &text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Columns from 0, each found by its name; false (with the name) when one is missing.
bool FindColumns(const CsvRow &header, int places[COLUMN_COUNT], std::string *problem) {
  for (int column = 0; column < COLUMN_COUNT; column++) {
    places[column] = -1;
    for (size_t i = 0; i < header.size() && places[column] < 0; i++) {
      if (Trimmed(header[i]) == kColumnNames[column]) places[column] = static_cast<int>(i);
    }
    if (places[column] < 0) {
      *problem = std::string("ligne 1 : la colonne « ") + kColumnNames[column] +
                 " » manque ; est-ce bien l'export d'une collection Discogs ?";
      return false;
    }
  }
  return true;
}

// An item of a format without the count before it: "2xCD" is "CD".
std::string WithoutCount(const std::string &item) {
  size_t at = 0;
  while (at < item.size() && item[at] >= '0' && item[at] <= '9') at++;
  if (at > 0 && at < item.size() && (item[at] == 'x' || item[at] == 'X'))
    return item.substr(at + 1);
  return item;
}

bool IsCompactDiscItem(const std::string &item) {
  for (const char *word : kCompactDiscItems) {
    if (IsWordInAnyCase(Trimmed(WithoutCount(Trimmed(item))), word)) return true;
  }
  return false;
}

// Control characters become spaces: a text is one line in the window.
std::string OneLine(const std::string &utf8) {
  std::string line = utf8;
  for (char &c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return line;
}

std::string Joined(const std::string &first, const char *between, const std::string &second) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  return first + between + second;
}

// The cell, or nothing for the word by which Discogs says that a release has none of it.
std::string Known(const std::string &cell, const char *placeholder) {
  return IsWordInAnyCase(Trimmed(cell), placeholder) ? "" : cell;
}

// The Windows-1252 form of one text of the CD; false with the reason when it has none.
bool StoredText(const std::string &utf8, const std::string &what, std::string *cp1252,
                std::string *reason) {
  switch (Utf8ToCp1252(utf8, cp1252)) {
    case CONVERSION_DONE:
      break;
    case CONVERSION_INVALID_INPUT:
      *reason = what + " : ce n'est pas du texte UTF-8";
      return false;
    case CONVERSION_NO_CONVERTER:
      *reason = what + " : " + NoTextConverter("lecture");
      return false;
    case CONVERSION_NO_FORM:
      *reason = what + WithoutCp1252Form(utf8);
      return false;
  }
  if (cp1252->size() > CD_TEXT_MAX - 1) {
    *reason = what + " : " + TextTooLong(cp1252->size());
    return false;
  }
  return true;
}

struct TextOfCd {
  int field;         // in record order
  std::string text;  // UTF-8
  std::string what;  // where it comes from, for a message
};

// Where a release of the collection becomes a CD: the texts that its columns give, each in
// Windows-1252 on one line, or the reason why one cannot be stored.
bool ReleaseRecord(const std::vector<TextOfCd> &texts, CdRecord *record, std::string *reason) {
  memset(record, 0, sizeof *record);
  record->used = 1;
  for (const TextOfCd &text : texts) {
    std::string cp1252;
    if (!StoredText(OneLine(text.text), text.what, &cp1252, reason)) return false;
    memcpy(RecordText(record, text.field), cp1252.data(), cp1252.size());
  }
  return true;
}

std::string Shortened(const std::string &utf8) {
  if (utf8.size() <= kReleaseShown) return utf8;
  size_t cut = kReleaseShown;
  while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xc0) == 0x80) cut--;
  return utf8.substr(0, cut) + "…";
}

// A folder's name as a reader tells it from another: blind to case and accents where
// Windows-1252 has its characters, as typed otherwise.
std::string FolderKey(const std::string &utf8) {
  std::string cp1252, trimmed = Trimmed(utf8);
  if (Utf8ToCp1252(trimmed, &cp1252) != CONVERSION_DONE) return trimmed;
  return FoldText(cp1252);
}

// The folders of the collection, each once, in the file's order (UTF-8).
struct Folders {
  std::vector<std::string> names, keys;
  int rowsInChoice;  // rows of the folder chosen
};

void MeetFolder(const std::string &utf8, Folders *folders) {
  std::string key = FolderKey(utf8);
  if (key.empty() ||
      std::find(folders->keys.begin(), folders->keys.end(), key) != folders->keys.end()) {
    return;
  }
  folders->keys.push_back(key);
  folders->names.push_back(Trimmed(utf8));
}

// "aucune ligne n'est du dossier « Pop » : les dossiers de la collection sont « Rock » et
// « Jazz »".
std::string NoRowInFolder(const std::string &folder, const Folders &folders) {
  // The names are the file's bytes, which need not be UTF-8.
  std::string problem =
      "aucune ligne n'est du dossier « " + ShownText(folder, SHOWN_ON_ONE_LINE) + " »";
  if (folders.names.empty()) return problem + " : la collection n'a aucun dossier";
  problem += folders.names.size() == 1 ? " : le seul dossier de la collection est "
                                       : " : les dossiers de la collection sont ";
  for (size_t i = 0; i < folders.names.size(); i++) {
    const char *between = i == 0 ? "" : i + 1 == folders.names.size() ? " et " : ", ";
    problem += between + ("« " + ShownText(folders.names[i], SHOWN_ON_ONE_LINE) + " »");
  }
  return problem;
}

// One row of the file, taken, left out or found unstorable.
void TakeRow(const CsvRow &cells, const int places[COLUMN_COUNT], int line,
             const DiscogsChoice &choice, Folders *folders, DiscogsRows *rows) {
  auto cell = [&](DiscogsColumn column) { return cells[places[column]]; };
  MeetFolder(cell(COLUMN_FOLDER), folders);
  if (!choice.folder.empty() && FolderKey(cell(COLUMN_FOLDER)) != FolderKey(choice.folder)) {
    rows->otherFolders++;
    return;
  }
  folders->rowsInChoice++;
  if (!choice.allFormats && !IsCompactDiscFormat(cell(COLUMN_FORMAT))) {
    rows->otherFormats++;
    return;
  }
  std::string artist = WithoutArtistNumbers(cell(COLUMN_ARTIST));
  std::string name = Joined(artist, kNameDash, cell(COLUMN_TITLE));
  std::vector<TextOfCd> texts = {
      {RECORD_TEXT_NAME, name, "nom (Artist – Title)"},
      {RECORD_TEXT_DESCRIPTION,
       Joined(Known(cell(COLUMN_CATALOG), kNoCatalogNumber), ", ",
              Known(cell(COLUMN_RELEASED), kUnknownDate)),
       "description (Catalog#, Released)"},
      {RECORD_TEXT_BRAND, cell(COLUMN_LABEL), "marque (Label)"},
      {RECORD_TEXT_TYPE, cell(COLUMN_FORMAT), "type (Format)"},
      {RECORD_TEXT_CONTENTS, cell(COLUMN_NOTES), "contenu (Collection Notes)"},
  };
  CdRecord record;
  std::string reason;
  if (ReleaseRecord(texts, &record, &reason)) {
    rows->records.push_back(record);
  } else {
    rows->unstorable.push_back(
        UnstorableRow{line, Shortened(ShownText(OneLine(name), SHOWN_ON_ONE_LINE)), reason});
  }
}

}  // namespace

bool IsCompactDiscFormat(const std::string &format) {
  std::string item;
  for (size_t at = 0; at <= format.size(); at++) {
    bool ends = at == format.size() || format[at] == ',' || format[at] == '+';
    if (!ends) {
      item += format[at];
      continue;
    }
    if (IsCompactDiscItem(item)) return true;
    item.clear();
  }
  return false;
}

std::string WithoutArtistNumbers(const std::string &artist) {
  std::string plain;
  for (size_t at = 0; at < artist.size(); at++) {
    if (artist.compare(at, 2, " (") == 0) {
      size_t digits = at + 2;
      while (digits < artist.size() && artist[digits] >= '0' && artist[digits] <= '9') digits++;
      bool closed = digits > at + 2 && digits < artist.size() && artist[digits] == ')';
      bool ends = closed && (digits + 1 == artist.size() || artist[digits + 1] == ',' ||
                             artist[digits + 1] == ' ');
      if (ends) {
        at = digits;
        continue;
      }
    }
    plain += artist[at];
  }
  return plain;
}

bool LooksLikeDiscogsCollection(const std::string &csv) {
  std::vector<CsvRow> cells;
  CsvError error;
  bool read = ReadCsv(WithoutByteOrderMark(csv), ',', &cells, &error);
  int places[COLUMN_COUNT];
  std::string problem;
  bool headerWhole = read ? !cells.empty() : cells.size() > 1;
  return headerWhole && FindColumns(cells[0], places, &problem);
}

bool ReadDiscogsCollection(const std::string &csv, const DiscogsChoice &choice, DiscogsRows *rows,
                           std::string *problem) {
  rows->records.clear();
  rows->unstorable.clear();
  rows->otherFormats = rows->otherFolders = 0;
  // An empty text asks only whether the converter opens: without it no row could be stored,
  // and the rows are not to blame.
  if (CheckUtf8("") == CONVERSION_NO_CONVERTER) {
    *problem = NoTextConverter("lecture");
    return false;
  }
  std::vector<CsvRow> cells;
  // The file's own lines, as the plain import names them: a note may hold line breaks.
  std::vector<int> lines;
  CsvError error;
  if (!ReadCsv(WithoutByteOrderMark(csv), ',', &cells, &error, &lines)) {
    *problem = "ligne " + Number(error.line) + ", colonne " + Number(error.column) +
               " : ce n'est pas un CSV bien formé (un guillemet mal placé ou non fermé)";
    return false;
  }
  if (cells.empty()) {
    *problem = "ligne 1 : le fichier est vide, l'en-tête manque";
    return false;
  }
  int places[COLUMN_COUNT];
  if (!FindColumns(cells[0], places, problem)) return false;
  Folders folders;
  folders.rowsInChoice = 0;
  for (size_t i = 1; i < cells.size(); i++) {
    int line = lines[i];
    if (IsBlankRow(cells[i])) continue;
    if (cells[i].size() != cells[0].size()) {
      *problem = "ligne " + Number(line) + " : " + Number(cells[i].size()) +
                 " colonnes au lieu de " + Number(cells[0].size()) + " comme l'en-tête";
      return false;
    }
    TakeRow(cells[i], places, line, choice, &folders, rows);
  }
  // A folder that no row is in is a mistyped name, not an empty import.
  if (!choice.folder.empty() && folders.rowsInChoice == 0) {
    *problem = NoRowInFolder(choice.folder, folders);
    return false;
  }
  return true;
}
