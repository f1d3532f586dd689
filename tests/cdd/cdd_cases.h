// A run of korvalith-cdd as a row of a table of cases: its arguments, its exit code, the whole
// of its standard output and a part of its standard error.
#ifndef KORVALITH_TESTS_CDD_CASES_H
#define KORVALITH_TESTS_CDD_CASES_H

#include <string>
#include <vector>

struct CddCase {
  const char *label;
  std::vector<std::string> arguments;
  int exitCode;
  std::string out;  // the whole of standard output, as UTF-8 text
  const char *err;  // a part of standard error; "" when it must be empty
};

// Runs the case in the current folder and checks it; a failure says nothing but one line for
// each failure on standard error.
void ExpectCddCase(const CddCase &c);

// The bytes of a file of tests/cdd/fixtures.
std::string FixtureBytes(const std::string &name);

#endif
