// The dates of loans as people type them in the window's free date fields, and how long ago
// they were. A text that reads as none of the forms below is no date: it is shown as typed.
#ifndef KORVALITH_CDD_LOAN_DATES_H
#define KORVALITH_CDD_LOAN_DATES_H

#include <string>

struct CalendarDate {
  int year, month, day;
};

// The text (Windows-1252) without the spaces, tabs and no-break spaces around it.
std::string WithoutBlanksAround(const std::string &cp1252);

// Today's local date, as the system gives it, or the tests' clock (local_time.h).
CalendarDate SystemToday(void);

// "AAAA-MM-JJ", as the option that sets today takes it; false for any other text or a day that
// the calendar lacks.
bool ReadIsoDate(const std::string &text, CalendarDate *date);

// A date typed in a loan field (Windows-1252), blanks around it allowed: "JJ/MM/AAAA",
// "J/M/AA", "JJ.MM.AAAA", "JJ-MM-AAAA" (day and month of one or two digits, year of two or
// four), "AAAA-MM-JJ" ("2023-6-5" too), "12 mars 2024" ("1er mars 2024" too) with the French
// month's name or its shortening ("janv.", "fév", "sept"...), in any case, with or without its
// accents and dot, or a month alone, on its first day ("mars 2024", "03/2024"). A weekday may
// come before it ("mardi 12 mars 2024") and a time of day after it ("12/03/2024 14h30"). A
// two-digit year is the latest year ending with those digits that is not after `today`. False
// when the text is none of these or names a day that the calendar lacks.
bool ReadLoanDate(const std::string &cp1252, const CalendarDate &today, CalendarDate *date);

enum AgeUnit { AGE_DAYS, AGE_WEEKS, AGE_MONTHS, AGE_YEARS };

// How old a loan must be, as the option that sets it takes it.
struct AgeLimit {
  long count;
  AgeUnit unit;
};

// "30", "30j", "30 jours", "8s", "6m", "6 mois", "1an", "2 ans" (the unit in any case): false
// for any other text.
bool ReadAgeLimit(const std::string &text, AgeLimit *limit);
// The limit as days back from `today`: a month is a month of the calendar.
long LimitInDays(const AgeLimit &limit, const CalendarDate &today);
// "30 jours", "6 mois", "1 an" (UTF-8).
std::string AgeLimitShown(const AgeLimit &limit);

// Days from 1 January 1970 to the date (negative before it).
long DayNumber(const CalendarDate &date);

// How long ago `began` was, as of `today`, in whole units: "depuis aujourd'hui", "depuis 1
// jour", "depuis 20 jours", "depuis 3 mois", "depuis 1 an", "depuis 1 an et 11 mois", "depuis
// 2 ans"; for a date after today, "date à venir". UTF-8.
std::string SinceWhen(const CalendarDate &began, const CalendarDate &today);

// The whole units from `began` to `today`, a day or more after it: "1 jour", "20 jours",
// "3 mois", "1 an", "1 an et 11 mois", "2 ans" (UTF-8).
std::string TimeBetween(const CalendarDate &began, const CalendarDate &today);

// "21/12/2026".
std::string ShortDate(const CalendarDate &date);
// "21 décembre 2026" (UTF-8).
std::string LongDate(const CalendarDate &date);

#endif
