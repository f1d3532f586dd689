/*
 * Turns a catalogue record into the cells of a table row. Texts are read from the record by
 * RecordString and pass through SaidData before they are shown, while the ownership flag decides
 * whether the borrower's or the lender's fields describe the loan.
 */
#include "text/listing_rows.h"

#include <string.h>

#include "record_texts.h"
#include "text/messages.h"
#include "text/standard_streams.h"

namespace {

bool IsMine(const CdRecord &record) { return record.notMine == 0; }

// "prêté à Paul le 12/03/2024", with only the parts that the record has.
std::string LoanPhrase(const char *verb, const std::string &person, const std::string &date) {
  // Without a name or a date there is no loan to tell, so the cell stays empty rather than showing
  // the verb alone.
  if (person.empty() && date.empty()) return "";
  std::string phrase = verb;
  if (!person.empty()) phrase += " à " + SaidData(person);
  if (!date.empty()) phrase += " le " + SaidData(date);
  return phrase;
}

std::string LoanOf(const CdRecord &record) {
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
  // Stops at CD_TEXT_MAX bytes even when no terminating zero comes before.
  return std::string(text, strnlen(text, CD_TEXT_MAX));
}

Utf8Row ListRow(const CdRecord &record, size_t index) {
  return {Number(index), SaidData(RecordString(record, RECORD_TEXT_NAME)),
          OwnershipPhrase(IsMine(record)), LoanOf(record)};
}
