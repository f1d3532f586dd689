// backup: a dated copy of the data file, compared byte for byte before it takes its name.
#include "commands/command.h"
#include "file_ops.h"
#include "files/failure_cause.h"
#include "files/file_names.h"
#include "platform.h"
#include "text/standard_streams.h"

namespace {

int RunBackup(const Invocation &invocation) {
  const std::string &path = invocation.arguments[0];
  std::string folder = invocation.arguments.size() > 1 ? invocation.arguments[1] : "";
  if (!FileExists(path.c_str()))
    return Fail(CDD_EXIT_ACCESS, "fichier introuvable : " + SaidName(path));
  if (IsFolder(path.c_str()))
    return Fail(CDD_EXIT_ACCESS, SaidName(path) + " est un dossier, pas un fichier");
  if (!folder.empty() && !FileExists(folder.c_str())) {
    return Fail(CDD_EXIT_ACCESS, "dossier introuvable : " + SaidName(folder));
  }
  if (!folder.empty() && !IsFolder(folder.c_str())) {
    return Fail(CDD_EXIT_ACCESS, SaidName(folder) + " n'est pas un dossier");
  }
  LocalTime now = CurrentLocalTime();
  std::string copy;
  auto nameFor = [&](int number) { return DatedCopyName(path, folder, now, number); };
  ForgetFileFailure();
  if (!CopyUnderFreeName(path, nameFor, &copy)) {
    return Fail(CDD_EXIT_ACCESS, "impossible de copier " + SaidName(path) + " dans " +
                                     SaidName(copy) + LastFailureCause());
  }
  WriteDone("copie vérifiée : " + SaidName(copy) + "\n");
  return CDD_EXIT_DONE;
}

}  // namespace

extern const CommandSpec kBackupCommand = {
    "backup", "FICHIER [DOSSIER]",
    1,        2,
    0,        "copie datée et vérifiée du fichier (NOM-AAAAMMJJ-HHMMSS.cdd)",
    RunBackup};
