// Any bytes as a Discogs collection export, read by the import and, apart from it, by a reading
// of the format written here from what the format is: comma-separated values, quoted fields
// with doubled quotes and line breaks, LF, CR LF or a lone CR ending a line, a byte-order mark
// allowed; the columns found by their names; each row taken, left out (another format, another
// folder) or unstorable (no UTF-8, a character or a length that Windows-1252 or the record
// cannot hold). Both must agree on whether the file is read, on every CD taken, byte for byte,
// on what is left out and why, and on the line of each unstorable row; and what a message
// shows of a row is UTF-8 without control characters. The first byte picks the options.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "cdd_fuzz_support.h"
#include "formats/discogs_csv.h"

namespace {

struct OracleRow {
  std::vector<std::string> cells;
  int line;
};

// The rows of the file, or false for a file that is no well-formed CSV.
bool OracleRows(const std::string &bytes, std::vector<OracleRow> *rows) {
  enum State { FIELD_START, BARE, QUOTED, AFTER_QUOTE } state = FIELD_START;
  std::string text = bytes.compare(0, 3, "\xef\xbb\xbf") == 0 ? bytes.substr(3) : bytes;
  OracleRow row;
  std::string field;
  int line = 1;
  bool inRecord = false;
  auto endField = [&]() {
    row.cells.push_back(field);
    field.clear();
  };
  auto endRecord = [&]() {
    endField();
    rows->push_back(row);
    row.cells.clear();
    inRecord = false;
  };
  for (size_t i = 0; i < text.size(); i++) {
    char c = text[i];
    bool lineEnd = c == '\n' || c == '\r';
    bool crLf = c == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
    if (!inRecord) {
      inRecord = true;
      row.line = line;
    }
    // Outside quotes a comma ends a field, a line end a record.
    if (state != QUOTED && (c == ',' || lineEnd)) {
      if (c == ',') {
        endField();
      } else {
        endRecord();
        line++;
        i += crLf;
      }
      state = FIELD_START;
      continue;
    }
    switch (state) {
      case FIELD_START:
        state = c == '"' ? QUOTED : BARE;
        if (c != '"') field += c;
        break;
      case BARE:
        if (c == '"') return false;
        field += c;
        break;
      case QUOTED:
        if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          i++;
        } else if (c == '"') {
          state = AFTER_QUOTE;
        } else {
          if (lineEnd && !crLf) line++;
          field += c;
        }
        break;
      case AFTER_QUOTE:
        return false;
    }
  }
  if (state == QUOTED) return false;
  if (inRecord) endRecord();
  return true;
}

