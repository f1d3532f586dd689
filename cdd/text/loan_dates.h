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

// Today's local date, as the system gives it.
CalendarDate SystemToday(void);

// "AAAA-MM-JJ", as the option that sets today takes it; false for any other text or a day that
// the calendar lacks.
bool ReadIsoDate(const std::string &text, CalendarDate *date);

// A date typed in a loan field (Windows-1252), blanks around it allowed: "JJ/MM/AAAA",
// "J/M/AA", "JJ.MM.AAAA", "JJ-MM-AAAA" (day and month of one or two digits, year of two or
// four), "AAAA-MM-JJ", or "12 mars 2024" ("1er mars 2024" too) with the French month's name in
// any case, with or without its accents. A two-digit year is the latest year ending with those
// digits that is not after `today`. False when the text is none of these or names a day that
// the calendar lacks.
bool ReadLoanDate(const std::string &cp1252, const CalendarDate &today, CalendarDate *date);

// Days from 1 January 1970 to the date (negative before it).
long DayNumber(const CalendarDate &date);

// How long ago `began` was, as of `today`, in the largest whole unit: "depuis aujourd'hui",
// "depuis 1 jour", "depuis 20 jours", "depuis 3 mois", "depuis 1 an", "depuis 2 ans"; for a
// date after today, "date à venir". UTF-8.
std::string SinceWhen(const CalendarDate &began, const CalendarDate &today);

// "21/12/2026".
std::string ShortDate(const CalendarDate &date);
// "21 décembre 2026" (UTF-8).
std::string LongDate(const CalendarDate &date);

#endif
