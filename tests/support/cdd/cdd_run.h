// Runs the korvalith-cdd program of this build as a child process in the current folder, with
// its standard streams going to files, as a user's shell would run it.
#ifndef KORVALITH_TESTS_CDD_RUN_H
#define KORVALITH_TESTS_CDD_RUN_H

#include <string>
#include <vector>

struct CddResult {
  int exitCode;     // -1 when the program could not be started or did not end
  std::string out;  // the bytes of standard output, as written
  std::string err;  // the bytes of standard error, as written
};

CddResult RunCdd(const std::vector<std::string> &arguments);

// The same with standard input read from the file `input` (empty: the null device) and,
// when `output` is not empty, standard output written to that file instead of captured.
CddResult RunCddWith(const std::vector<std::string> &arguments, const std::string &input,
                     const std::string &output);

// The standard streams that a run starts without, as a shell's <&-, >&- and 2>&- leave them
// (on Windows, no handle at all); bits of `closed`, bit n for the stream of descriptor n.
enum ClosedStream { CLOSED_INPUT = 1, CLOSED_OUTPUT = 2, CLOSED_ERROR = 4 };
CddResult RunCddClosing(const std::vector<std::string> &arguments, unsigned closed);

// The output as UTF-8 text with LF line ends, whichever build wrote it (natively UTF-8; on
// Windows, redirected to a file, Windows-1252 with CR LF).
std::string AsUtf8Text(const std::string &written);

// The Windows-1252 bytes of a UTF-8 text; for building test data in readable source.
std::string Cp1252(const std::string &utf8);
// The UTF-8 text of Windows-1252 bytes.
std::string Utf8(const std::string &cp1252);

#endif
