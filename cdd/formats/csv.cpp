#include "formats/csv.h"

namespace {

const char kQuote = '"';

// The reader's position in the bytes, with the place of the field being read.
struct CsvScan {
  const std::string &bytes;
  size_t at;
  char separator;
  int row;
  int column;
  int line;        // where the scan is
  int recordLine;  // where the record being read began
};

bool AtEnd(const CsvScan &scan) { return scan.at >= scan.bytes.size(); }

char Current(const CsvScan &scan) { return scan.bytes[scan.at]; }

bool FaultAt(const CsvScan &scan, CsvFault fault, CsvError *error) {
  error->fault = fault;
  error->row = scan.row;
  error->column = scan.column;
  error->line = scan.recordLine;
  return false;
}

bool IsLineFeedAt(const CsvScan &scan, size_t at) {
  return at < scan.bytes.size() && scan.bytes[at] == '\n';
}

// After a field: true when a line end (CR LF, LF, or a CR alone, as old Mac programs end their
// lines) was passed, false otherwise.
bool PassLineEnd(CsvScan *scan) {
  char c = Current(*scan);
  if (c != '\n' && c != '\r') return false;
  scan->at += c == '\r' && IsLineFeedAt(*scan, scan->at + 1) ? 2 : 1;
  scan->line++;
  return true;
}

// After a closing quote: true when only blanks come before the field's end.
bool OnlyBlanksToFieldEnd(const CsvScan &scan) {
  size_t at = scan.at;
  while (at < scan.bytes.size() && (scan.bytes[at] == ' ' || scan.bytes[at] == '\t')) at++;
  if (at == scan.bytes.size()) return true;
  char c = scan.bytes[at];
  return c == scan.separator || c == '\n' || c == '\r';
}

// Reads a field that begins with a quote, up to its closing quote.
bool ReadQuotedField(CsvScan *scan, std::string *field, CsvError *error) {
  scan->at++;
  for (;;) {
    if (AtEnd(*scan)) return FaultAt(*scan, CSV_FAULT_UNCLOSED_QUOTE, error);
    char c = Current(*scan);
    scan->at++;
    if (c != kQuote) {
      if (c == '\n' || (c == '\r' && !IsLineFeedAt(*scan, scan->at))) scan->line++;
      field->push_back(c);
    } else if (!AtEnd(*scan) && Current(*scan) == kQuote) {
      field->push_back(kQuote);
      scan->at++;
    } else {
      return true;
    }
  }
}

// Reads a field without quotes, up to a separator, a line end or the end of the bytes.
bool ReadBareField(CsvScan *scan, std::string *field, CsvError *error) {
  while (!AtEnd(*scan)) {
    char c = Current(*scan);
    if (c == scan->separator || c == '\n' || c == '\r') return true;
    if (c == kQuote) return FaultAt(*scan, CSV_FAULT_QUOTE_IN_BARE_FIELD, error);
    field->push_back(c);
    scan->at++;
  }
  return true;
}

// Reads one record; the scan ends after its line end or at the end of the bytes.
bool ReadRecord(CsvScan *scan, CsvRow *row, CsvError *error) {
  for (scan->column = 1;; scan->column++) {
    row->emplace_back();
    bool quoted = !AtEnd(*scan) && Current(*scan) == kQuote;
    bool read = quoted ? ReadQuotedField(scan, &row->back(), error)
                       : ReadBareField(scan, &row->back(), error);
    if (!read) return false;
    if (AtEnd(*scan) || PassLineEnd(scan)) return true;
    if (Current(*scan) != scan->separator) {
      CsvFault fault =
          OnlyBlanksToFieldEnd(*scan) ? CSV_FAULT_BLANK_AFTER_QUOTE : CSV_FAULT_TEXT_AFTER_QUOTE;
      return FaultAt(*scan, fault, error);
    }
    scan->at++;
  }
}

bool NeedsQuotes(const std::string &field, char separator) {
  for (char c : field) {
    if (c == separator || c == kQuote || c == '\r' || c == '\n') return true;
  }
  return false;
}

void AppendField(std::string *out, const std::string &field, char separator) {
  if (!NeedsQuotes(field, separator)) {
    *out += field;
    return;
  }
  out->push_back(kQuote);
  for (char c : field) {
    if (c == kQuote) out->push_back(kQuote);
    out->push_back(c);
  }
  out->push_back(kQuote);
}

}  // namespace

bool ReadCsv(const std::string &bytes, char separator, std::vector<CsvRow> *rows, CsvError *error,
             std::vector<int> *lines) {
  rows->clear();
  if (lines != NULL) lines->clear();
  *error = CsvError{CSV_FAULT_NONE, 0, 0, 0};
  CsvScan scan = {bytes, 0, separator, 0, 0, 1, 1};
  while (!AtEnd(scan)) {
    scan.row++;
    scan.recordLine = scan.line;
    if (lines != NULL) lines->push_back(scan.line);
    rows->emplace_back();
    if (!ReadRecord(&scan, &rows->back(), error)) return false;
  }
  return true;
}

std::string WriteCsv(const std::vector<CsvRow> &rows, char separator) {
  std::string out;
  for (const CsvRow &row : rows) {
    for (size_t i = 0; i < row.size(); i++) {
      if (i > 0) out.push_back(separator);
      AppendField(&out, row[i], separator);
    }
    out += "\r\n";
  }
  return out;
}

bool StartsWithByteOrderMark(const std::string &bytes) {
  return bytes.compare(0, kByteOrderMarkSize, kByteOrderMark) == 0;
}

std::string WithoutByteOrderMark(const std::string &bytes) {
  return StartsWithByteOrderMark(bytes) ? bytes.substr(kByteOrderMarkSize) : bytes;
}

bool IsBlankRow(const CsvRow &cells) {
  for (const std::string &cell : cells) {
    if (!cell.empty()) return false;
  }
  return true;
}
