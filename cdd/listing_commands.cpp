// list and loans: the catalogue as aligned text.
#include <string.h>

#include "commands.h"
#include "data_file_access.h"
#include "listing_rows.h"
#include "loan_groups.h"
#include "record_texts.h"
#include "screen_text.h"
#include "text_table.h"

namespace {

// A zero flag means an own CD; other values count as someone else's, here and in GroupLoans alike.
bool IsMine(const CdRecord &record) { return record.notMine == 0; }

// "prêté à Paul le 12/03/2024", with only the parts that the record has.
std::string LoanPhrase(const char *verb, const std::string &person, const std::string &date) {
  // With neither a name nor a date the phrase is empty, not a bare verb: an own CD at home gets an
  // empty loan cell, and so does a borrowed CD whose two fields are blank.
  if (person.empty() && date.empty()) return "";
  std::string phrase = verb;
  if (!person.empty()) phrase += " à " + SaidData(person);
  if (!date.empty()) phrase += " le " + SaidData(date);
  return phrase;
}

std::string LoanOf(const CdRecord &record) {
  // Ownership picks which pair of fields counts. Text left in the other pair, such as a lender's
  // name on an own CD, is not shown.
  if (IsMine(record)) {
    return LoanPhrase("prêté", RecordString(record, RECORD_TEXT_BORROWER_NAME),
                      RecordString(record, RECORD_TEXT_DATE_LENT));
  }
  return LoanPhrase("emprunté", RecordString(record, RECORD_TEXT_LENDER_NAME),
                    RecordString(record, RECORD_TEXT_DATE_BORROWED));
}

std::string Number(size_t index) { return std::to_string(index + 1); }

}  // namespace

std::string RecordString(const CdRecord &record, int index) {
  const char *text = RecordText(&record, index);
  // strnlen stops at CD_TEXT_MAX, so a field filled to its end without a terminating zero is not
  // read past that length.
  return std::string(text, strnlen(text, CD_TEXT_MAX));
}

Utf8Row ListRow(const CdRecord &record, size_t index) {
  return {Number(index), SaidData(RecordString(record, RECORD_TEXT_NAME)),
          IsMine(record) ? "à moi" : "pas à moi", LoanOf(record)};
}

int RunList(const Invocation &invocation) {
  DataFile file;
  // A result other than zero is already the exit code, and nothing is listed.
  if (int failed = ReadForShowing(invocation.arguments[0], &file)) return failed;
  const std::vector<CdRecord> &records = file.judgement.taken;
  std::vector<Utf8Row> rows;
  for (size_t i = 0; i < records.size(); i++) rows.push_back(ListRow(records[i], i));
  std::string out;
  for (const std::string &line : AlignedLines(rows)) out += line + "\n";
  WriteOut(out);
  return ShownExit(file);
}

int RunLoans(const Invocation &invocation) {
  DataFile file;
  if (int failed = ReadForShowing(invocation.arguments[0], &file)) return failed;
  const std::vector<CdRecord> &records = file.judgement.taken;
  std::vector<PersonLoans> persons =
      GroupLoans(records, invocation.today, invocation.olderThanDays);
  if (persons.empty()) {
    // A negative olderThanDays means that no age limit applies. With a limit of 30 the message
    // ends in "de plus de 30 jours", so an empty result is not taken for a catalogue without
    // loans.
    WriteOut(invocation.olderThanDays < 0
                 ? "aucun CD prêté ni emprunté\n"
                 : "aucun prêt ni emprunt de plus de " + std::to_string(invocation.olderThanDays) +
                       " jours\n");
  } else {
    WriteOut(LoansText(records, persons, invocation.today));
  }
  return ShownExit(file);
}
