/*
 * Reads the system clock as local time, turning tm's years since 1900 and months from 0 into
 * calendar numbers.
 */
#include <time.h>

#include "local_time.h"

LocalTime SystemLocalTime(void) {
  time_t now = time(NULL);
  struct tm local;
  localtime_r(&now, &local);
  return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}
