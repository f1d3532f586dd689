#include "formats/catalogue_csv.h"

#include <string.h>

#include "formats/csv.h"
#include "record_texts.h"
#include "text/ascii_word.h"
#include "text/field_labels.h"
#include "text/messages.h"
#include "text/text_codec.h"

namespace {

const int kColumnCount = CD_TEXT_COUNT + 1;
const int kOwnershipColumn = CD_TEXT_COUNT;  // from 0
const char kGuard = '\'';
const char kSeparators[] = {';', ',', '\t'};
const CsvEncoding kEncodings[] = {CSV_ENCODING_UTF8, CSV_ENCODING_CP1252};

bool StartsFormula(char c) {
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

std::string Number(size_t value) { return std::to_string(value); }

// The label of a column, in UTF-8 as the program's own texts are.
std::string ColumnLabel(int column) {
  return column == kOwnershipColumn ? OwnershipLabel() : FieldLabel(column);
}

// Column from 0; a malformed row may have more columns than the table.
std::string ColumnName(int column) {
  std::string name = "colonne " + Number(column + 1);
  return column <= kOwnershipColumn ? name + " (" + ColumnLabel(column) + ")" : name;
}

std::string LinePlace(int line) { return "ligne " + Number(line); }

std::string CellPlace(int line, int column) { return LinePlace(line) + ", " + ColumnName(column); }

// In the CSV's encoding, from Windows-1252.
bool Encode(const std::string &cp1252, CsvEncoding encoding, std::string *cell) {
  if (encoding == CSV_ENCODING_CP1252) {
    *cell = cp1252;
    return true;
  }
  return Cp1252ToUtf8(cp1252, cell) == CONVERSION_DONE;
}

// Every label has its Windows-1252 form.
CsvRow HeaderRow(CsvEncoding encoding) {
  CsvRow header;
  for (int i = 0; i < kColumnCount; i++) {
    header.push_back(ColumnLabel(i));
    if (encoding == CSV_ENCODING_CP1252) Utf8ToCp1252(ColumnLabel(i), &header.back());
  }
  return header;
}

bool RecordRow(const CdRecord &record, size_t index, CsvEncoding encoding, CsvRow *row,
               std::string *problem) {
  for (int i = 0; i < CD_TEXT_COUNT; i++) {
    const char *text = RecordText(&record, i);
    row->emplace_back();
    if (!Encode(GuardCell(std::string(text, strnlen(text, CD_TEXT_MAX))), encoding, &row->back())) {
      *problem = "CD n°" + Number(index + 1) + ", " + ColumnName(i) +
                 " : un octet n'a pas de caractère en Windows-1252 ; l'export en "
                 "--encoding cp1252 le garde tel quel";
      return false;
    }
  }
  row->push_back(record.notMine == 0 ? kMineWord : kNotMineWord);
  return true;
}

std::string CsvFaultText(CsvFault fault) {
  switch (fault) {
    case CSV_FAULT_QUOTE_IN_BARE_FIELD:
      return "guillemet dans un champ qui ne commence pas par un guillemet";
    case CSV_FAULT_TEXT_AFTER_QUOTE:
      return "guillemet non doublé dans un champ entre guillemets : un guillemet du texte s'y "
             "écrit \"\"";
    case CSV_FAULT_BLANK_AFTER_QUOTE:
      return "espace après le guillemet qui ferme le champ, avant le séparateur";
    case CSV_FAULT_UNCLOSED_QUOTE:
      return "le fichier finit avant le guillemet qui ferme le champ";
    case CSV_FAULT_NONE:
      break;
  }
  return "";
}

// The cell as Windows-1252 text.
bool Decode(const std::string &cell, CsvEncoding encoding, int line, int column,
            std::string *cp1252, std::string *problem) {
  if (encoding == CSV_ENCODING_CP1252) {
    *cp1252 = cell;
    return true;
  }
  switch (Utf8ToCp1252(cell, cp1252)) {
    case CONVERSION_DONE:
      return true;
    case CONVERSION_INVALID_INPUT:
      *problem = CellPlace(line, column) + " : ce n'est pas du texte UTF-8";
      return false;
    case CONVERSION_NO_FORM:
      break;
  }
  unsigned long codePoint = 0;
  size_t position = 0;
  *problem = CellPlace(line, column);
  if (FirstCharacterWithoutForm(cell, &codePoint, &position)) {
    *problem +=
        ", caractère " + Number(position) + " : " + CharacterName(codePoint) + kNoCp1252Form;
  } else {
    *problem += std::string(" : un caractère") + kNoCp1252Form;
  }
  return false;
}

std::string ColumnCount(size_t count) {
  return Number(count) + " colonne" + (count > 1 ? "s" : "") + " au lieu de " +
         Number(kColumnCount);
}

bool ColumnCountFits(const CsvRow &cells, int line, std::string *problem) {
  if (static_cast<int>(cells.size()) == kColumnCount) return true;
  *problem = LinePlace(line) + " : " + ColumnCount(cells.size());
  return false;
}

// The file's bytes without the byte-order mark that a UTF-8 file may begin with.
std::string Body(const std::string &csv, CsvEncoding encoding) {
  return encoding == CSV_ENCODING_UTF8 ? WithoutByteOrderMark(csv) : csv;
}

CsvEncoding EncodingShown(const std::string &csv) {
  return StartsWithByteOrderMark(csv) || IsUtf8(csv) ? CSV_ENCODING_UTF8 : CSV_ENCODING_CP1252;
}

// The rows of a table, with the line each begins on; whatever was read before a fault too.
struct CsvRows {
  std::vector<CsvRow> rows;
  std::vector<int> lines;
  CsvError error;
  bool read;
};

CsvRows Rows(const std::string &csv, CsvFormat format) {
  CsvRows rows;
  rows.read =
      ReadCsv(Body(csv, format.encoding), format.separator, &rows.rows, &rows.error, &rows.lines);
  return rows;
}

// The first row that is not blank, complete: the table's header. -1 when there is none.
int HeaderIndex(const CsvRows &rows) {
  if (rows.rows.empty()) return -1;
  size_t complete = rows.read ? rows.rows.size() : rows.rows.size() - 1;
  for (size_t i = 0; i < complete; i++) {
    if (!IsBlankRow(rows.rows[i])) return static_cast<int>(i);
  }
  return -1;
}

bool IsHeader(const CsvRow &cells, CsvEncoding encoding) { return cells == HeaderRow(encoding); }

// "--separator tab", "--encoding cp1252": the options under which the file's header reads.
std::string OptionsThatRead(const std::string &csv, CsvFormat format) {
  for (CsvEncoding encoding : kEncodings) {
    for (char separator : kSeparators) {
      CsvFormat other = {separator, encoding};
      if (separator == format.separator && encoding == format.encoding) continue;
      CsvRows rows = Rows(csv, other);
      int header = HeaderIndex(rows);
      if (header < 0 || !IsHeader(rows.rows[header], encoding)) continue;
      std::string options;
      if (separator != format.separator) {
        options +=
            std::string("--separator ") + (separator == '\t' ? "tab" : std::string(1, separator));
      }
      if (encoding != format.encoding) {
        options += std::string(options.empty() ? "" : " ") + "--encoding " +
                   (encoding == CSV_ENCODING_UTF8 ? "utf-8" : "cp1252");
      }
      return options;
    }
  }
  return "";
}

std::string ShownHeader(char separator) {
  std::string shown;
  const std::string between = separator == '\t' ? " ⇥ " : std::string(1, separator);
  for (int i = 0; i < kColumnCount; i++) shown += (i > 0 ? between : "") + ColumnLabel(i);
  return shown;
}

// A header that is not the export's: what was found, the header expected, and the options
// under which the file would read.
std::string HeaderProblem(const std::string &csv, CsvFormat format, const CsvRow &cells, int line) {
  std::string problem;
  if (static_cast<int>(cells.size()) != kColumnCount) {
    problem = LinePlace(line) + " : " + ColumnCount(cells.size());
  } else {
    CsvRow expected = HeaderRow(format.encoding);
    int column = 0;
    while (column < kColumnCount && cells[column] == expected[column]) column++;
    problem = CellPlace(line, column) + " : ce n'est pas l'en-tête de l'export";
  }
  problem += " ; en-tête attendu : « " + ShownHeader(format.separator) + " » (lu en " +
             EncodingName(format.encoding) + ")";
  std::string options = OptionsThatRead(csv, format);
  if (!options.empty()) problem += " ; le fichier se lit avec « " + options + " »";
  return problem;
}

// The export's header row in that format, without its line end.
std::string CsvHeaderRow(CsvFormat format) {
  std::string row = WriteCsv({HeaderRow(format.encoding)}, format.separator);
  return row.substr(0, row.size() - 2);
}

bool StartsWith(const std::string &text, const std::string &start) {
  return text.compare(0, start.size(), start) == 0;
}

bool StartsWithHeader(const std::string &text, const std::string &header) {
  if (!StartsWith(text, header)) return false;
  std::string after = text.substr(header.size());
  return after.empty() || StartsWith(after, "\r\n") || StartsWith(after, "\n");
}

bool PutText(const std::string &cell, CsvEncoding encoding, int line, int column, CdRecord *record,
             std::string *problem) {
  std::string text;
  if (!Decode(cell, encoding, line, column, &text, problem)) return false;
  text = UnguardCell(text);
  if (text.find('\0') != std::string::npos) {
    *problem = CellPlace(line, column) + " : caractère nul";
    return false;
  }
  if (text.size() > CD_TEXT_MAX - 1) {
    *problem = CellPlace(line, column) + " : " + TextTooLong(text.size());
    return false;
  }
  memcpy(RecordText(record, column), text.data(), text.size());
  return true;
}

bool PutOwnership(const std::string &cell, int line, CdRecord *record, std::string *problem) {
  if (IsWordInAnyCase(cell, kMineWord)) {
    record->notMine = 0;
  } else if (IsWordInAnyCase(cell, kNotMineWord)) {
    record->notMine = 1;
  } else {
    *problem = CellPlace(line, kOwnershipColumn) + " : « oui » ou « non » attendu";
    return false;
  }
  return true;
}

// Where a row of the export's table becomes a CD: its ten texts and its ownership, each cell
// refused with its line (the file's own, where the row begins) and column.
bool TableRowRecord(const CsvRow &cells, CsvEncoding encoding, int line, CdRecord *record,
                    std::string *problem) {
  memset(record, 0, sizeof *record);
  record->used = 1;
  if (!ColumnCountFits(cells, line, problem)) return false;
  for (int i = 0; i < CD_TEXT_COUNT; i++) {
    if (!PutText(cells[i], encoding, line, i, record, problem)) return false;
  }
  return PutOwnership(cells[kOwnershipColumn], line, record, problem);
}

bool RowsToRecords(const CsvRows &rows, size_t first, CsvEncoding encoding, int room,
                   CsvTable *table, std::string *problem) {
  for (size_t i = first; i < rows.rows.size(); i++) {
    int line = rows.lines[i];
    if (IsBlankRow(rows.rows[i])) {
      table->blankRows++;
      continue;
    }
    if (static_cast<int>(table->records.size()) == room) {
      *problem = LinePlace(line) + " : " + CatalogueOverfull();
      return false;
    }
    table->records.emplace_back();
    if (!TableRowRecord(rows.rows[i], encoding, line, &table->records.back(), problem))
      return false;
  }
  return true;
}

}  // namespace

std::string GuardCell(const std::string &text) {
  if (text.empty() || !(StartsFormula(text[0]) || text[0] == kGuard)) return text;
  return kGuard + text;
}

std::string UnguardCell(const std::string &cell) {
  bool guarded =
      cell.size() > 1 && cell[0] == kGuard && (StartsFormula(cell[1]) || cell[1] == kGuard);
  return guarded ? cell.substr(1) : cell;
}

std::string EncodingName(CsvEncoding encoding) {
  return encoding == CSV_ENCODING_UTF8 ? "UTF-8" : "Windows-1252";
}

bool IsEarlierExport(const std::string &start) {
  std::string body = WithoutByteOrderMark(start);
  for (CsvEncoding encoding : kEncodings) {
    for (char separator : kSeparators) {
      if (StartsWithHeader(body, CsvHeaderRow(CsvFormat{separator, encoding}))) return true;
    }
  }
  return false;
}

bool CatalogueToCsv(const std::vector<CdRecord> &records, CsvFormat format, std::string *csv,
                    std::string *problem) {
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

bool CsvToTable(const std::string &csv, char separator, const CsvEncoding *encoding, int room,
                CsvTable *table, std::string *problem) {
  table->records.clear();
  table->blankRows = 0;
  table->encoding = encoding != NULL ? *encoding : EncodingShown(csv);
  CsvFormat format = {separator, table->encoding};
  CsvRows rows = Rows(csv, format);
  int header = HeaderIndex(rows);
  // A table with another separator or encoding is better told by its header than by
  // whatever fault the reader met further down.
  if (header >= 0 && !IsHeader(rows.rows[header], format.encoding)) {
    *problem = HeaderProblem(csv, format, rows.rows[header], rows.lines[header]);
    return false;
  }
  if (!rows.read) {
    *problem =
        CellPlace(rows.error.line, rows.error.column - 1) + " : " + CsvFaultText(rows.error.fault);
    return false;
  }
  if (header < 0) {
    *problem = LinePlace(1) + " : le fichier est vide, l'en-tête manque ; en-tête attendu : « " +
               ShownHeader(separator) + " »";
    return false;
  }
  table->blankRows = header;
  return RowsToRecords(rows, header + 1, format.encoding, room, table, problem);
}

bool CsvToRecords(const std::string &csv, CsvFormat format, int room,
                  std::vector<CdRecord> *records, std::string *problem) {
  CsvTable table;
  bool read = CsvToTable(csv, format.separator, &format.encoding, room, &table, problem);
  *records = table.records;
  return read;
}
