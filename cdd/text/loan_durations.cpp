/*
 * Words the end or the age of a loan from a record and today's date. The ownership flag picks both
 * the person and the date field, and the date is read afresh from its typed text on each call.
 * LoanEnded words a date it can't read, whereas LoanAgeSaid then returns an empty string.
 */
#include "text/loan_durations.h"

#include "record_texts.h"
#include "text/listing_rows.h"
#include "text/standard_streams.h"

namespace {

bool IsMine(const CdRecord &record) { return record.notMine == 0; }

std::string LoanDate(const CdRecord &record) {
  return RecordString(record, IsMine(record) ? RECORD_TEXT_DATE_LENT : RECORD_TEXT_DATE_BORROWED);
}

std::string Duration(const std::string &date, const CalendarDate &today) {
  CalendarDate began;
  // Tested before reading, so that a missing date is not reported as an unread one.
  if (WithoutBlanksAround(date).empty()) return "après une durée inconnue (sans date)";
  if (!ReadLoanDate(date, today, &began)) {
    return "après une durée inconnue (date « " + SaidData(date) + " » non lue)";
  }
  long days = DayNumber(today) - DayNumber(began);
  // Future and same-day loans are settled first, as TimeBetween expects a start at least a day
  // before today.
  if (days < 0) return "avant sa date (" + ShortDate(began) + ")";
  if (days == 0) return "le jour même";
  return "après " + TimeBetween(began, today);
}

}  // namespace

std::string LoanEnded(const CdRecord &record, const CalendarDate &today) {
  bool mine = IsMine(record);
  std::string person = WithoutBlanksAround(
      RecordString(record, mine ? RECORD_TEXT_BORROWER_NAME : RECORD_TEXT_LENDER_NAME));
  std::string who;
  if (person.empty()) {
    who = mine ? "rendu par son emprunteur" : "rendu à son prêteur";
  } else {
    who = (mine ? "rendu par " : "rendu à ") + SaidData(person);
  }
  return who + " " + Duration(LoanDate(record), today);
}

std::string LoanAgeSaid(const CdRecord &record, const CalendarDate &today) {
  CalendarDate began;
  if (!ReadLoanDate(LoanDate(record), today, &began)) return "";
  return " (" + SinceWhen(began, today) + ")";
}
