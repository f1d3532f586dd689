// loans: the CDs lent and borrowed, by person; with --older-than, those lent or borrowed for
// longer, and apart those whose date is not read, which may be too.
#include "commands/command.h"
#include "files/data_file_access.h"
#include "text/loan_groups.h"
#include "text/standard_streams.h"

namespace {

// The loans older than the limit, then those whose date is not read, then the count of each:
// a loan is never left out without a word.
std::string OlderLoansText(const std::vector<CdRecord> &records, const LoanGroups &groups,
                           const CalendarDate &today, const std::string &limit) {
  std::string text;
  if (!groups.persons.empty()) text += LoansText(records, groups.persons, today) + "\n";
  if (!groups.undated.empty()) {
    text += "Date non lue, peut-être de plus de " + limit + " :\n" +
            LoansText(records, groups.undated, today) + "\n";
  }
  size_t older = LoanCount(groups.persons), undated = LoanCount(groups.undated);
  text +=
      older == 0 ? "aucun prêt ni emprunt" : CountOf(older, "prêt ou emprunt", "prêts ou emprunts");
  text += " de plus de " + limit;
  if (undated > 0) text += " ; " + std::to_string(undated) + " dont la date n'est pas lue";
  return text + "\n";
}

int RunLoans(const Invocation &invocation) {
  DataFile file;
  if (int failed = ReadForShowing(invocation.arguments[0], &file)) return failed;
  const std::vector<CdRecord> &records = file.judgement.taken;
  const CalendarDate &today = invocation.today;
  if (invocation.olderThan.count >= 0) {
    LoanGroups groups = GroupLoans(records, today, LimitInDays(invocation.olderThan, today));
    WriteOut(OlderLoansText(records, groups, today, AgeLimitShown(invocation.olderThan)));
    return ShownExit(file);
  }
  std::vector<PersonLoans> persons = GroupLoans(records, today, -1).persons;
  WriteOut(persons.empty() ? "aucun CD prêté ni emprunté\n" : LoansText(records, persons, today));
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
