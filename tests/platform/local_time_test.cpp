// The clock: the system's, unless the tests' clock variable holds a date and time.
#include "local_time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "test_support.h"

namespace {

// Packs the fields into one decimal number, two digits for each after the year, so that a later
// time compares greater: 2027-01-02 14:30:15 becomes 20270102143015. The LL keeps the arithmetic
// in long long, as such a number overflows a 32-bit int.
long long Ordered(const LocalTime &time) {
  return ((((time.year * 100LL + time.month) * 100 + time.day) * 100 + time.hour) * 100 +
          time.minute) *
             100 +
         time.second;
}

TEST(PlatformLocalTime, TheTestsClockOrTheSystemsOne) {
  struct Case {
    const char *value;  // nullptr: unset
    long long fixed;    // 0: the system's clock
  };
  const Case cases[] = {
      {nullptr, 0},
      {"2027-01-02T14:30:15", 20270102143015LL},
      {"1999-12-31T23:59:59", 19991231235959LL},
      {"", 0},
      {"2027-01-02 14:30:15", 0},
      {"2027-01-02T14:30", 0},
      {"2027-01-02T14:30:15Z", 0},
      {"2027-13-02T14:30:15", 0},
      {"2027-01-02T24:00:00", 0},
      {"2027-01-02T14:60:00", 0},
      {"demain", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    // Scoped to one pass, so no case's clock object outlives it; it stays null for the unset case.
    std::unique_ptr<TestClock> clock;
    if (c.value != nullptr) clock.reset(new TestClock(c.value));
    // The system's clock may tick between calls, so readings on both sides bound the one under
    // test.
    long long before = Ordered(SystemLocalTime());
    long long now = Ordered(CurrentLocalTime());
    long long after = Ordered(SystemLocalTime());
    if (c.fixed != 0) {
      EXPECT_EQ(now, c.fixed);
    } else {
      EXPECT_GE(now, before);
      EXPECT_LE(now, after);
    }
  }
}

}  // namespace
