// lend: one of the user's own CDs, not lent already, is lent to someone from a day.
#include "commands/cd_choice.h"
#include "commands/command.h"
#include "commands/edit_steps.h"
#include "record_texts.h"
#include "text/listing_rows.h"
#include "text/loan_durations.h"
#include "text/loan_groups.h"
#include "text/messages.h"
#include "text/standard_streams.h"

namespace {

// Only an own CD at home can be lent; 0, else the exit code after the message.
int RefuseToLend(const std::vector<CdRecord> &records, size_t index, const CalendarDate &today) {
  const CdRecord &record = records[index];
  // The fourth cell of the CD's list row words its loan, so the refusals below say it as list
  // does.
  std::string loan = ListRow(record, index)[3];
  // Ownership is judged before the loan, so a borrowed CD is refused even when its loan cell is
  // empty; the message then says "emprunté".
  if (record.notMine != 0) {
    return Fail(CDD_EXIT_DATA, "CD " + NumberAndName(records, index) + " n'est pas à vous (" +
                                   (loan.empty() ? "emprunté" : loan) +
                                   ") : seul un CD à vous se prête" + kNothingChanged);
  }
  if (IsLentOut(record)) {
    return Fail(CDD_EXIT_DATA, "CD " + NumberAndName(records, index) + " est déjà " + loan +
                                   LoanAgeSaid(record, today) +
                                   " ; rendez-le d'abord (korvalith-cdd return)" + kNothingChanged);
  }
  return 0;
}

int RunLend(const Invocation &invocation) {
  // The recipient and the day are settled before the data file is read, so a wrong command line
  // fails without opening it.
  if (invocation.to.empty()) return Fail(CDD_EXIT_ACCESS, "lend attend à qui : --to NOM");
  std::string day;
  if (int failed = LoanDay(invocation, &day)) return failed;
  DataFile file;
  std::vector<CdRecord> records;
  size_t index = 0;
  if (int failed = ReadCdToEdit(invocation, &file, &records, &index)) return failed;
  if (int failed = RefuseToLend(records, index, invocation.today)) return failed;
  // Only the borrower and the lending day are set, on the record in memory. If SetFields refuses
  // either, the return comes before StoreEdit and the file keeps its content.
  std::vector<FieldSetting> loan = {{RECORD_TEXT_BORROWER_NAME, invocation.to, "--to"},
                                    {RECORD_TEXT_DATE_LENT, day, "--date"}};
  if (int failed = SetFields(loan, kNothingChanged, &records[index])) return failed;
  // The list row is made again from the changed record, so its fourth cell now tells the new loan.
  return StoreEdit(file, records, "",
                   "CD " + NumberAndName(records, index) + " " + ListRow(records[index], index)[3]);
}

}  // namespace

extern const CommandSpec kLendCommand = {
    "lend",
    "FICHIER CD --to NOM",
    2,
    2,
    OPTION_TO | OPTION_DATE,
    "prête l'un de vos CD (numéro ou nom) à NOM, depuis DATE (défaut : aujourd'hui)",
    RunLend};
