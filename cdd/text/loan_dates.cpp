#include "text/loan_dates.h"

#include <stdio.h>
#include <time.h>

#include "text/standard_streams.h"
#include "text/text_fold.h"

namespace {

// The months as their names fold (see text_fold.h): "février" and "fevrier" alike.
const char *const kFoldedMonths[12] = {"janvier",   "fevrier", "mars",     "avril",
                                       "mai",       "juin",    "juillet",  "aout",
                                       "septembre", "octobre", "novembre", "decembre"};
const char *const kMonthNames[12] = {"janvier",   "février", "mars",     "avril",
                                     "mai",       "juin",    "juillet",  "août",
                                     "septembre", "octobre", "novembre", "décembre"};

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsOnCalendar(const CalendarDate &date) {
  return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
         date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of digits at *at, of `least` to `most` of them; *at ends after it.
bool TakeNumber(const std::string &text, size_t *at, size_t least, size_t most, int *number) {
  size_t start = *at;
  int value = 0;
  while (*at < text.size() && IsDigit(text[*at]) && *at - start < most) {
    value = value * 10 + (text[*at] - '0');
    ++*at;
  }
  if (*at - start < least || (*at < text.size() && IsDigit(text[*at]))) return false;
  *number = value;
  return true;
}

bool TakeChar(const std::string &text, size_t *at, char c) {
  if (*at >= text.size() || text[*at] != c) return false;
  ++*at;
  return true;
}

bool TakeWord(const std::string &text, size_t *at, const std::string &word) {
  if (text.compare(*at, word.size(), word) != 0) return false;
  *at += word.size();
  return true;
}

// A year of four digits, or of two that `today` completes.
bool TakeYear(const std::string &text, size_t *at, const CalendarDate &today, int *year) {
  size_t start = *at;
  if (!TakeNumber(text, at, 2, 4, year) || *at - start == 3) return false;
  if (*at - start == 2) {
    int century = today.year - today.year % 100;
    *year += *year <= today.year % 100 ? century : century - 100;
  }
  return true;
}

bool Complete(const std::string &text, size_t at, const CalendarDate &found, CalendarDate *date) {
  if (at != text.size() || !IsOnCalendar(found)) return false;
  *date = found;
  return true;
}

// "JJ/MM/AAAA" and its kin, with one separator throughout.
bool ReadDayMonthYear(const std::string &text, const CalendarDate &today, CalendarDate *date) {
  CalendarDate found;
  size_t at = 0;
  if (!TakeNumber(text, &at, 1, 2, &found.day) || at >= text.size()) return false;
  char separator = text[at];
  if (separator != '/' && separator != '.' && separator != '-') return false;
  at++;
  if (!TakeNumber(text, &at, 1, 2, &found.month) || !TakeChar(text, &at, separator)) return false;
  if (!TakeYear(text, &at, today, &found.year)) return false;
  return Complete(text, at, found, date);
}

bool ReadYearMonthDay(const std::string &text, CalendarDate *date) {
  CalendarDate found;
  size_t at = 0;
  if (!TakeNumber(text, &at, 4, 4, &found.year) || !TakeChar(text, &at, '-')) return false;
  if (!TakeNumber(text, &at, 2, 2, &found.month) || !TakeChar(text, &at, '-')) return false;
  if (!TakeNumber(text, &at, 2, 2, &found.day)) return false;
  return Complete(text, at, found, date);
}

// "12 mars 2024", "1er mars 2024", on the folded text; one or more spaces between the words.
bool ReadWrittenDate(const std::string &folded, const CalendarDate &today, CalendarDate *date) {
  CalendarDate found;
  size_t at = 0;
  if (!TakeNumber(folded, &at, 1, 2, &found.day)) return false;
  if (found.day == 1) TakeWord(folded, &at, "er");
  size_t spaces = at;
  while (at < folded.size() && folded[at] == ' ') at++;
  if (at == spaces) return false;
  found.month = 0;
  for (int month = 0; month < 12 && found.month == 0; month++) {
    if (TakeWord(folded, &at, kFoldedMonths[month])) found.month = month + 1;
  }
  spaces = at;
  while (at < folded.size() && folded[at] == ' ') at++;
  if (found.month == 0 || at == spaces) return false;
  if (!TakeYear(folded, &at, today, &found.year)) return false;
  return Complete(folded, at, found, date);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\xa0'; }

std::string TwoDigits(int number) {
  char text[8];
  snprintf(text, sizeof text, "%02d", number);
  return text;
}

}  // namespace

std::string WithoutBlanksAround(const std::string &cp1252) {
  size_t first = 0, last = cp1252.size();
  while (first < last && IsBlank(cp1252[first])) first++;
  while (last > first && IsBlank(cp1252[last - 1])) last--;
  return cp1252.substr(first, last - first);
}

CalendarDate SystemToday(void) {
  time_t now = time(NULL);
  struct tm local = *localtime(&now);
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool ReadIsoDate(const std::string &text, CalendarDate *date) {
  return ReadYearMonthDay(text, date);
}

bool ReadLoanDate(const std::string &cp1252, const CalendarDate &today, CalendarDate *date) {
  std::string text = WithoutBlanksAround(cp1252);
  std::string folded = FoldText(text);
  for (char &c : folded) {
    if (IsBlank(c)) c = ' ';
  }
  return ReadYearMonthDay(text, date) || ReadDayMonthYear(text, today, date) ||
         ReadWrittenDate(folded, today, date);
}

// The civil calendar's days counted by eras of 400 years, which all have 146097 days.
long DayNumber(const CalendarDate &date) {
  long year = date.year - (date.month <= 2 ? 1 : 0);
  long era = (year >= 0 ? year : year - 399) / 400;
  long yearOfEra = year - era * 400;
  long monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;
  long dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
  long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

std::string SinceWhen(const CalendarDate &began, const CalendarDate &today) {
  long days = DayNumber(today) - DayNumber(began);
  if (days < 0) return "date à venir";
  if (days == 0) return "depuis aujourd'hui";
  int months = (today.year - began.year) * 12 + today.month - began.month;
  if (today.day < began.day) months--;
  if (months < 1) return "depuis " + CountOf(days, "jour", "jours");
  if (months < 12) return "depuis " + CountOf(months, "mois", "mois");
  return "depuis " + CountOf(months / 12, "an", "ans");
}

std::string ShortDate(const CalendarDate &date) {
  return TwoDigits(date.day) + "/" + TwoDigits(date.month) + "/" + std::to_string(date.year);
}

std::string LongDate(const CalendarDate &date) {
  std::string day = date.day == 1 ? "1er" : std::to_string(date.day);
  return day + " " + kMonthNames[date.month - 1] + " " + std::to_string(date.year);
}
