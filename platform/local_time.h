// The clock as the user reads it, in the time zone the system is set to.
#ifndef KORVALITH_LOCAL_TIME_H
#define KORVALITH_LOCAL_TIME_H

// A local date and time: the year in full, the month and the day from 1.
struct LocalTime {
  int year, month, day, hour, minute, second;
};

LocalTime CurrentLocalTime(void);

#endif
