#include "formats/catalogue_csv.h"

#include <string.h>

#include "field_labels.h"
#include "formats/csv.h"
#include "record_texts.h"
#include "text/ascii_word.h"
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
    if (encoding == CSV_ENCODING_CP1252) header.back() = OwnTextToCp1252(ColumnLabel(i));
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
    case CONVERSION_NO_CONVERTER:
      *problem = NoTextConverter("lecture");
      return false;
    case CONVERSION_NO_FORM:
      break;
  }
  *problem = CellPlace(line, column) + WithoutCp1252Form(cell);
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

// False when the system's converter would not open to tell.
bool EncodingShown(const std::string &csv, CsvEncoding *encoding) {
  TextConversion utf8 = StartsWithByteOrderMark(csv) ? CONVERSION_DONE : CheckUtf8(csv);
  *encoding = utf8 == CONVERSION_DONE ? CSV_ENCODING_UTF8 : CSV_ENCODING_CP1252;
  return utf8 != CONVERSION_NO_CONVERTER;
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

bool ReadsAsHeader(const CsvRows &rows, CsvEncoding encoding) {
  int header = HeaderIndex(rows);
  return header >= 0 && IsHeader(rows.rows[header], encoding);
}

// The separator under which the table's header reads in that encoding, quoted or not.
bool FindHeaderSeparator(const std::string &csv, CsvEncoding encoding, char *found) {
  for (char separator : kSeparators) {
    if (!ReadsAsHeader(Rows(csv, CsvFormat{separator, encoding}), encoding)) continue;
    *found = separator;
    return true;
  }
  return false;
}

// The same, or the default when none reads, so that the refusal names the header expected
// with it.
char HeaderSeparator(const std::string &csv, CsvEncoding encoding) {
  char separator = kSeparators[0];
  FindHeaderSeparator(csv, encoding, &separator);
  return separator;
}

// "--separator tab", "--encoding cp1252": the options under which the file's header reads.
std::string OptionsThatRead(const std::string &csv, CsvFormat format) {
  for (CsvEncoding encoding : kEncodings) {
    for (char separator : kSeparators) {
      CsvFormat other = {separator, encoding};
      if (separator == format.separator && encoding == format.encoding) continue;
      if (!ReadsAsHeader(Rows(csv, other), encoding)) continue;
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

// The first bytes of every export in that format: the mark of UTF-8, the header row.
std::string ExportStart(CsvFormat format) {
  std::string mark = format.encoding == CSV_ENCODING_UTF8 ? kByteOrderMark : "";
  return mark + WriteCsv({HeaderRow(format.encoding)}, format.separator);
}

// The text with each line break (CR LF, CR or LF) as one space: the window shows a text on one
// line, and would run the words together. True when there was one.
bool JoinLines(std::string *text) {
  std::string joined;
  for (size_t i = 0; i < text->size(); i++) {
    char c = (*text)[i];
    if (c == '\r' && i + 1 < text->size() && (*text)[i + 1] == '\n') i++;
    joined += c == '\r' || c == '\n' ? ' ' : c;
  }
  bool changed = joined != *text;
  text->swap(joined);
  return changed;
}

// `joinedTexts` counts the texts whose line breaks became spaces; NULL keeps them as the cell
// has them.
bool PutText(const std::string &cell, CsvEncoding encoding, int line, int column, CdRecord *record,
             int *joinedTexts, std::string *problem) {
  std::string text;
  if (!Decode(cell, encoding, line, column, &text, problem)) return false;
  text = UnguardCell(text);
  if (joinedTexts != NULL && JoinLines(&text)) ++*joinedTexts;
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

// A spreadsheet keeps the spaces typed around a word, and leaves the cell of a new row empty:
// an empty cell is an own CD, as most of a collection is.
bool PutOwnership(const std::string &cell, int line, CdRecord *record, std::string *problem) {
  size_t first = cell.find_first_not_of(" \t");
  std::string word = first == std::string::npos
                         ? ""
                         : cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
  if (word.empty() || IsWordInAnyCase(word, kMineWord)) {
    record->notMine = 0;
  } else if (IsWordInAnyCase(word, kNotMineWord)) {
    record->notMine = 1;
  } else {
    *problem = CellPlace(line, kOwnershipColumn) + " : « oui » ou « non » attendu";
    return false;
  }
  return true;
}

// Where a row of the export's table becomes a CD: its ten texts, each on one line, and its
// ownership, each cell refused with its line (the file's own, where the row begins) and column.
bool TableRowRecord(const CsvRow &cells, CsvEncoding encoding, int line, CdRecord *record,
                    int *joinedTexts, std::string *problem) {
  memset(record, 0, sizeof *record);
  record->used = 1;
  if (!ColumnCountFits(cells, line, problem)) return false;
  for (int i = 0; i < CD_TEXT_COUNT; i++) {
    if (!PutText(cells[i], encoding, line, i, record, joinedTexts, problem)) return false;
  }
  return PutOwnership(cells[kOwnershipColumn], line, record, problem);
}

bool RowsToRecords(const CsvRows &rows, size_t first, CsvEncoding encoding, int room,
                   bool joinLines, CsvTable *table, std::string *problem) {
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
    if (!TableRowRecord(rows.rows[i], encoding, line, &table->records.back(),
                        joinLines ? &table->joinedTexts : NULL, problem)) {
      return false;
    }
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

std::string SeparatorName(char separator) {
  return separator == '\t' ? "tabulation" : std::string("« ") + separator + " »";
}

namespace {

// The table in that format; `joinLines`: each line break in a cell becomes a space.
bool ReadTable(const std::string &csv, CsvFormat format, int room, bool joinLines, CsvTable *table,
               std::string *problem) {
  table->records.clear();
  table->blankRows = table->joinedTexts = 0;
  table->encoding = format.encoding;
  table->separator = format.separator;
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
               ShownHeader(format.separator) + " »";
    return false;
  }
  table->blankRows = header;
  return RowsToRecords(rows, header + 1, format.encoding, room, joinLines, table, problem);
}

}  // namespace

bool CsvToTable(const std::string &csv, const char *separator, const CsvEncoding *encoding,
                int room, CsvTable *table, std::string *problem) {
  CsvFormat format;
  if (encoding != NULL) {
    format.encoding = *encoding;
  } else if (!EncodingShown(csv, &format.encoding)) {
    table->records.clear();
    *problem = NoTextConverter("lecture");
    return false;
  }
  format.separator = separator != NULL ? *separator : HeaderSeparator(csv, format.encoding);
  return ReadTable(csv, format, room, true, table, problem);
}

bool IsExactExport(const std::string &bytes, CsvFormat format) {
  if (bytes.compare(0, ExportStart(format).size(), ExportStart(format)) != 0) return false;
  CsvTable table;
  std::string csv, problem;
  return ReadTable(bytes, format, MAX_CDS, false, &table, &problem) &&
         CatalogueToCsv(table.records, format, &csv, &problem) && csv == bytes;
}

bool BeginsAsExport(const std::string &bytes) {
  char separator;
  for (CsvEncoding encoding : kEncodings) {
    if (FindHeaderSeparator(bytes, encoding, &separator)) return true;
  }
  return false;
}

bool CsvToRecords(const std::string &csv, CsvFormat format, int room,
                  std::vector<CdRecord> *records, std::string *problem) {
  CsvTable table;
  bool read = CsvToTable(csv, &format.separator, &format.encoding, room, &table, problem);
  *records = table.records;
  return read;
}
