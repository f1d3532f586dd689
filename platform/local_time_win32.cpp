/*
 * Reads the system's local clock, whose SYSTEMTIME already holds the full year and months from 1.
 */
#include <windows.h>

#include "local_time.h"

LocalTime SystemLocalTime(void) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}
