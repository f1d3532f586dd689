// Writing and copying whole files so that a failure never leaves a file half-written: a new
// file is written beside its place, pushed to the disk, and only then given its name in one
// step (the platform's file_save.h). Every step goes through the file seam (file_ops.h).
#ifndef KORVALITH_CDD_FILE_WRITES_H
#define KORVALITH_CDD_FILE_WRITES_H

#include <string>

// Puts a file holding `bytes` in the place of `path`, replacing one that is there (through a
// link, the file that it names), with its permissions. False when any step failed; the old
// file is then as it was and no temporary file remains.
bool WriteFileReplacing(const std::string &path, const std::string &bytes);

enum NewCopy {
  NEW_COPY_DONE,
  NEW_COPY_NAME_TAKEN,  // a file of that name exists: nothing was written
  NEW_COPY_FAILED,      // a read, a write, or the comparison failed: nothing was left
};

// Puts a file holding `bytes` under the name `path` if and only if nothing has that name when
// it is given: NEW_COPY_NAME_TAKEN when something took it meanwhile (nothing is left then).
NewCopy WriteNewFile(const std::string &path, const std::string &bytes);

// Puts the bytes that a command read of the file `model` into a new file named `to`, with
// the permissions of `model`: written beside it, pushed to the disk, read back and compared
// byte for byte with `bytes`, then given the name if and only if nothing has it yet. What is
// kept is then what the command judged, never a file that changed since.
NewCopy WriteCopyOfBytes(const std::string &bytes, const std::string &model, const std::string &to);

#endif
