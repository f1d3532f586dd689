/*
 * Writes an error message and hands the caller's exit code back unchanged.
 */
#include "failure.h"

#include "text/standard_streams.h"

int Fail(int exitCode, const std::string &message) {
  WriteError(message);
  return exitCode;
}
