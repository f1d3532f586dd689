// The clock as the user reads it, in the time zone the system is set to.
#ifndef KORVALITH_LOCAL_TIME_H
#define KORVALITH_LOCAL_TIME_H

// A local date and time: the year in full, the month and the day from 1.
struct LocalTime {
  int year, month, day, hour, minute, second;
};

// The environment variable that sets the clock for the tests, as "AAAA-MM-JJTHH:MM:SS":
// while it holds such a date and time, CurrentLocalTime gives it instead of the system's, so
// that whatever is named or kept by the date (the versions of a data file, backup's copies)
// never depends on the day the tests run. Unset or malformed, it changes nothing.
#define TEST_CLOCK_VARIABLE "KORVALITH_NOW"

LocalTime CurrentLocalTime(void);
// The system's own clock, under the tests' one: for CurrentLocalTime alone, so that nothing
// else may pass the tests' clock by.
LocalTime SystemLocalTime(void);

#endif
