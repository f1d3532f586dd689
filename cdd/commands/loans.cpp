// loans: the CDs lent and borrowed, by person.
#include "commands/command.h"
#include "files/data_file_access.h"
#include "text/loan_groups.h"
#include "text/standard_streams.h"

namespace {

int RunLoans(const Invocation &invocation) {
  DataFile file;
  if (int failed = ReadForShowing(invocation.arguments[0], &file)) return failed;
  const std::vector<CdRecord> &records = file.judgement.taken;
  std::vector<PersonLoans> persons =
      GroupLoans(records, invocation.today, invocation.olderThanDays);
  if (persons.empty()) {
    WriteOut(invocation.olderThanDays < 0
                 ? "aucun CD prêté ni emprunté\n"
                 : "aucun prêt ni emprunt de plus de " + std::to_string(invocation.olderThanDays) +
                       " jours\n");
  } else {
    WriteOut(LoansText(records, persons, invocation.today));
  }
  return ShownExit(file);
}

}  // namespace

extern const CommandSpec kLoansCommand = {
    "loans",
    "FICHIER",
    1,
    1,
    OPTION_TODAY | OPTION_OLDER_THAN,
    "les CD prêtés et empruntés, par personne, la plus ancienne d'abord",
    RunLoans};
