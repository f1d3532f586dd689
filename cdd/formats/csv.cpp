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

bool NextIsLineFeed(const CsvScan &scan) {
  return scan.at + 1 < scan.bytes.size() && scan.bytes[scan.at + 1] == '\n';
}

// After a field: true when a line end (CR LF or LF) was passed, false otherwise.
bool PassLineEnd(CsvScan *scan) {
  if (Current(*scan) == '\n') {
    scan->at++;
    scan->line++;
    return true;
  }
  if (Current(*scan) == '\r' && NextIsLineFeed(*scan)) {
    scan->at += 2;
    scan->line++;
    return true;
  }
  return false;
}

// Reads a field that begins with a quote, up to its closing quote.
bool ReadQuotedField(CsvScan *scan, std::string *field, CsvError *error) {
  scan->at++;
  for (;;) {
    if (AtEnd(*scan)) return FaultAt(*scan, CSV_FAULT_UNCLOSED_QUOTE, error);
    char c = Current(*scan);
    scan->at++;
    if (c != kQuote) {
      if (c == '\n') scan->line++;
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
    if (c == scan->separator || c == '\n') return true;
    if (c == '\r') {
      if (NextIsLineFeed(*scan)) return true;
      return FaultAt(*scan, CSV_FAULT_BARE_CR, error);
    }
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
    if (Current(*scan) != scan->separator) return FaultAt(*scan, CSV_FAULT_TEXT_AFTER_QUOTE, error);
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
