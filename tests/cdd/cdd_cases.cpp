/*
 * Runs one row of a table of command-line cases and compares its exit code, output and errors, and
 * reads fixture files from the folder that KORVALITH_CDD_FIXTURES names at compile time.
 */
#include "cdd_cases.h"

#include <gtest/gtest.h>

#include "cdd_run.h"
#include "test_support.h"

void ExpectCddCase(const CddCase &c) {
  CddResult result = RunCdd(c.arguments);
  EXPECT_EQ(result.exitCode, c.exitCode);
  EXPECT_EQ(AsUtf8Text(result.out), c.out);
  std::string err = AsUtf8Text(result.err);
  // Searching for "" succeeds in any text, so an expected silence needs its own comparison.
  if (c.err[0] == '\0') {
    EXPECT_EQ(err, "");
  } else {
    EXPECT_NE(err.find(c.err), std::string::npos) << err;
    // One line, and only one, for each failure.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  }
}

std::string FixtureBytes(const std::string &name) {
  std::string path = KORVALITH_CDD_FIXTURES "/" + name;
#ifdef _WIN32
  path = WindowsPathOf(path);
#endif
  return ReadFileBytes(path);
}
