// Any text as a loan date, on any day: what is read must be a day of the calendar, the one
// that a reading written here from the forms themselves gives (JJ/MM/AAAA with "/", "." or "-",
// AAAA-M-J, "12 mars 2024" or "1er janv. 24" in any case, with or without accents, a month
// alone, a weekday before and a time of day after, a two-digit year the latest one that is not
// after today), and read again the same from each form the program writes.
// The loans of a catalogue of the input's: every CD lent or borrowed once, under one person,
// oldest first, and with --older-than only the loans that are.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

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

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\xa0'; }

// The text as the forms read it, folded, and where the reading stands.
struct Reading {
  std::string text;
  size_t at;
};

bool Take(Reading *r, char c) {
  if (r->at >= r->text.size() || r->text[r->at] != c) return false;
  r->at++;
  return true;
}

// One blank or more.
bool Blanks(Reading *r) {
  size_t start = r->at;
  while (Take(r, ' ')) {
  }
  return r->at > start;
}

// A whole run of digits (no digit after it) of `least` to `most` of them.
bool Number(Reading *r, size_t least, size_t most, int *value) {
  size_t end = r->at;
  while (end < r->text.size() && IsDigit(r->text[end])) end++;
  size_t length = end - r->at;
  if (length < least || length > most) return false;
  *value = 0;
  for (; r->at < end; r->at++) *value = *value * 10 + (r->text[r->at] - '0');
  return true;
}

// Four digits, or two that name the latest such year not after today.
bool Year(Reading *r, const CalendarDate &today, int *year) {
  size_t start = r->at;
  if (!Number(r, 2, 4, year) || r->at - start == 3) return false;
  if (r->at - start == 2) {
    *year += today.year - today.year % 100;
    if (*year > today.year) *year -= 100;
  }
  return true;
}

struct Name {
  const char *text;
  int number;
};

// A name of the list, not followed by a letter, then its dot if it has one.
bool NameOf(Reading *r, const Name *names, size_t count, int *number) {
  for (size_t i = 0; i < count; i++) {
    size_t length = strlen(names[i].text);
    if (r->text.compare(r->at, length, names[i].text) != 0) continue;
    size_t after = r->at + length;
    char next = after < r->text.size() ? r->text[after] : ' ';
    if ((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z')) continue;
    r->at = after;
    Take(r, '.');
    *number = names[i].number;
    return true;
  }
  return false;
}

// The French months, whole and as people shorten them ("mar" is Tuesday as much as March).
const Name kMonthNames[] = {{"janvier", 1},   {"janv", 1},     {"jan", 1},      {"fevrier", 2},
                            {"fevr", 2},      {"fev", 2},      {"mars", 3},     {"avril", 4},
                            {"avr", 4},       {"mai", 5},      {"juin", 6},     {"juillet", 7},
                            {"juil", 7},      {"aout", 8},     {"sept", 9},     {"septembre", 9},
                            {"sep", 9},       {"octobre", 10}, {"oct", 10},     {"nov", 11},
                            {"novembre", 11}, {"dec", 12},     {"decembre", 12}};
const Name kDayNames[] = {{"lundi", 1},    {"lun", 1}, {"mardi", 2},  {"mar", 2},
                          {"mercredi", 3}, {"mer", 3}, {"jeudi", 4},  {"jeu", 4},
                          {"vendredi", 5}, {"ven", 5}, {"samedi", 6}, {"sam", 6},
                          {"dimanche", 7}, {"dim", 7}};

bool Month(Reading *r, int *month) {
  return NameOf(r, kMonthNames, sizeof kMonthNames / sizeof *kMonthNames, month);
}

// A time of day that may close the text: "14h", "14 h 30", "14:30", "14:30:00", after blanks,
// a comma and blanks, then "à" (folded "a") and blanks if it has one.
bool TimeOfDayToTheEnd(Reading r) {
  bool apart = Blanks(&r);
  if (Take(&r, ',')) apart = Blanks(&r);
  if (!apart) return false;
  size_t beforeA = r.at;
  if (!(Take(&r, 'a') && Blanks(&r))) r.at = beforeA;
  int hour = 0, minute = 0, second = 0;
  if (!Number(&r, 1, 2, &hour) || hour > 23) return false;
  Reading h = r;
  Blanks(&h);
  if (Take(&h, 'h')) {
    Blanks(&h);
    if (h.at == h.text.size()) return true;
    return Number(&h, 2, 2, &minute) && minute <= 59 && h.at == h.text.size();
  }
  if (!Take(&r, ':') || !Number(&r, 2, 2, &minute) || minute > 59) return false;
  if (Take(&r, ':') && (!Number(&r, 2, 2, &second) || second > 59)) return false;
  return r.at == r.text.size();
}

// Each form from where the reading stands, the date it names in *found.
bool YearMonthDay(Reading *r, const CalendarDate &, CalendarDate *found) {
  return Number(r, 4, 4, &found->year) && Take(r, '-') && Number(r, 1, 2, &found->month) &&
         Take(r, '-') && Number(r, 1, 2, &found->day);
}

bool DayMonthYear(Reading *r, const CalendarDate &today, CalendarDate *found) {
  if (!Number(r, 1, 2, &found->day) || r->at >= r->text.size()) return false;
  char separator = r->text[r->at];
  if (separator != '/' && separator != '.' && separator != '-') return false;
  r->at++;
  return Number(r, 1, 2, &found->month) && Take(r, separator) && Year(r, today, &found->year);
}

bool DayNameYear(Reading *r, const CalendarDate &today, CalendarDate *found) {
  if (!Number(r, 1, 2, &found->day)) return false;
  if (found->day == 1 && r->text.compare(r->at, 2, "er") == 0) r->at += 2;
  return Blanks(r) && Month(r, &found->month) && Blanks(r) && Year(r, today, &found->year);
}

bool MonthAlone(Reading *r, const CalendarDate &today, CalendarDate *found) {
  found->day = 1;
  Reading named = *r;
  if (Month(&named, &found->month)) {
    *r = named;
    return Blanks(r) && Year(r, today, &found->year);
  }
  return Number(r, 1, 2, &found->month) && Take(r, '/') && Number(r, 4, 4, &found->year);
}

bool OnTheCalendar(const CalendarDate &date) {
  return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
         date.day >= 1 && date.day <= MonthDays(date.year, date.month);
}

// The date that the text names as the forms have it; false when it names none.
bool OracleDate(const std::string &typed, const CalendarDate &today, CalendarDate *date) {
  size_t first = 0, last = typed.size();
  while (first < last && Blank(typed[first])) first++;
  while (last > first && Blank(typed[last - 1])) last--;
  Reading start = {FoldText(typed.substr(first, last - first)), 0};
  for (char &letter : start.text) {
    if (Blank(letter)) letter = ' ';
  }
  // A weekday before the date, with its comma, and blanks after it.
  Reading weekday = start;
  int day = 0;
  if (NameOf(&weekday, kDayNames, sizeof kDayNames / sizeof *kDayNames, &day)) {
    Take(&weekday, ',');
    if (Blanks(&weekday)) start = weekday;
  }
  typedef bool (*Form)(Reading *, const CalendarDate &, CalendarDate *);
  const Form kForms[] = {YearMonthDay, DayMonthYear, DayNameYear, MonthAlone};
  for (Form form : kForms) {
    Reading r = start;
    CalendarDate found = {0, 0, 0};
    if (!form(&r, today, &found) || !OnTheCalendar(found)) continue;
    if (r.at != r.text.size() && !TimeOfDayToTheEnd(r)) continue;
    *date = found;
    return true;
  }
  return false;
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
