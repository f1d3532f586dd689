#include "local_time.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

int InRange(int value, int least, int most) { return value >= least && value <= most; }

// "2027-01-02T14:30:15" and nothing after it; the day within 31 is enough for a clock that
// only a test sets.
int ReadTestClock(const char *text, LocalTime *time) {
  LocalTime read;
  int end = 0;
  if (sscanf(text, "%4d-%2d-%2dT%2d:%2d:%2d%n", &read.year, &read.month, &read.day, &read.hour,
             &read.minute, &read.second, &end) != 6 ||
      text[end] != '\0') {
    return 0;
  }
  if (!InRange(read.year, 1, 9999) || !InRange(read.month, 1, 12) || !InRange(read.day, 1, 31) ||
      !InRange(read.hour, 0, 23) || !InRange(read.minute, 0, 59) || !InRange(read.second, 0, 59)) {
    return 0;
  }
  *time = read;
  return 1;
}

}  // namespace

LocalTime CurrentLocalTime(void) {
  const char *fixed = getenv(TEST_CLOCK_VARIABLE);
  LocalTime time;
  if (fixed != NULL && ReadTestClock(fixed, &time)) return time;
  return SystemLocalTime();
}
