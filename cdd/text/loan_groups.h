// The loans of a catalogue by person: the borrower of each own CD lent out and the lender of
// each CD borrowed, as `loans` shows them and the report prints them.
#ifndef KORVALITH_CDD_LOAN_GROUPS_H
#define KORVALITH_CDD_LOAN_GROUPS_H

#include <stddef.h>

#include <string>
#include <vector>

#include "catalogue.h"
#include "text/loan_dates.h"

struct Loan {
  size_t index;        // the CD's place in the catalogue, from 0
  bool mine;           // an own CD lent out; else a CD borrowed
  std::string date;    // the date field as typed (Windows-1252)
  bool dated;          // the date field reads as a date...
  CalendarDate began;  // ...this one
};

struct PersonLoans {
  std::string person;  // as first typed in the catalogue (Windows-1252); empty when unnamed
  std::vector<Loan> loans;
};

// True for an own CD whose record names a borrower or a date lent: a CD lent out.
bool IsLentOut(const CdRecord &record);

struct LoanGroups {
  std::vector<PersonLoans> persons;  // the loans, or those older than the limit
  std::vector<PersonLoans> undated;  // with a limit, the loans whose date is not read (absent,
                                     // or in no form that ReadLoanDate knows): never left out in
                                     // silence, since they may be older
};

// Every CD lent out and every CD of someone else's, which is borrowed. One person is one name,
// whatever its case, accents or blanks around it. The person with the oldest loan comes first, the
// persons with undated loans only after all others (in the catalogue's order); within a person,
// dated loans oldest first, then the others in the catalogue's order. With `olderThanDays` 0 or
// more, the persons hold only the dated loans that began more than that many days before
// `today`, and the loans whose date is not read are grouped apart the same way.
LoanGroups GroupLoans(const std::vector<CdRecord> &records, const CalendarDate &today,
                      long olderThanDays);

// The loans of all these persons.
size_t LoanCount(const std::vector<PersonLoans> &persons);

// The text of `loans` (UTF-8): each person's name, then one aligned line a loan.
std::string LoansText(const std::vector<CdRecord> &records, const std::vector<PersonLoans> &persons,
                      const CalendarDate &today);

// How a person is shown (UTF-8): the name, or "(sans nom)".
std::string PersonShown(const PersonLoans &person);
// "prêté" or "emprunté" (UTF-8).
const char *LoanDirection(const Loan &loan);
// "depuis 3 mois" for a dated loan, "" for another (UTF-8).
std::string LoanAge(const Loan &loan, const CalendarDate &today);

#endif
