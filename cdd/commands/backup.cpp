// backup: a dated copy of the data file, of the very bytes judged to be a catalogue, read back
// and compared before it takes its name.
#include "commands/command.h"
#include "file_ops.h"
#include "files/data_file_access.h"
#include "files/failure_cause.h"
#include "files/file_names.h"
#include "platform.h"
#include "text/standard_streams.h"

namespace {

// Returns 0 to go on, or the exit code once the error is reported. An empty folder means that no
// second argument was given.
int RefuseFolder(const std::string &folder) {
  if (folder.empty() || IsFolder(folder.c_str())) return 0;
  if (!FileExists(folder.c_str())) {
    return Fail(CDD_EXIT_ACCESS, "dossier introuvable : " + SaidName(folder));
  }
  return Fail(CDD_EXIT_ACCESS, SaidName(folder) + " n'est pas un dossier");
}

// A damaged catalogue is copied too, as it is: that is when a copy matters most.
std::string WhatWasCopied(const DataFile &file) {
  if (file.judgement.kind == DATA_FILE_DAMAGED) return " (catalogue endommagé, copié tel quel)";
  return " (catalogue sain, " + CountOf(file.judgement.taken.size(), "CD", "CD") + ")";
}

int RunBackup(const Invocation &invocation) {
  const std::string &path = invocation.arguments[0];
  std::string folder = invocation.arguments.size() > 1 ? invocation.arguments[1] : "";
  if (int failed = RefuseStreamAsDataFile(path)) return failed;
  DataFile file;
  if (int failed = ReadDataFile(path, false, &file)) return failed;
  // Only a foreign file stops the backup; a damaged catalogue goes on to be copied.
  if (file.judgement.kind == DATA_FILE_FOREIGN) {
    return Fail(CDD_EXIT_DATA, NotACatalogue(file) + " ; backup ne copie qu'un catalogue");
  }
  if (int failed = RefuseFolder(folder)) return failed;
  // Read once, so that every name tried carries the same date and time and only the number changes
  // from one try to the next.
  LocalTime now = CurrentLocalTime();
  std::string copy;
  auto nameFor = [&](int number) { return DatedCopyName(path, folder, now, number); };
  // Clears any failure noted by the earlier reads, so that the cause given below belongs to this
  // write.
  ForgetFileFailure();
  if (!WriteUnderFreeName(file.bytes, path, nameFor, &copy)) {
    return Fail(CDD_EXIT_ACCESS, "impossible de copier " + SaidName(path) + " dans " +
                                     SaidName(copy) + LastFailureCause());
  }
  WriteDone("copie vérifiée : " + SaidName(copy) + WhatWasCopied(file) + "\n");
  // A damaged catalogue ends with CDD_EXIT_DATA although its copy was made, so a script must not
  // read that code as a missing copy. The message takes the first finding, which a damaged
  // judgement must therefore have.
  if (file.judgement.kind == DATA_FILE_SOUND) return CDD_EXIT_DONE;
  return Fail(CDD_EXIT_DATA, SaidName(path) + " : fichier endommagé (" +
                                 file.judgement.findings[0] +
                                 ") ; « korvalith-cdd check --repair » le répare");
}

}  // namespace

// The 1 and 2 bound the number of arguments: RunBackup reads the first without checking that it is
// there. Without extern, a const object would be visible in this source file only.
extern const CommandSpec kBackupCommand = {
    "backup", "FICHIER [DOSSIER]",
    1,        2,
    0,        "copie datée et vérifiée du fichier (NOM-AAAAMMJJ-HHMMSS.cdd)",
    RunBackup};
