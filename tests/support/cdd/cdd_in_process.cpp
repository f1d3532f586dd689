/*
 * Calls RunCommandLine directly with an argv built from strings, optionally between GoogleTest's
 * start and end of output capture.
 */
#include "cdd_in_process.h"

#include <gtest/gtest.h>

#include "commands/command_line.h"

int RunCddInProcess(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "korvalith-cdd");
  std::vector<char *> argv;
  // Pointers are taken only after the program name is inserted, because inserting can move the
  // strings.
  for (std::string &argument : arguments) argv.push_back(&argument[0]);
  argv.push_back(nullptr);
  return RunCommandLine(static_cast<int>(arguments.size()), argv.data());
}

InProcessResult RunCddCaught(const std::vector<std::string> &arguments) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  int exitCode = RunCddInProcess(arguments);
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  return {exitCode, out, err};
}
