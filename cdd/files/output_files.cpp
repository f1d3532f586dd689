/*
 * Sends bytes to standard output or to a file, replacing or creating as the caller decided
 * beforehand, and turns a failed file write into a message and exit code.
 */
#include "files/output_files.h"

#include "failure.h"
#include "file_ops.h"
#include "files/failure_cause.h"
#include "files/file_writes.h"
#include "files/input_files.h"
#include "text/standard_streams.h"

int WriteOutputFile(const std::string &out, const std::string &bytes, bool replacing) {
  if (IsStandardStream(out)) {
    WriteOutBytes(bytes);
    return 0;
  }
  if (replacing ? WriteFileReplacing(out, bytes) : WriteNewFile(out, bytes) == NEW_COPY_DONE)
    return 0;
  // A new name that exists after the failure was taken meanwhile.
  if (!replacing && FileExists(out.c_str())) {
    return Fail(CDD_EXIT_ACCESS,
                SaidName(out) + " est apparu pendant l'écriture ; rien n'a été écrit");
  }
  return Fail(CDD_EXIT_ACCESS, "impossible d'écrire " + SaidName(out) + LastFailureCause());
}