std::string WithoutSpacesAround(const std::string &text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string AsciiLower(std::string text) {
  for (char &c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// An item of a format names a compact disc: "CD", "2xCDr", " SACD ", "Hybrid SACD".
bool IsDiscItem(const std::string &item) {
  std::string plain = WithoutSpacesAround(item);
  size_t digits = 0;
  while (digits < plain.size() && plain[digits] >= '0' && plain[digits] <= '9') digits++;
  if (digits > 0 && digits < plain.size() && (plain[digits] == 'x' || plain[digits] == 'X')) {
    plain = plain.substr(digits + 1);
  }
  plain = AsciiLower(WithoutSpacesAround(plain));
  return plain == "cd" || plain == "cdr" || plain == "sacd" || plain == "hybrid sacd";
}

bool IsDiscFormat(const std::string &format) {
  size_t start = 0;
  for (size_t i = 0; i <= format.size(); i++) {
    if (i < format.size() && format[i] != ',' && format[i] != '+') continue;
    if (IsDiscItem(format.substr(start, i - start))) return true;
    start = i + 1;
  }
  return false;
}

// "Nirvana (2)" is "Nirvana"; a number in brackets goes when a comma, a space or the end
// follows it.
std::string ArtistWithoutNumbers(const std::string &artist) {
  std::string plain;
  for (size_t i = 0; i < artist.size(); i++) {
    if (artist.compare(i, 2, " (") == 0) {
      size_t end = i + 2;
      while (end < artist.size() && artist[end] >= '0' && artist[end] <= '9') end++;
      bool number = end > i + 2 && end < artist.size() && artist[end] == ')';
      if (number &&
          (end + 1 == artist.size() || artist[end + 1] == ',' || artist[end + 1] == ' ')) {
        i = end;
        continue;
      }
    }
    plain += artist[i];
  }
  return plain;
}

std::string Joined(const std::string &a, const char *between, const std::string &b) {
  return a.empty() ? b : b.empty() ? a : a + between + b;
}

// Windows-1252 from UTF-8 with the code page's own table; false when the text is no UTF-8 or
// has a character that the code page lacks.
bool OracleCp1252(const std::string &utf8, std::string *cp1252) {
  static const unsigned short kHigh[32] = {
      0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008d, 0x017d, 0x008f, 0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
      0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};
  if (!IsStrictUtf8(utf8, true)) return false;
  cp1252->clear();
  for (size_t at = 0; at < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[at]);
    size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
    unsigned long codePoint = length == 1 ? lead : lead & (0x7f >> length);
    for (size_t i = 1; i < length; i++) {
      codePoint = codePoint << 6 | (static_cast<unsigned char>(utf8[at + i]) & 0x3f);
    }
    at += length;
    int byte = codePoint < 0x80 || (codePoint >= 0xa0 && codePoint <= 0xff) ? int(codePoint) : -1;
    for (int i = 0; i < 32 && byte < 0; i++) {
      if (kHigh[i] == codePoint) byte = 0x80 + i;
    }
    if (byte < 0) return false;
    cp1252->push_back(static_cast<char>(byte));
  }
  return true;
}

// Discogs writes "none" for no catalogue number and "0" for an unknown date: nothing to keep.
std::string Known(const std::string &cell, const char *placeholder) {
  return AsciiLower(WithoutSpacesAround(cell)) == placeholder ? "" : cell;
}

// A folder's name as a reader tells it apart, for the ASCII names that the target chooses: its
// letters without case or accents (the letters of Windows-1252 by their base letter), blanks
// around it aside; a name that is no Windows-1252 text matches none of them.
std::string FolderKey(const std::string &utf8) {
  // From 0xC0: the base letter of each letter of Latin-1, '*' for what has none.
  static const char kBase[] = "aaaaaa*ceeeeiiii*nooooo*ouuuuy**aaaaaa*ceeeeiiii*nooooo*ouuuuy*y";
  std::string cp1252, key;
  if (!OracleCp1252(WithoutSpacesAround(utf8), &cp1252)) return "*";
  for (char c : cp1252) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0xc0) {
      key += kBase[byte - 0xc0];
    } else if (byte == 0x8a || byte == 0x9a) {
      key += 's';
    } else if (byte == 0x8e || byte == 0x9e) {
      key += 'z';
    } else if (byte == 0x9f) {
      key += 'y';
    } else {
      key += static_cast<char>(byte < 0x80 ? AsciiLower(std::string(1, c))[0] : '*');
    }
  }
  return key;
}

std::string OnOneLine(std::string text) {
  for (char &c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  }
  return text;
}

struct OracleCollection {
  std::vector<CdRecord> records;
  std::vector<int> unstorableLines;
  int otherFormats = 0, otherFolders = 0;
};

bool PutTexts(const std::vector<std::pair<int, std::string>> &texts, CdRecord *record) {
  memset(record, 0, sizeof *record);
  record->used = 1;
  for (const auto &text : texts) {
    std::string cp1252;
    if (!OracleCp1252(OnOneLine(text.second), &cp1252) || cp1252.size() > CD_TEXT_MAX - 1) {
      return false;
    }
    memcpy(RecordText(record, text.first), cp1252.data(), cp1252.size());
  }
  return true;
}

