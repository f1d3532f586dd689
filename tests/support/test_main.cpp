#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include "test_threads.h"
#endif

int main(int argc, char **argv) {
#ifdef _WIN32
  // A crash must fail the test, not wait for someone to close an error dialog.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
#endif
  testing::InitGoogleTest(&argc, argv);
  int result = RUN_ALL_TESTS();
#ifdef _WIN32
  EndOtherThreads();
#endif
  return result;
}
