// return: the loan of a CD ends, lent or borrowed: its loan fields are emptied, or with
// --remove a borrowed CD leaves the catalogue, back with its owner.
#include <string.h>

#include "commands/cd_choice.h"
#include "commands/command.h"
#include "commands/edit_steps.h"
#include "record_texts.h"
#include "text/loan_durations.h"
#include "text/loan_groups.h"
#include "text/messages.h"

namespace {

// Any value of notMine other than 0 counts as borrowed.
bool IsMine(const CdRecord &record) { return record.notMine == 0; }

// A field is empty when its first byte is zero; what follows that byte is not looked at.
bool HasText(const CdRecord &record, int field) { return RecordText(&record, field)[0] != '\0'; }

// Only a loan can end; 0, else the exit code after the message.
int RefuseToReturn(const std::vector<CdRecord> &records, size_t index, bool remove) {
  const CdRecord &record = records[index];
  std::string said = "CD " + NumberAndName(records, index);
  if (IsMine(record) && remove) {
    return Fail(CDD_EXIT_DATA, said +
                                   " est à vous : --remove ne vaut que pour un CD emprunté, qui "
                                   "retourne à son propriétaire" +
                                   kNothingChanged);
  }
  if (IsMine(record) && !IsLentOut(record)) {
    return Fail(CDD_EXIT_DATA, said + " n'est pas prêté" + kNothingChanged);
  }
  // A lender or a borrowing date alone is enough to end a loan. With --remove neither is needed,
  // since the whole record goes.
  if (!IsMine(record) && !remove && !HasText(record, RECORD_TEXT_LENDER_NAME) &&
      !HasText(record, RECORD_TEXT_DATE_BORROWED)) {
    return Fail(CDD_EXIT_DATA, said +
                                   " n'a ni prêteur ni date d'emprunt à effacer ; --remove le "
                                   "retire du catalogue" +
                                   kNothingChanged);
  }
  return 0;
}

// Ownership picks the pair to empty: borrower and lending date for an own CD, lender and borrowing
// date for a borrowed one. The other pair and notMine stay as they are. The full CD_TEXT_MAX bytes
// are zeroed, so nothing of the old text stays behind the terminator.
void EndLoan(CdRecord *record) {
  bool mine = IsMine(*record);
  memset(RecordText(record, mine ? RECORD_TEXT_BORROWER_NAME : RECORD_TEXT_LENDER_NAME), 0,
         CD_TEXT_MAX);
  memset(RecordText(record, mine ? RECORD_TEXT_DATE_LENT : RECORD_TEXT_DATE_BORROWED), 0,
         CD_TEXT_MAX);
}

int RunReturn(const Invocation &invocation) {
  DataFile file;
  std::vector<CdRecord> records;
  size_t index = 0;
  if (int failed = ReadCdToEdit(invocation, &file, &records, &index)) return failed;
  if (int failed = RefuseToReturn(records, index, invocation.remove)) return failed;
  // The message must be built before the record changes: LoanEnded is given the loan that EndLoan
  // empties, and erasing shifts the places. With five CDs and index 2, the erase puts the former
  // fourth CD at index 2.
  std::string done =
      "CD " + NumberAndName(records, index) + " " + LoanEnded(records[index], invocation.today);
  if (invocation.remove) {
    records.erase(records.begin() + index);
    // Counted after the erase, so the removed CD is not included.
    done += ", retiré du catalogue" + CatalogueCount(records);
  } else {
    EndLoan(&records[index]);
  }
  return StoreEdit(file, records, "", done);
}

}  // namespace

extern const CommandSpec kReturnCommand = {
    "return",
    "FICHIER CD [--remove]",
    2,
    2,
    OPTION_REMOVE,
    "met fin au prêt ou à l'emprunt d'un CD ; --remove : le CD emprunté quitte le catalogue",
    RunReturn};
