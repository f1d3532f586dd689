// Runs korvalith-cdd's command line in the test's own process, where the file seam of
// file_ops.h reaches every file call of the command.
#ifndef KORVALITH_TESTS_CDD_IN_PROCESS_H
#define KORVALITH_TESTS_CDD_IN_PROCESS_H

#include <string>
#include <vector>

struct InProcessResult {
  int exitCode;
  std::string out, err;  // in the platform's bytes
};

// The command's exit code; its output goes where the test's own goes.
int RunCddInProcess(std::vector<std::string> arguments);

// The same with standard output and error caught; not while another run catches them.
InProcessResult RunCddCaught(const std::vector<std::string> &arguments);

#endif
