// list and loans: the catalogue as aligned text. A record's texts are made UTF-8 first, each
// byte one character, so that widths are counted in characters.
#include <string.h>

#include <algorithm>

#include "commands.h"
#include "data_file_access.h"
#include "field_labels.h"
#include "screen_text.h"

namespace {

typedef std::vector<std::string> TextRow;

const char kColumnGap[] = "  ";
// A longer text only makes its own line longer: one long name does not push every line out.
const size_t kWidestAligned = 40;
// Texts in record order.
const int kName = 0;
const int kBorrower = 6;
const int kLender = 7;
const int kDateBorrowed = 8;
const int kDateLent = 9;

// The text as the listing shows it.
std::string Text(const CdRecord &record, int index) {
  const char *text = RecordText(&record, index);
  return SaidData(std::string(text, strnlen(text, CD_TEXT_MAX)));
}

bool IsMine(const CdRecord &record) { return record.notMine == 0; }

// "prêté à Paul le 12/03/2024", with only the parts that the record has.
std::string LoanPhrase(const char *verb, const std::string &person, const std::string &date) {
  if (person.empty() && date.empty()) return "";
  std::string phrase = verb;
  if (!person.empty()) phrase += " à " + person;
  if (!date.empty()) phrase += " le " + date;
  return phrase;
}

std::string LoanOf(const CdRecord &record) {
  if (IsMine(record)) {
    return LoanPhrase("prêté", Text(record, kBorrower), Text(record, kDateLent));
  }
  return LoanPhrase("emprunté", Text(record, kLender), Text(record, kDateBorrowed));
}

// Every column padded to its widest cell but the last, which ends the line as it is.
std::string AlignedRows(const std::vector<TextRow> &rows) {
  std::vector<size_t> widths;
  for (const TextRow &row : rows) {
    for (size_t i = 0; i < row.size(); i++) {
      if (widths.size() <= i) widths.push_back(0);
      size_t width = CharacterCount(row[i]);
      if (width > widths[i] && width <= kWidestAligned) widths[i] = width;
    }
  }
  std::string lines;
  for (const TextRow &row : rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); i++) {
      if (i > 0) line += kColumnGap;
      line += row[i];
      size_t width = CharacterCount(row[i]);
      if (i + 1 < row.size() && width < widths[i]) line.append(widths[i] - width, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines += line + "\n";
  }
  return lines;
}

std::string Number(size_t index) { return std::to_string(index + 1); }

// One loan table: a heading, then a row of column names and one row a CD, or "(aucun)".
std::string LoanTable(const char *heading, const std::vector<CdRecord> &records, bool mine,
                      int personField, int dateField) {
  std::vector<TextRow> rows;
  rows.push_back({"N°", FieldLabel(kName), FieldLabel(personField), FieldLabel(dateField)});
  for (size_t i = 0; i < records.size(); i++) {
    const CdRecord &record = records[i];
    if (IsMine(record) != mine) continue;
    std::string person = Text(record, personField), date = Text(record, dateField);
    // An own CD is out only when the record says to whom or since when.
    if (mine && person.empty() && date.empty()) continue;
    rows.push_back({Number(i), Text(record, kName), person, date});
  }
  std::string table = std::string(heading) + "\n";
  if (rows.size() == 1) return table + "  (aucun)\n";
  return table + AlignedRows(rows);
}

}  // namespace

int RunList(const Invocation &invocation) {
  DataFile file;
  if (int failed = ReadForShowing(invocation.arguments[0], &file)) return failed;
  const std::vector<CdRecord> &records = file.judgement.taken;
  std::vector<TextRow> rows;
  for (size_t i = 0; i < records.size(); i++) {
    const CdRecord &record = records[i];
    rows.push_back(
        {Number(i), Text(record, kName), IsMine(record) ? "à moi" : "pas à moi", LoanOf(record)});
  }
  WriteOut(AlignedRows(rows));
  return ShownExit(file);
}

int RunLoans(const Invocation &invocation) {
  DataFile file;
  if (int failed = ReadForShowing(invocation.arguments[0], &file)) return failed;
  const std::vector<CdRecord> &records = file.judgement.taken;
  std::string out = LoanTable("Mes CD prêtés", records, true, kBorrower, kDateLent);
  out += "\n" + LoanTable("CD empruntés à d'autres", records, false, kLender, kDateBorrowed);
  WriteOut(out);
  return ShownExit(file);
}
