/*
 * Turns catalogue records into CSV bytes and back, stopping at the first problem with a French
 * message that says where it lies. On export each text is guarded, then encoded, and the finished
 * rows go to WriteCsv below the header. On import the byte-order mark comes off, ReadCsv splits
 * the rows, the header is compared with the one the export writes, and each cell is decoded,
 * unguarded, checked and copied into a zeroed record. The two directions mirror each other, so a
 * change to the guard, the header or the column order must be made in both.
 */
#include "catalogue_csv.h"

#include <string.h>

#include "ascii_word.h"
#include "csv.h"
#include "field_labels.h"
#include "record_texts.h"
#include "text_codec.h"

namespace {

const char kByteOrderMark[] = "\xef\xbb\xbf";
// Leaves out the literal's terminating zero, which sizeof would count.
const size_t kByteOrderMarkSize = 3;
const int kColumnCount = CD_TEXT_COUNT + 1;
const int kOwnershipColumn = CD_TEXT_COUNT;  // from 0
const char kGuard = '\'';
const char kMine[] = "oui";
const char kNotMine[] = "non";

bool StartsFormula(char c) {
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

std::string Number(size_t value) { return std::to_string(value); }

// Column from 0; a malformed row may have more columns than the table.
std::string ColumnName(int column) {
  // Columns count from 0 in the code and from 1 in messages: with ten texts, column 10 is "colonne
  // 11" with the ownership label, and a surplus column 11 is just "colonne 12".
  std::string name = "colonne " + Number(column + 1);
  if (column < CD_TEXT_COUNT) return name + " (" + FieldLabel(column) + ")";
  if (column == kOwnershipColumn) return name + " (" + OwnershipLabel() + ")";
  return name;
}

std::string RowPlace(int row) { return "ligne " + Number(row); }

std::string CellPlace(int row, int column) { return RowPlace(row) + ", " + ColumnName(column); }

// In the CSV's encoding, from Windows-1252.
bool Encode(const std::string &cp1252, CsvEncoding encoding, std::string *cell) {
  // Bytes already in Windows-1252 pass through unchanged, so only the UTF-8 export can fail here.
  if (encoding == CSV_ENCODING_CP1252) {
    *cell = cp1252;
    return true;
  }
  return Cp1252ToUtf8(cp1252, cell) == CONVERSION_DONE;
}

// The labels are the program's own texts, in UTF-8; every one has its Windows-1252 form.
std::string LabelCell(const std::string &label, CsvEncoding encoding) {
  std::string cell = label;
  if (encoding == CSV_ENCODING_CP1252) Utf8ToCp1252(label, &cell);
  return cell;
}

// Serves both the export and HeaderFits, so the import expects exactly the header that the export
// writes.
CsvRow HeaderRow(CsvEncoding encoding) {
  CsvRow header;
  for (int i = 0; i < kColumnCount; i++) {
    header.push_back(LabelCell(i == kOwnershipColumn ? OwnershipLabel() : FieldLabel(i), encoding));
  }
  return header;
}

bool RecordRow(const CdRecord &record, size_t index, CsvEncoding encoding, CsvRow *row,
               std::string *problem) {
  for (int i = 0; i < CD_TEXT_COUNT; i++) {
    // The strnlen below stops at CD_TEXT_MAX, so a text that fills its whole field without a
    // terminator is not read past its end.
    const char *text = RecordText(&record, i);
    row->emplace_back();
    if (!Encode(GuardCell(std::string(text, strnlen(text, CD_TEXT_MAX))), encoding, &row->back())) {
      *problem = "CD n°" + Number(index + 1) + ", " + ColumnName(i) +
                 " : un octet n'a pas de caractère en Windows-1252 ; l'export en "
                 "--encoding cp1252 le garde tel quel";
      return false;
    }
  }
  // Any value other than 0 is written as "non", and the import gives it back as 1.
  row->push_back(record.notMine == 0 ? kMine : kNotMine);
  return true;
}

std::string CsvFaultText(CsvFault fault) {
  switch (fault) {
    case CSV_FAULT_QUOTE_IN_BARE_FIELD:
      return "guillemet dans un champ qui ne commence pas par un guillemet";
    case CSV_FAULT_TEXT_AFTER_QUOTE:
      return "texte après le guillemet qui ferme le champ";
    case CSV_FAULT_UNCLOSED_QUOTE:
      return "le fichier finit avant le guillemet qui ferme le champ";
    case CSV_FAULT_BARE_CR:
      return "retour chariot seul hors guillemets";
    case CSV_FAULT_NONE:
      break;
  }
  return "";
}

// The cell as Windows-1252 text.
bool Decode(const std::string &cell, CsvEncoding encoding, int row, int column, std::string *cp1252,
            std::string *problem) {
  if (encoding == CSV_ENCODING_CP1252) {
    *cp1252 = cell;
    return true;
  }
  switch (Utf8ToCp1252(cell, cp1252)) {
    case CONVERSION_DONE:
      return true;
    case CONVERSION_INVALID_INPUT:
      *problem = CellPlace(row, column) + " : ce n'est pas du texte UTF-8";
      return false;
    case CONVERSION_NO_FORM:
      break;
  }
  *problem = CellPlace(row, column) + " : un caractère n'a pas d'équivalent en Windows-1252";
  return false;
}

// Must pass before cells are reached by index: it is what guarantees that all kColumnCount of them
// exist.
bool ColumnCountFits(const CsvRow &cells, int row, std::string *problem) {
  if (static_cast<int>(cells.size()) == kColumnCount) return true;
  *problem = RowPlace(row) + " : " + Number(cells.size()) + " colonne" +
             (cells.size() > 1 ? "s" : "") + " au lieu de " + Number(kColumnCount);
  return false;
}

bool HeaderFits(const CsvRow &cells, CsvEncoding encoding, std::string *problem) {
  if (!ColumnCountFits(cells, 1, problem)) return false;
  CsvRow expected = HeaderRow(encoding);
  for (int i = 0; i < kColumnCount; i++) {
    // The comparison is byte for byte, so an accented label read in the wrong encoding is caught
    // here, before any record is built.
    if (cells[i] == expected[i]) continue;
    *problem = CellPlace(1, i) + " : l'en-tête attendu est celui de l'export";
    return false;
  }
  return true;
}

bool PutText(const std::string &cell, CsvEncoding encoding, int row, int column, CdRecord *record,
             std::string *problem) {
  std::string text;
  if (!Decode(cell, encoding, row, column, &text, problem)) return false;
  // Taken off before the length is measured, so that the guard does not count: a guarded cell of
  // 256 bytes still gives a text of 255.
  text = UnguardCell(text);
  // Texts in a record end at their first zero byte, so one inside the cell would silently cut off
  // the rest.
  if (text.find('\0') != std::string::npos) {
    *problem = CellPlace(row, column) + " : caractère nul";
    return false;
  }
  // Measured after decoding, so an "é" that takes two bytes in UTF-8 counts as one. The byte held
  // back is for the terminator.
  if (text.size() > CD_TEXT_MAX - 1) {
    *problem = CellPlace(row, column) + " : " + Number(text.size()) +
               " octets en Windows-1252, 255 au plus";
    return false;
  }
  // Copies no terminator: the zero after the text comes from the memset in RowRecord, which must
  // therefore run first.
  memcpy(RecordText(record, column), text.data(), text.size());
  return true;
}

// The cell is compared as it stands, neither decoded nor unguarded: both words are plain ASCII,
// with the same bytes in either encoding. Anything else, an empty cell included, is refused rather
// than taken for one of the two answers.
bool PutOwnership(const std::string &cell, int row, CdRecord *record, std::string *problem) {
  if (IsWordInAnyCase(cell, kMine)) {
    record->notMine = 0;
  } else if (IsWordInAnyCase(cell, kNotMine)) {
    record->notMine = 1;
  } else {
    *problem = CellPlace(row, kOwnershipColumn) + " : « oui » ou « non » attendu";
    return false;
  }
  return true;
}

bool RowRecord(const CsvRow &cells, CsvEncoding encoding, int row, CdRecord *record,
               std::string *problem) {
  memset(record, 0, sizeof *record);
  record->used = 1;
  if (!ColumnCountFits(cells, row, problem)) return false;
  for (int i = 0; i < CD_TEXT_COUNT; i++) {
    if (!PutText(cells[i], encoding, row, i, record, problem)) return false;
  }
  return PutOwnership(cells[kOwnershipColumn], row, record, problem);
}

// The file's bytes without the byte-order mark that a UTF-8 file may begin with.
std::string Body(const std::string &csv, CsvEncoding encoding) {
  // A file shorter than the mark simply compares unequal. Were the mark left in place, it would
  // stick to the first label and HeaderFits would refuse the file.
  bool marked =
      encoding == CSV_ENCODING_UTF8 && csv.compare(0, kByteOrderMarkSize, kByteOrderMark) == 0;
  return marked ? csv.substr(kByteOrderMarkSize) : csv;
}

}  // namespace

std::string GuardCell(const std::string &text) {
  // The apostrophe case keeps the round trip exact: "-5" is written "'-5" and "'74" is written
  // "''74", and UnguardCell gives back "-5" and "'74".
  if (text.empty() || !(StartsFormula(text[0]) || text[0] == kGuard)) return text;
  return kGuard + text;
}

std::string UnguardCell(const std::string &cell) {
  if (cell.empty() || cell[0] != kGuard) return cell;
  return cell.substr(1);
}

bool CatalogueToCsv(const std::vector<CdRecord> &records, CsvFormat format, std::string *csv,
                    std::string *problem) {
  // All the rows are built before *csv is assigned, so a text that cannot be encoded leaves the
  // caller's string untouched.
  std::vector<CsvRow> rows;
  rows.push_back(HeaderRow(format.encoding));
  for (size_t i = 0; i < records.size(); i++) {
    rows.emplace_back();
    if (!RecordRow(records[i], i, format.encoding, &rows.back(), problem)) return false;
  }
  *csv = format.encoding == CSV_ENCODING_UTF8 ? kByteOrderMark : "";
  *csv += WriteCsv(rows, format.separator);
  return true;
}

bool CsvToRecords(const std::string &csv, CsvFormat format, int room,
                  std::vector<CdRecord> *records, std::string *problem) {
  records->clear();
  std::vector<CsvRow> rows;
  CsvError error;
  // The reader's columns count from 1 and CellPlace takes them from 0, hence the subtraction in
  // the message below.
  if (!ReadCsv(Body(csv, format.encoding), format.separator, &rows, &error)) {
    // A table with another separator or encoding is better told by its header than by
    // whatever fault the reader met further down.
    if (error.row > 1 && !HeaderFits(rows[0], format.encoding, problem)) return false;
    *problem = CellPlace(error.row, error.column - 1) + " : " + CsvFaultText(error.fault);
    return false;
  }
  if (rows.empty()) {
    *problem = RowPlace(1) + " : le fichier est vide, l'en-tête manque";
    return false;
  }
  if (!HeaderFits(rows[0], format.encoding, problem)) return false;
  for (size_t i = 1; i < rows.size(); i++) {
    // The header is row 1, so the first CD, at index 1, is reported as row 2.
    int row = static_cast<int>(i) + 1;
    // Checked before the record is added: with room for 2, rows 2 and 3 are taken and row 4 is
    // refused. After a failure *records still holds what was read so far, so it is only to be used
    // when the result is true.
    if (static_cast<int>(records->size()) == room) {
      *problem = RowPlace(row) + " : le catalogue dépasserait 300 CD";
      return false;
    }
    records->emplace_back();
    if (!RowRecord(rows[i], format.encoding, row, &records->back(), problem)) return false;
  }
  return true;
}