bool OracleRead(const std::string &csv, const DiscogsChoice &choice, OracleCollection *read) {
  static const char *const kColumns[] = {
      "Catalog#", "Artist",           "Title",           "Label", "Format",
      "Released", "CollectionFolder", "Collection Notes"};
  std::vector<OracleRow> rows;
  if (!OracleRows(csv, &rows) || rows.empty()) return false;
  int places[8];
  for (int column = 0; column < 8; column++) {
    places[column] = -1;
    for (size_t i = 0; i < rows[0].cells.size() && places[column] < 0; i++) {
      if (WithoutSpacesAround(rows[0].cells[i]) == kColumns[column]) places[column] = int(i);
    }
    if (places[column] < 0) return false;
  }
  int inFolder = 0;
  for (size_t r = 1; r < rows.size(); r++) {
    const std::vector<std::string> &cells = rows[r].cells;
    bool blank = true;
    for (const std::string &cell : cells) blank = blank && cell.empty();
    if (blank) continue;
    if (cells.size() != rows[0].cells.size()) return false;
    auto cell = [&](int column) { return cells[places[column]]; };
    if (!choice.folder.empty() && FolderKey(cell(6)) != AsciiLower(choice.folder)) {
      read->otherFolders++;
      continue;
    }
    inFolder++;
    if (!choice.allFormats && !IsDiscFormat(cell(4))) {
      read->otherFormats++;
      continue;
    }
    CdRecord record;
    std::string name = Joined(ArtistWithoutNumbers(cell(1)), " – ", cell(2));
    if (PutTexts(
            {{RECORD_TEXT_NAME, name},
             {RECORD_TEXT_DESCRIPTION, Joined(Known(cell(0), "none"), ", ", Known(cell(5), "0"))},
             {RECORD_TEXT_BRAND, cell(3)},
             {RECORD_TEXT_TYPE, cell(4)},
             {RECORD_TEXT_CONTENTS, cell(7)}},
            &record)) {
      read->records.push_back(record);
    } else {
      read->unstorableLines.push_back(rows[r].line);
    }
  }
  // A folder that no row is in is refused as a mistyped name.
  return choice.folder.empty() || inFolder > 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzInput in = InputOf(data, size);
  uint8_t options = TakeByte(&in);
  static const char *const kFolders[] = {"", "Jazz", "Rock", "Uncategorized"};
  DiscogsChoice choice = {(options & 1) != 0, kFolders[(options >> 1) % 4]};
  std::string csv = TakeRest(&in);
  DiscogsRows rows;
  std::string problem;
  bool read = ReadDiscogsCollection(csv, choice, &rows, &problem);
  OracleCollection expected;
  bool oracleRead = OracleRead(csv, choice, &expected);
  Check(read == oracleRead, "the file is read exactly when the format says so");
  if (!read) {
    Check(!problem.empty() && IsStrictUtf8(problem, false), "a refusal says why, in UTF-8");
    return 0;
  }
  Check(rows.records.size() == expected.records.size(), "as many CDs as the format gives");
  for (size_t i = 0; i < rows.records.size(); i++) {
    Check(memcmp(&rows.records[i], &expected.records[i], sizeof(CdRecord)) == 0,
          "each CD as the format gives it", static_cast<long long>(i));
  }
  Check(rows.otherFormats == expected.otherFormats, "the rows of other formats are left out");
  Check(rows.otherFolders == expected.otherFolders, "the rows of other folders are left out");
  Check(rows.unstorable.size() == expected.unstorableLines.size(), "the same rows unstorable");
  for (size_t i = 0; i < rows.unstorable.size(); i++) {
    const UnstorableRow &row = rows.unstorable[i];
    Check(row.line == expected.unstorableLines[i], "an unstorable row is named by its line",
          static_cast<long long>(i));
    Check(IsStrictUtf8(row.release, false), "what a message shows of a row is UTF-8 text");
    Check(IsStrictUtf8(row.reason, true), "why a row is unstorable is said in UTF-8");
  }
  return 0;
}
