// edit: sets some fields of one CD, named by its number or its name, and leaves the others.
#include "commands/cd_choice.h"
#include "commands/command.h"
#include "commands/edit_steps.h"
#include "text/messages.h"
#include "text/standard_streams.h"

namespace {

// Puts the new texts into a copy of the catalogue held in memory, and has the file rewritten only
// if a field really changed.
int RunEdit(const Invocation &invocation) {
  // Checked before the catalogue is read, so a command that names no field ends without touching
  // the file.
  if (invocation.fields.empty()) {
    return Fail(CDD_EXIT_ACCESS,
                "edit attend au moins un champ à changer : --nom, --description... "
                "(korvalith-cdd edit --help)");
  }
  DataFile file;
  std::vector<CdRecord> records;
  size_t index = 0;
  if (int failed = ReadCdToEdit(invocation, &file, &records, &index)) return failed;
  // SetFields writes into the record in place, so the old state is copied first: the changed
  // labels and the lines shown are both worked out against it.
  CdRecord before = records[index];
  if (int failed = SetFields(invocation.fields, kNothingChanged, &records[index])) return failed;
  std::string labels = ChangedLabels(before, records[index]);
  // Giving a field the value it already has is no error: the exit is 0 and StoreEdit is not
  // reached, so nothing is written.
  if (labels.empty()) {
    WriteOut("CD " + NumberAndName(records, index) + " : les champs ont déjà ces valeurs" +
             kNothingChanged + "\n");
    return CDD_EXIT_DONE;
  }
  std::string shown = CdLines({{"avant", before, index}, {"après", records[index], index}}) +
                      FieldChanges(before, records[index]);
  return StoreEdit(file, records, shown,
                   "CD " + NumberAndName(records, index) + " modifié : " + labels);
}

}  // namespace

extern const CommandSpec kEditCommand = {
    "edit",
    "FICHIER CD --CHAMP TEXTE...",
    2,
    2,
    OPTION_FIELDS,
    "change les champs nommés d'un CD (numéro ou nom), montre le CD avant et après",
    RunEdit};
