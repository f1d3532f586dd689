#include "text/loan_dates.h"

#include <stdio.h>

#include <algorithm>

#include "local_time.h"
#include "text/ascii_word.h"
#include "text/standard_streams.h"
#include "text/text_fold.h"

namespace {

const char *const kMonthNames[12] = {"janvier",   "février", "mars",     "avril",
                                     "mai",       "juin",    "juillet",  "août",
                                     "septembre", "octobre", "novembre", "décembre"};

struct NamedNumber {
  const char *folded;  // as the name folds (see text_fold.h): "février" and "fevrier" alike
  int number;
};

// The months' names and the shortenings people write, longest first so that "janvier" is not
// read as "janv" and a rest. "mar" is left out: it is Tuesday's shortening as much as March's.
const NamedNumber kMonths[] = {
    {"septembre", 9}, {"decembre", 12}, {"novembre", 11}, {"fevrier", 2}, {"janvier", 1},
    {"juillet", 7},   {"octobre", 10},  {"avril", 4},     {"fevr", 2},    {"janv", 1},
    {"juil", 7},      {"juin", 6},      {"mars", 3},      {"sept", 9},    {"aout", 8},
    {"avr", 4},       {"dec", 12},      {"fev", 2},       {"jan", 1},     {"mai", 5},
    {"nov", 11},      {"oct", 10},      {"sep", 9},
};

// The weekdays, that may come before a date, and their shortenings.
const NamedNumber kWeekdays[] = {
    {"mercredi", 3}, {"dimanche", 7}, {"vendredi", 5}, {"samedi", 6}, {"lundi", 1},
    {"mardi", 2},    {"jeudi", 4},    {"lun", 1},      {"mar", 2},    {"mer", 3},
    {"jeu", 4},      {"ven", 5},      {"sam", 6},      {"dim", 7},
};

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

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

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

// One or more spaces; false when there is none.
bool TakeSpaces(const std::string &text, size_t *at) {
  size_t start = *at;
  while (*at < text.size() && text[*at] == ' ') ++*at;
  return *at > start;
}

// A name of the table, whole (no letter after it), with the dot of a shortening if it has one.
bool TakeName(const std::string &folded, size_t *at, const NamedNumber *names, size_t count,
              int *number) {
  for (size_t i = 0; i < count; i++) {
    size_t end = *at;
    if (!TakeWord(folded, &end, names[i].folded)) continue;
    if (end < folded.size() && IsLetter(folded[end])) continue;
    TakeChar(folded, &end, '.');
    *at = end;
    *number = names[i].number;
    return true;
  }
  return false;
}

bool TakeMonthName(const std::string &folded, size_t *at, int *month) {
  return TakeName(folded, at, kMonths, sizeof kMonths / sizeof kMonths[0], month);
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

// "JJ/MM/AAAA" and its kin, with one separator throughout.
bool TakeDayMonthYear(const std::string &text, size_t *at, const CalendarDate &today,
                      CalendarDate *found) {
  if (!TakeNumber(text, at, 1, 2, &found->day) || *at >= text.size()) return false;
  char separator = text[*at];
  if (separator != '/' && separator != '.' && separator != '-') return false;
  ++*at;
  if (!TakeNumber(text, at, 1, 2, &found->month) || !TakeChar(text, at, separator)) return false;
  return TakeYear(text, at, today, &found->year);
}

// "AAAA-MM-JJ"; unless `strict`, the month and the day may have one digit ("2023-6-5").
bool TakeYearMonthDay(const std::string &text, size_t *at, bool strict, CalendarDate *found) {
  size_t least = strict ? 2 : 1;
  if (!TakeNumber(text, at, 4, 4, &found->year) || !TakeChar(text, at, '-')) return false;
  if (!TakeNumber(text, at, least, 2, &found->month) || !TakeChar(text, at, '-')) return false;
  return TakeNumber(text, at, least, 2, &found->day);
}

// "12 mars 2024", "1er mars 2024", "12 janv. 2024"; one or more spaces between the words.
bool TakeWrittenDate(const std::string &folded, size_t *at, const CalendarDate &today,
                     CalendarDate *found) {
  if (!TakeNumber(folded, at, 1, 2, &found->day)) return false;
  if (found->day == 1) TakeWord(folded, at, "er");
  if (!TakeSpaces(folded, at) || !TakeMonthName(folded, at, &found->month)) return false;
  return TakeSpaces(folded, at) && TakeYear(folded, at, today, &found->year);
}

// A month alone, its first day: "mars 2024", "03/2024".
bool TakeMonthYear(const std::string &folded, size_t *at, const CalendarDate &today,
                   CalendarDate *found) {
  found->day = 1;
  size_t start = *at;
  if (TakeMonthName(folded, at, &found->month)) {
    return TakeSpaces(folded, at) && TakeYear(folded, at, today, &found->year);
  }
  *at = start;
  return TakeNumber(folded, at, 1, 2, &found->month) && TakeChar(folded, at, '/') &&
         TakeNumber(folded, at, 4, 4, &found->year);
}

// A weekday before the date ("mardi 12 mars", "mar. 12/03", "mardi, 12 mars"), passed over.
void PassWeekday(const std::string &folded, size_t *at) {
  size_t end = *at;
  int weekday;
  if (!TakeName(folded, &end, kWeekdays, sizeof kWeekdays / sizeof kWeekdays[0], &weekday)) return;
  TakeChar(folded, &end, ',');
  if (TakeSpaces(folded, &end)) *at = end;
}

// A time of day after the date: "14h", "14h30", "14 h 30", "14:30", "14:30:00", after a comma
// or "à" if the text has one.
bool IsTimeOfDay(const std::string &folded, size_t at) {
  bool spaced = TakeSpaces(folded, &at);
  if (TakeChar(folded, &at, ',')) spaced = TakeSpaces(folded, &at);
  if (spaced && TakeChar(folded, &at, 'a')) spaced = TakeSpaces(folded, &at);
  int hour, minute, second;
  if (!spaced || !TakeNumber(folded, &at, 1, 2, &hour) || hour > 23) return false;
  size_t mark = at;
  TakeSpaces(folded, &mark);
  if (TakeChar(folded, &mark, 'h')) {
    at = mark;
    TakeSpaces(folded, &at);
    if (at == folded.size()) return true;
    return TakeNumber(folded, &at, 2, 2, &minute) && minute <= 59 && at == folded.size();
  }
  if (!TakeChar(folded, &at, ':') || !TakeNumber(folded, &at, 2, 2, &minute) || minute > 59) {
    return false;
  }
  if (TakeChar(folded, &at, ':') && (!TakeNumber(folded, &at, 2, 2, &second) || second > 59)) {
    return false;
  }
  return at == folded.size();
}

// The date found, when it is on the calendar and nothing but a time of day follows it.
bool Complete(const std::string &folded, size_t at, const CalendarDate &found, CalendarDate *date) {
  if (!IsOnCalendar(found)) return false;
  if (at != folded.size() && !IsTimeOfDay(folded, at)) return false;
  *date = found;
  return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\xa0'; }

std::string TwoDigits(int number) {
  char text[8];
  snprintf(text, sizeof text, "%02d", number);
  return text;
}

// The date `months` months before `date`, on the last day of its month when that has fewer.
CalendarDate MonthsBefore(const CalendarDate &date, long months) {
  long index = date.year * 12L + (date.month - 1) - months;
  CalendarDate before;
  before.year = static_cast<int>(index / 12);
  before.month = static_cast<int>(index % 12) + 1;
  before.day = std::min(date.day, DaysInMonth(before.year, before.month));
  return before;
}

}  // namespace

std::string WithoutBlanksAround(const std::string &cp1252) {
  size_t first = 0, last = cp1252.size();
  while (first < last && IsBlank(cp1252[first])) first++;
  while (last > first && IsBlank(cp1252[last - 1])) last--;
  return cp1252.substr(first, last - first);
}

CalendarDate SystemToday(void) {
  LocalTime now = CurrentLocalTime();
  return CalendarDate{now.year, now.month, now.day};
}

bool ReadIsoDate(const std::string &text, CalendarDate *date) {
  CalendarDate found;
  size_t at = 0;
  if (!TakeYearMonthDay(text, &at, true, &found) || at != text.size()) return false;
  if (!IsOnCalendar(found)) return false;
  *date = found;
  return true;
}

bool ReadLoanDate(const std::string &cp1252, const CalendarDate &today, CalendarDate *date) {
  std::string folded = FoldText(WithoutBlanksAround(cp1252));
  for (char &c : folded) {
    if (IsBlank(c)) c = ' ';
  }
  size_t start = 0;
  PassWeekday(folded, &start);
  typedef bool (*Form)(const std::string &, size_t *, const CalendarDate &, CalendarDate *);
  static const Form kForms[] = {
      [](const std::string &text, size_t *at, const CalendarDate &, CalendarDate *found) {
        return TakeYearMonthDay(text, at, false, found);
      },
      TakeDayMonthYear,
      TakeWrittenDate,
      TakeMonthYear,
  };
  for (Form form : kForms) {
    CalendarDate found;
    size_t at = start;
    if (form(folded, &at, today, &found) && Complete(folded, at, found, date)) return true;
  }
  return false;
}

bool ReadAgeLimit(const std::string &text, AgeLimit *limit) {
  static const struct {
    const char *word;
    AgeUnit unit;
  } kUnits[] = {
      {"", AGE_DAYS},     {"j", AGE_DAYS},      {"jour", AGE_DAYS},     {"jours", AGE_DAYS},
      {"s", AGE_WEEKS},   {"sem", AGE_WEEKS},   {"semaine", AGE_WEEKS}, {"semaines", AGE_WEEKS},
      {"m", AGE_MONTHS},  {"mois", AGE_MONTHS}, {"a", AGE_YEARS},       {"an", AGE_YEARS},
      {"ans", AGE_YEARS},
  };
  size_t at = 0;
  int count;
  // Few enough digits to mean a date.
  if (!TakeNumber(text, &at, 1, 6, &count)) return false;
  while (at < text.size() && text[at] == ' ') at++;
  for (const auto &unit : kUnits) {
    if (!IsWordInAnyCase(text.substr(at), unit.word)) continue;
    *limit = AgeLimit{count, unit.unit};
    return true;
  }
  return false;
}

long LimitInDays(const AgeLimit &limit, const CalendarDate &today) {
  switch (limit.unit) {
    case AGE_DAYS:
      return limit.count;
    case AGE_WEEKS:
      return 7L * limit.count;
    case AGE_MONTHS:
      return DayNumber(today) - DayNumber(MonthsBefore(today, limit.count));
    case AGE_YEARS:
      return DayNumber(today) - DayNumber(MonthsBefore(today, 12L * limit.count));
  }
  return limit.count;
}

std::string AgeLimitShown(const AgeLimit &limit) {
  switch (limit.unit) {
    case AGE_DAYS:
      return CountOf(limit.count, "jour", "jours");
    case AGE_WEEKS:
      return CountOf(limit.count, "semaine", "semaines");
    case AGE_MONTHS:
      return CountOf(limit.count, "mois", "mois");
    case AGE_YEARS:
      return CountOf(limit.count, "an", "ans");
  }
  return "";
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

std::string TimeBetween(const CalendarDate &began, const CalendarDate &today) {
  long days = DayNumber(today) - DayNumber(began);
  int months = (today.year - began.year) * 12 + today.month - began.month;
  if (today.day < began.day) months--;
  if (months < 1) return CountOf(days, "jour", "jours");
  if (months < 12) return CountOf(months, "mois", "mois");
  std::string years = CountOf(months / 12, "an", "ans");
  return months % 12 == 0 ? years : years + " et " + CountOf(months % 12, "mois", "mois");
}

std::string SinceWhen(const CalendarDate &began, const CalendarDate &today) {
  long days = DayNumber(today) - DayNumber(began);
  if (days < 0) return "date à venir";
  if (days == 0) return "depuis aujourd'hui";
  return "depuis " + TimeBetween(began, today);
}

std::string ShortDate(const CalendarDate &date) {
  return TwoDigits(date.day) + "/" + TwoDigits(date.month) + "/" + std::to_string(date.year);
}

std::string LongDate(const CalendarDate &date) {
  std::string day = date.day == 1 ? "1er" : std::to_string(date.day);
  return day + " " + kMonthNames[date.month - 1] + " " + std::to_string(date.year);
}
