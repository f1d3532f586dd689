// A test program ends with its main thread alone (see EndOtherThreads).
#ifdef _WIN32

#include "test_threads.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <windows.h>

TEST(PlatformTestProgram, EndsTheThreadsThatTracesAndFailuresStarted) {
  ASSERT_EQ(ThreadsOfThisProcess(), 1) << "no other thread before";
  {
    SCOPED_TRACE("a trace, as the tables of cases use");
    EXPECT_NONFATAL_FAILURE(ADD_FAILURE() << "an expected failure", "an expected failure");
  }
  ASSERT_GT(ThreadsOfThisProcess(), 1) << "Google Test started no thread of its own";
  EndOtherThreads();
  EXPECT_EQ(ThreadsOfThisProcess(), 1);
}

TEST(PlatformTestProgram, LeavesTheThreadsOfTheSystemToTheEnd) {
  // A thread that starts in a system library, as the system's own do.
  HANDLE sleeper = CreateThread(
      NULL, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(reinterpret_cast<void (*)()>(Sleep)),
      reinterpret_cast<void *>(static_cast<ULONG_PTR>(INFINITE)), 0, NULL);
  ASSERT_NE(sleeper, static_cast<HANDLE>(NULL));
  EndOtherThreads();
  EXPECT_EQ(WaitForSingleObject(sleeper, 0), static_cast<DWORD>(WAIT_TIMEOUT))
      << "a thread of the system was ended";
  TerminateThread(sleeper, 0);
  WaitForSingleObject(sleeper, 10000);
  CloseHandle(sleeper);
}

#endif
