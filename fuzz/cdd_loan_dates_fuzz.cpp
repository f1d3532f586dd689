// Any text as a loan date, on any day: what is read must be a day of the calendar, the one
// that a reading written here from the forms themselves gives (JJ/MM/AAAA with "/", "." or "-",
// AAAA-MM-JJ, "12 mars 2024" in any case, with or without accents, a two-digit year the latest
// one that is not after today), and read again the same from each form the program writes.
// The loans of a catalogue of the input's: every CD lent or borrowed once, under one person,
// oldest first, and with --older-than only the loans that are.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "cdd_fuzz_support.h"
#include "cp1252_text.h"
#include "text/loan_dates.h"
#include "text/loan_groups.h"
#include "text/text_fold.h"

namespace {

bool IsLeap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int MonthDays(int year, int month) {
  if (month == 2) return IsLeap(year) ? 29 : 28;
  return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}

bool SameDate(const CalendarDate &a, const CalendarDate &b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

// The date of a day number, counted apart from DayNumber: year by year, month by month.
CalendarDate DateOfDayNumber(long number) {
  CalendarDate date = {1970, 1, 1};
  while (number < 0) {
    date.year--;
    number += IsLeap(date.year) ? 366 : 365;
  }
  while (number >= (IsLeap(date.year) ? 366 : 365)) {
    number -= IsLeap(date.year) ? 366 : 365;
    date.year++;
  }
  while (number >= MonthDays(date.year, date.month)) number -= MonthDays(date.year, date.month++);
  date.day = static_cast<int>(number) + 1;
  return date;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of digits from *at; its length and value.
size_t Digits(const std::string &text, size_t *at, int *value) {
  size_t start = *at;
  *value = 0;
  while (*at < text.size() && IsDigit(text[*at]) && *at - start < 5) {
    *value = *value * 10 + (text[*at] - '0');
    ++*at;
  }
  while (*at < text.size() && IsDigit(text[*at])) ++*at;  // too long: its length says so
  return *at - start;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\xa0'; }

// The date that the text names as the forms have it; false when it names none.
bool OracleDate(const std::string &typed, const CalendarDate &today, CalendarDate *date) {
  size_t first = 0, last = typed.size();
  while (first < last && Blank(typed[first])) first++;
  while (last > first && Blank(typed[last - 1])) last--;
  std::string text = typed.substr(first, last - first);
  size_t at = 0;
  int a = 0, b = 0, c = 0;
  size_t aLength = Digits(text, &at, &a);
  CalendarDate found = {0, 0, 0};
  size_t yearLength = 0;
  if (aLength == 4 && at < text.size() && text[at] == '-') {
    at++;
    if (Digits(text, &at, &b) != 2 || at >= text.size() || text[at++] != '-') return false;
    if (Digits(text, &at, &c) != 2 || at != text.size()) return false;
    found = {a, b, c};
    yearLength = 4;
  } else if ((aLength == 1 || aLength == 2) && at < text.size() &&
             (text[at] == '/' || text[at] == '.' || text[at] == '-')) {
    char separator = text[at++];
    size_t bLength = Digits(text, &at, &b);
    if (bLength < 1 || bLength > 2 || at >= text.size() || text[at++] != separator) return false;
    yearLength = Digits(text, &at, &c);
    if ((yearLength != 2 && yearLength != 4) || at != text.size()) return false;
    found = {c, b, a};
  } else if (aLength == 1 || aLength == 2) {
    static const char *const kMonths[12] = {"janvier",   "fevrier", "mars",     "avril",
                                            "mai",       "juin",    "juillet",  "aout",
                                            "septembre", "octobre", "novembre", "decembre"};
    std::string words = FoldText(text.substr(at));
    for (char &letter : words) {
      if (Blank(letter)) letter = ' ';
    }
    size_t in = 0;
    if (a == 1 && words.compare(0, 2, "er") == 0) in = 2;
    size_t spaces = in;
    while (in < words.size() && words[in] == ' ') in++;
    if (in == spaces) return false;
    int month = 0;
    for (int m = 0; m < 12 && month == 0; m++) {
      std::string name = kMonths[m];
      if (words.compare(in, name.size(), name) == 0) month = m + 1, in += name.size();
    }
    spaces = in;
    while (in < words.size() && words[in] == ' ') in++;
    if (month == 0 || in == spaces) return false;
    yearLength = Digits(words, &in, &c);
    if ((yearLength != 2 && yearLength != 4) || in != words.size()) return false;
    found = {c, month, a};
  } else {
    return false;
  }
  if (yearLength == 2) {
    found.year += today.year - today.year % 100;
    if (found.year > today.year) found.year -= 100;
  }
  if (found.year < 1 || found.year > 9999 || found.month < 1 || found.month > 12) return false;
  if (found.day < 1 || found.day > MonthDays(found.year, found.month)) return false;
  *date = found;
  return true;
}

std::string Written(const char *format, const CalendarDate &date) {
  char text[32];
  snprintf(text, sizeof text, format, date.year, date.month, date.day);
  return text;
}

void CheckDate(const std::string &text, const CalendarDate &today) {
  CalendarDate date = {0, 0, 0}, expected = {0, 0, 0};
  bool read = ReadLoanDate(text, today, &date);
  bool named = OracleDate(text, today, &expected);
  Check(read == named, "a text is read as a date exactly when it names one");
  if (!read) return;
  Check(SameDate(date, expected), "the date read is the one the text names");
  Check(SameDate(DateOfDayNumber(DayNumber(date)), date), "a day number counts the days");
  CalendarDate again;
  Check(ReadIsoDate(Written("%04d-%02d-%02d", date), &again) && SameDate(again, date),
        "the ISO form reads back");
  if (date.year < 1000) return;
  std::string longDate;
  Utf8ToCp1252(LongDate(date), &longDate);
  Check(ReadLoanDate(ShortDate(date), today, &again) && SameDate(again, date),
        "the short form reads back");
  Check(ReadLoanDate(longDate, today, &again) && SameDate(again, date), "the long form reads back");
  std::string since = SinceWhen(date, today);
  long days = DayNumber(today) - DayNumber(date);
  Check(days < 0 ? since == "date à venir" : since.compare(0, 7, "depuis ") == 0,
        "a date is past or to come");
}

// With a limit, each loan is among the persons when it is dated and older, apart when its date
// is not read, and nowhere else; without, every loan is among the persons.
void CheckLoans(const std::vector<CdRecord> &records, const CalendarDate &today, long olderThan) {
  LoanGroups groups = GroupLoans(records, today, olderThan);
  std::vector<int> seen(records.size(), 0);
  long lastDay = -1000000000;
  bool undatedPersons = false;
  for (const PersonLoans &person : groups.persons) {
    Check(!person.loans.empty(), "a person has a loan");
    bool dated = person.loans[0].dated;
    Check(!undatedPersons || !dated, "persons with a dated loan come first");
    if (dated) {
      Check(DayNumber(person.loans[0].began) >= lastDay, "the oldest loan's person first");
      lastDay = DayNumber(person.loans[0].began);
    }
    undatedPersons = undatedPersons || !dated;
    for (size_t i = 0; i < person.loans.size(); i++) {
      const Loan &loan = person.loans[i];
      Check(loan.index < records.size(), "a loan is a CD of the catalogue");
      seen[loan.index]++;
      Check(loan.mine == (records[loan.index].notMine == 0), "a loan goes the CD's way");
      if (i > 0 && loan.dated) {
        Check(person.loans[i - 1].dated &&
                  DayNumber(person.loans[i - 1].began) <= DayNumber(loan.began),
              "a person's dated loans come first, oldest first");
      }
      if (olderThan >= 0) {
        Check(loan.dated && DayNumber(today) - DayNumber(loan.began) > olderThan,
              "only the loans older than asked");
      }
    }
  }
  Check(olderThan >= 0 || groups.undated.empty(), "loans apart only under a limit");
  for (const PersonLoans &person : groups.undated) {
    Check(!person.loans.empty(), "a person apart has a loan");
    for (const Loan &loan : person.loans) {
      Check(loan.index < records.size(), "a loan apart is a CD of the catalogue");
      Check(!loan.dated, "only a loan whose date is not read is apart");
      seen[loan.index]++;
    }
  }
  for (size_t i = 0; i < records.size(); i++) {
    bool loaned = records[i].notMine != 0 || IsLentOut(records[i]);
    Check(seen[i] <= 1, "a CD is lent or borrowed once", static_cast<long long>(i));
    Check(olderThan >= 0 || seen[i] == (loaned ? 1 : 0), "every loan is listed",
          static_cast<long long>(i));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  FuzzInput in = InputOf(data, size);
  CalendarDate today;
  today.year = 1970 + static_cast<int>(TakeNumber(&in, 130));
  today.month = 1 + TakeByte(&in) % 12;
  today.day = 1 + TakeByte(&in) % MonthDays(today.year, today.month);
  uint8_t mode = TakeByte(&in);
  if (mode % 2 == 0) {
    CheckDate(TakeRest(&in), today);
    return 0;
  }
  long olderThan = mode & 2 ? static_cast<long>(TakeNumber(&in, 4000)) : -1;
  size_t count = TakeCount(&in, MAX_CDS);
  CheckLoans(FuzzRecords(count, TakeByte(&in)), today, olderThan);
  return 0;
}
