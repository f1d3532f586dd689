/*
 * Gathers the catalogue's loans by person and lays them out as text. GroupLoans reads each record
 * into a Loan, keeps or sets it aside by age, and lets PersonGroups merge the spellings of a name
 * and sort the result. A Loan refers to its record by index, so LoansText must be given the same
 * records, in the same order, as GroupLoans was.
 */
#include "text/loan_groups.h"

#include <algorithm>

#include "record_texts.h"
#include "text/listing_rows.h"
#include "text/standard_streams.h"
#include "text/text_fold.h"
#include "text/text_table.h"

namespace {

const char kIndent[] = "  ";

// The form under which two spellings of one name meet.
std::string PersonKey(const std::string &person) { return FoldText(WithoutBlanksAround(person)); }

// Earlier loans first; a dated loan before any undated one; else the catalogue's order.
bool IsEarlier(const Loan &a, const Loan &b) {
  if (a.dated != b.dated) return a.dated;
  // Two undated loans both count as day 0 and so fall through to the index, which keeps the order
  // total.
  long dayA = a.dated ? DayNumber(a.began) : 0, dayB = b.dated ? DayNumber(b.began) : 0;
  if (dayA != dayB) return dayA < dayB;
  return a.index < b.index;
}

// Strictly older: with a limit of 30, a loan of 30 days is left out and one of 31 is kept. An
// undated loan is never older.
bool IsOlder(const Loan &loan, const CalendarDate &today, long olderThanDays) {
  return loan.dated && DayNumber(today) - DayNumber(loan.began) > olderThanDays;
}

// The loans of one person after another, each person once, whatever the case, accents or
// blanks of the name; then put in their order.
class PersonGroups {
 public:
  void Add(const std::string &person, const Loan &loan) {
    std::string key = PersonKey(person);
    // keys_ and persons_ run in parallel, so a position found in one serves for the other. The
    // first spelling met is the one kept for display.
    size_t at = std::find(keys_.begin(), keys_.end(), key) - keys_.begin();
    if (at == keys_.size()) {
      keys_.push_back(key);
      persons_.push_back(PersonLoans{person, {}});
    }
    persons_[at].loans.push_back(loan);
  }

  // To be called after the last Add: it reorders persons_ but not keys_, so their positions no
  // longer match.
  std::vector<PersonLoans> InOrder(void) {
    for (PersonLoans &person : persons_) {
      std::stable_sort(person.loans.begin(), person.loans.end(), IsEarlier);
    }
    std::stable_sort(persons_.begin(), persons_.end(),
                     [](const PersonLoans &a, const PersonLoans &b) {
                       // Relies on the loans being sorted already, so that the first is the
                       // person's earliest, and on Add never leaving a person without a loan.
                       return IsEarlier(a.loans[0], b.loans[0]);
                     });
    return persons_;
  }

 private:
  std::vector<std::string> keys_;
  std::vector<PersonLoans> persons_;
};

}  // namespace

// Either a name or a date is enough to make a loan. A borrowed CD gives false here, though
// GroupLoans still counts it as a loan.
bool IsLentOut(const CdRecord &record) {
  return record.notMine == 0 && (RecordText(&record, RECORD_TEXT_BORROWER_NAME)[0] != '\0' ||
                                 RecordText(&record, RECORD_TEXT_DATE_LENT)[0] != '\0');
}

LoanGroups GroupLoans(const std::vector<CdRecord> &records, const CalendarDate &today,
                      long olderThanDays) {
  PersonGroups shown, undated;
  for (size_t i = 0; i < records.size(); i++) {
    const CdRecord &record = records[i];
    // An own CD at home is no loan.
    if (record.notMine == 0 && !IsLentOut(record)) continue;
    Loan loan;
    loan.index = i;
    loan.mine = record.notMine == 0;
    std::string person =
        RecordString(record, loan.mine ? RECORD_TEXT_BORROWER_NAME : RECORD_TEXT_LENDER_NAME);
    loan.date = RecordString(record, loan.mine ? RECORD_TEXT_DATE_LENT : RECORD_TEXT_DATE_BORROWED);
    // `began` is set only when the date is read, so `dated` must be checked before using it.
    loan.dated = ReadLoanDate(loan.date, today, &loan.began);
    // A negative limit shows every loan, undated ones included. Otherwise undated loans go to
    // their own list, and dated ones that are too recent go to neither.
    if (olderThanDays < 0 || IsOlder(loan, today, olderThanDays)) {
      shown.Add(person, loan);
    } else if (!loan.dated) {
      undated.Add(person, loan);
    }
  }
  return LoanGroups{shown.InOrder(), undated.InOrder()};
}

size_t LoanCount(const std::vector<PersonLoans> &persons) {
  size_t count = 0;
  for (const PersonLoans &person : persons) count += person.loans.size();
  return count;
}

std::string PersonShown(const PersonLoans &person) {
  // Tests the folded key, so a name made only of blanks is also shown as "(sans nom)".
  std::string key = PersonKey(person.person);
  return key.empty() ? "(sans nom)" : SaidData(person.person);
}

const char *LoanDirection(const Loan &loan) { return loan.mine ? "prêté" : "emprunté"; }

std::string LoanAge(const Loan &loan, const CalendarDate &today) {
  return loan.dated ? SinceWhen(loan.began, today) : "";
}

std::string LoansText(const std::vector<CdRecord> &records, const std::vector<PersonLoans> &persons,
                      const CalendarDate &today) {
  // The rows of all persons are aligned together so that columns match from one group to the next.
  // The second pass must walk persons and loans in the same order, since `line` alone ties each
  // line to its loan.
  std::vector<Utf8Row> rows;
  for (const PersonLoans &person : persons) {
    for (const Loan &loan : person.loans) {
      std::string when = LoanDirection(loan);
      if (!loan.date.empty()) when += " le " + SaidData(loan.date);
      rows.push_back({kIndent + std::to_string(loan.index + 1),
                      SaidData(RecordString(records[loan.index], RECORD_TEXT_NAME)), when,
                      LoanAge(loan, today)});
    }
  }
  std::vector<std::string> lines = AlignedLines(rows);
  std::string text;
  size_t line = 0;
  for (const PersonLoans &person : persons) {
    if (!text.empty()) text += "\n";
    text += PersonShown(person) + "\n";
    for (size_t i = 0; i < person.loans.size(); i++) text += lines[line++] + "\n";
  }
  return text;
}
