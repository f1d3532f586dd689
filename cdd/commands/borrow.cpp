// borrow: a CD that someone lent the user comes into the catalogue, not the user's own.
#include "commands/cd_choice.h"
#include "commands/command.h"
#include "commands/edit_steps.h"
#include "record_texts.h"
#include "text/listing_rows.h"

namespace {

// --from and --date say who lent it and when; the fields of a loan would say it twice.
int RefuseLoanFields(const std::vector<FieldSetting> &settings) {
  for (const FieldSetting &setting : settings) {
    // The test rests on the numeric order of the fields: this one bound refuses the borrower's
    // name and whatever is numbered after it, while lower-numbered fields pass.
    if (setting.field >= RECORD_TEXT_BORROWER_NAME) {
      return Fail(CDD_EXIT_ACCESS, "l'option " + setting.option +
                                       " ne va pas avec la commande borrow : le CD est "
                                       "emprunté, à --from depuis --date");
    }
  }
  return 0;
}

// The options and the day are checked before the catalogue is read, so a mistake on the command
// line ends the run without opening the file.
int RunBorrow(const Invocation &invocation) {
  // TakeValue refuses an empty --from, so an empty lender here means that the option was not
  // given.
  if (invocation.from.empty()) return Fail(CDD_EXIT_ACCESS, "borrow attend qui prête : --from NOM");
  if (int failed = RequireName(invocation.fields, "borrow")) return failed;
  if (int failed = RefuseLoanFields(invocation.fields)) return failed;
  std::string day;
  if (int failed = LoanDay(invocation, &day)) return failed;
  DataFile file;
  std::vector<CdRecord> records;
  if (int failed = ReadCatalogueToEdit(invocation.arguments[0], true, &file, &records)) {
    return failed;
  }
  std::vector<FieldSetting> settings = invocation.fields;
  // The lender and the day join the user's settings as ordinary fields, each with the option that
  // a message about its text is to name.
  settings.push_back({RECORD_TEXT_LENDER_NAME, invocation.from, "--from"});
  settings.push_back({RECORD_TEXT_DATE_BORROWED, day, "--date"});
  if (int failed = AppendCd(settings, 1, &records)) return failed;
  // The new CD is reported as the last record: added to a catalogue of 3, it has index 3 and
  // number 4.
  size_t index = records.size() - 1;
  return StoreEdit(file, records, "",
                   "CD " + NumberAndName(records, index) + " " + ListRow(records[index], index)[3] +
                       CatalogueCount(records));
}

}  // namespace

extern const CommandSpec kBorrowCommand = {
    "borrow",
    "FICHIER --from NOM --nom NOM",
    1,
    1,
    OPTION_FIELDS | OPTION_FROM | OPTION_DATE,
    "ajoute un CD emprunté à NOM depuis DATE (défaut : aujourd'hui)",
    RunBorrow};
